#pragma once

#include "child_process.h"
#include "geometry.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// An Xvfb of its own for one test: a free display found by Xvfb itself (-displayfd), one screen
// of the given size at depth 24, no TCP. Stopped by the destructor.
class XServer {
public:
    // Throws std::runtime_error when Xvfb does not report its display within `timeout`.
    // Xvfb's messages go to `log_dir`/xvfb.log.
    XServer(Size screen, const std::filesystem::path& log_dir,
            std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Another X server: `command` is the server and its arguments, without -displayfd; `screen` is the
    // size of its root window. Its messages go to `log_dir`/<server>.log.
    XServer(const std::vector<std::string>& command, Size screen, const std::filesystem::path& log_dir,
            std::chrono::milliseconds timeout = std::chrono::seconds(20));
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    const std::string& display_name() const { return display_name_; } // ":N"
    Size screen_size() const { return screen_; }
    bool running() { return process_->running(); }
    std::string log() const { return process_->stderr_text(); }

private:
    Size screen_;
    std::string display_name_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace e2e
