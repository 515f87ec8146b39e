#pragma once

#include "child_process.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace harness {

struct OpenboxOptions {
    std::string display{};           // the X display to manage, ":N"
    std::filesystem::path log_dir{}; // its messages go to log_dir/openbox.log; empty: kept in memory
    std::chrono::milliseconds timeout = std::chrono::seconds(20);
};

// openbox managing an X display, with a home and configuration folder of its own (so the
// defaults of /etc/xdg/openbox apply, not a user's), ready once it has taken over the screen:
// the constructor returns when the root names it through _NET_SUPPORTING_WM_CHECK and a window
// mapped by the test has become one it manages. Ended by the destructor.
class Openbox {
public:
    // Throws std::runtime_error with its log when it does not manage the screen within the timeout.
    explicit Openbox(OpenboxOptions options);
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;
    ~Openbox();

    // As it names itself on the root: "Openbox".
    const std::string& Name() const { return name_; }
    std::string Log() const { return process_->StderrText(); }

private:
    TemporaryDirectory home_;
    std::unique_ptr<ChildProcess> process_;
    std::string name_;
};

} // namespace harness
