#pragma once

#include "child_process.h"
#include "geometry.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

// Weston with its headless backend: one output in memory, and no seat at all (nothing to point or
// type with), listening on a socket in a runtime folder of its own.
class HeadlessWeston {
public:
    explicit HeadlessWeston(Size output = {1024, 768}, std::filesystem::path log_dir = {},
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;
    ~HeadlessWeston();

    std::vector<std::string> ClientEnvironment() const;
    ChildProcess& Process() { return *process_; }
    std::string Log() const;

private:
    TemporaryDirectory runtime_;
    std::filesystem::path log_file_;
    std::string socket_name_ = "pluffel-headless";
    std::unique_ptr<ChildProcess> process_;
};

} // namespace harness
