#pragma once

#include "child_process.h"
#include "desktop.h"
#include "temporary_directory.h"
#include "x_server.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

struct NestedWestonOptions {
    Size screen{1024, 768};          // the Xvfb's, which Weston's one output fills
    std::filesystem::path log_dir{}; // xvfb.log and weston.log there; empty: kept in memory
    std::vector<std::string> extra_arguments{};
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// A Wayland desktop for one test: an Xvfb of its own, and Weston on it through its x11 backend with
// the pixman renderer, one output as large as the Xvfb's screen, no weston.ini, never idle, listening on a
// socket in a runtime folder of its own. A client reaches it with ClientEnvironment() alone (WAYLAND_DISPLAY
// and XDG_RUNTIME_DIR, no DISPLAY); the test sees and presses through the Xvfb. (Weston's headless
// backend has no seat: HeadlessWeston.)
class NestedWeston {
public:
    // Throws std::runtime_error with Weston's log when its socket does not accept within the timeout.
    explicit NestedWeston(NestedWestonOptions options);
    NestedWeston(const NestedWeston&) = delete;
    NestedWeston& operator=(const NestedWeston&) = delete;
    ~NestedWeston();

    XServer& Server() { return *server_; }
    const std::filesystem::path& RuntimeDir() const { return runtime_.Path(); }
    std::vector<std::string> ClientEnvironment() const;
    Desktop AsDesktop() const;
    pid_t Pid() const { return process_->Pid(); }
    bool Running() { return process_->Running(); }
    ChildProcess& Process() { return *process_; }
    std::string Log() const;

private:
    TemporaryDirectory runtime_;
    std::filesystem::path log_file_;
    std::unique_ptr<XServer> server_;
    std::string socket_name_ = "pluffel-wayland";
    std::unique_ptr<ChildProcess> process_;
};

} // namespace harness
