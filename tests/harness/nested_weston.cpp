#include "nested_weston.h"

#include "polling.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Whether a Wayland compositor accepts connections on `socket`, as a client would find out.
bool Accepts(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

} // namespace

NestedWeston::NestedWeston(NestedWestonOptions options) {
    // Wayland insists that only its user may enter the runtime folder.
    if (chmod(runtime_.Path().c_str(), 0700) != 0)
        throw std::runtime_error(std::string("chmod of the runtime folder: ") + std::strerror(errno));
    server_ = std::make_unique<XServer>(XServerOptions{.screen = options.screen, .log_dir = options.log_dir});
    log_file_ = (options.log_dir.empty() ? runtime_.Path() : options.log_dir) / "weston.log";
    ChildOptions child;
    child.arguments = {"weston", "--backend=x11-backend.so", "--use-pixman",
                       // As large as the Xvfb's screen: --fullscreen needs a window manager there.
                       "--width=" + std::to_string(options.screen.width),
                       "--height=" + std::to_string(options.screen.height), "--no-config", "--idle-time=0",
                       "--socket=" + socket_name_, "--log=" + log_file_.string()};
    child.arguments.insert(child.arguments.end(), options.extra_arguments.begin(),
                           options.extra_arguments.end());
    child.environment = InheritedEnvironment({"PATH", "HOME"});
    child.environment.push_back("DISPLAY=" + server_->DisplayName());
    child.environment.push_back("XDG_RUNTIME_DIR=" + runtime_.Path().string());
    process_ = std::make_unique<ChildProcess>(child);
    const auto ready =
        PollUntil([&] { return Accepts(runtime_.Path() / socket_name_); },
                  [&](bool accepts) { return accepts || !process_->Running(); }, options.timeout, 20ms);
    if (!ready.last)
        throw std::runtime_error(
            "Weston did not accept connections on " + socket_name_ + " within " +
            std::to_string(options.timeout.count()) + " ms (" +
            (process_->Running() ? std::string("still running") : process_->FinalStatus()->Describe()) +
            "); log: " + Log());
}

NestedWeston::~NestedWeston() {
    process_->Stop();
}

std::vector<std::string> NestedWeston::ClientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_name_, "XDG_RUNTIME_DIR=" + runtime_.Path().string()};
}

Desktop NestedWeston::AsDesktop() const {
    return {ClientEnvironment(), server_->DisplayName(), server_->ScreenSize()};
}

std::string NestedWeston::Log() const {
    return ReadTextFile(log_file_) + process_->StderrText();
}

} // namespace harness
