/*
 * Brings up two processes in order, an Xvfb and then a Weston drawing into it, and waits until
 * Weston's socket is ready. Clients get only the Wayland side from ClientEnvironment(), while the
 * test looks and presses through the X server. The two meet in AsDesktop().
 */
#include "nested_weston.h"

#include "wayland_socket.h"

#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace harness {

NestedWeston::NestedWeston(NestedWestonOptions options) {
    // Wayland insists that only its user may enter the runtime folder.
    if (chmod(runtime_.Path().c_str(), 0700) != 0)
        throw std::runtime_error(std::string("chmod of the runtime folder: ") + std::strerror(errno));
    // Must be running before Weston, which gets this server's display name in its environment.
    server_ = std::make_unique<XServer>(XServerOptions{.screen = options.screen, .log_dir = options.log_dir});
    log_file_ = (options.log_dir.empty() ? runtime_.Path() : options.log_dir) / "weston.log";
    ChildOptions child;
    child.arguments = {"weston", "--backend=x11-backend.so", "--use-pixman",
                       // As large as the Xvfb's screen: --fullscreen needs a window manager there.
                       "--width=" + std::to_string(options.screen.width),
                       "--height=" + std::to_string(options.screen.height), "--no-config", "--idle-time=0",
                       "--socket=" + socket_name_, "--log=" + log_file_.string()};
    // Added last, after the harness's own arguments.
    child.arguments.insert(child.arguments.end(), options.extra_arguments.begin(),
                           options.extra_arguments.end());
    // The child gets a short list of variables, not the test's whole environment. DISPLAY goes to
    // Weston alone; ClientEnvironment() leaves it out.
    child.environment = InheritedEnvironment({"PATH", "HOME"});
    child.environment.push_back("DISPLAY=" + server_->DisplayName());
    child.environment.push_back("XDG_RUNTIME_DIR=" + runtime_.Path().string());
    process_ = std::make_unique<ChildProcess>(child);
    // Log() reads from process_, so the callback works only because the process has been assigned
    // above.
    WaitForWaylandSocket(*process_, "Weston", runtime_.Path() / socket_name_, options.timeout,
                         [&] { return Log(); });
}

NestedWeston::~NestedWeston() {
    // Weston goes first, while the X server it draws on is still up; server_ is destroyed only
    // after this body.
    process_->Stop();
}

std::vector<std::string> NestedWeston::ClientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_name_, "XDG_RUNTIME_DIR=" + runtime_.Path().string()};
}

// Pairs the Wayland variables for clients with the Xvfb's display name and size for the test.
Desktop NestedWeston::AsDesktop() const {
    return {ClientEnvironment(), server_->DisplayName(), server_->ScreenSize()};
}

std::string NestedWeston::Log() const {
    return ReadTextFile(log_file_) + process_->StderrText();
}

} // namespace harness
