/*
 * Runs Weston as a child process and holds the constructor until its Wayland socket is ready, so
 * clients can be started as soon as the object exists. The runtime folder and socket name go both
 * to Weston and, through ClientEnvironment(), to its clients, and the two sides must agree.
 */
#include "headless_weston.h"

#include "wayland_socket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace harness {

HeadlessWeston::HeadlessWeston(Size output, std::filesystem::path log_dir,
                               std::chrono::milliseconds timeout) {
    // XDG_RUNTIME_DIR has to be closed to other users, so the mode is set before Weston is started
    // in it.
    if (chmod(runtime_.Path().c_str(), 0700) != 0)
        throw std::runtime_error(std::string("chmod of the runtime folder: ") + std::strerror(errno));
    log_file_ = (log_dir.empty() ? runtime_.Path() : log_dir) / "weston.log";
    ChildOptions child;
    child.arguments = {"weston",
                       "--backend=headless-backend.so",
                       "--width=" + std::to_string(output.width),
                       "--height=" + std::to_string(output.height),
                       "--no-config",
                       "--idle-time=0",
                       "--socket=" + socket_name_,
                       "--log=" + log_file_.string()};
    child.environment = InheritedEnvironment({"PATH", "HOME"});
    child.environment.push_back("XDG_RUNTIME_DIR=" + runtime_.Path().string());
    process_ = std::make_unique<ChildProcess>(child);
    // The log is passed as a callback, so its text is read when asked for and not now. Log() uses
    // process_, which is why the process is assigned first.
    WaitForWaylandSocket(*process_, "Weston (headless)", runtime_.Path() / socket_name_, timeout,
                         [&] { return Log(); });
}

HeadlessWeston::~HeadlessWeston() {
    // The body runs before any member is destroyed, so Weston is told to stop while its runtime
    // folder is still there.
    process_->Stop();
}

std::vector<std::string> HeadlessWeston::ClientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_name_, "XDG_RUNTIME_DIR=" + runtime_.Path().string()};
}

std::string HeadlessWeston::Log() const {
    return ReadTextFile(log_file_) + process_->StderrText();
}

} // namespace harness
