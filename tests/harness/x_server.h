#pragma once

#include "child_process.h"
#include "desktop.h"
#include "geometry.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

struct XServerOptions {
    Size screen{1024, 768};
    int depth = 24; // bits a pixel
    // Xvfb's messages go to log_dir/xvfb.log; empty: kept in memory, for Log().
    std::filesystem::path log_dir{};
    std::vector<std::string> extra_arguments{};
    // Xvfb logs every connection it accepts with the client's process (for ConnectionsOpenedBy).
    bool log_connections = false;
    std::chrono::milliseconds timeout = std::chrono::seconds(20);
};

// An Xvfb of its own for one test: a free display found by Xvfb itself (-displayfd), one screen
// of the given size and depth, no TCP. Stopped by the destructor.
class XServer {
public:
    // Throws std::runtime_error when Xvfb does not report its display within the timeout.
    explicit XServer(XServerOptions options);
    XServer(Size screen, const std::filesystem::path& log_dir)
        : XServer(XServerOptions{.screen = screen, .log_dir = log_dir}) {}
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    const std::string& DisplayName() const { return display_name_; } // ":N"
    Size ScreenSize() const { return screen_; }
    pid_t Pid() const { return process_->Pid(); }
    bool Running() { return process_->Running(); }
    std::string Log() const { return process_->StderrText(); }
    // The connections the server accepted from the process, closed ones too; needs log_connections.
    int ConnectionsOpenedBy(pid_t pid) const;
    // What a client needs to find this server: DISPLAY.
    std::vector<std::string> ClientEnvironment() const { return {"DISPLAY=" + display_name_}; }
    Desktop AsDesktop() const { return {ClientEnvironment(), display_name_, screen_}; }

private:
    Size screen_;
    std::string display_name_;
    std::unique_ptr<ChildProcess> process_;
};

// Starts `arguments` (an X server given "-displayfd <fd>" by this function) and returns the display
// name it reports, ":N". Throws with the server's log when it ends first or says nothing in time.
std::string StartReportingXServer(std::unique_ptr<ChildProcess>& server, std::vector<std::string> arguments,
                                  ChildOptions options, std::chrono::milliseconds timeout);

} // namespace harness
