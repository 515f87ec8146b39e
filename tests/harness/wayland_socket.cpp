/*
 * Probes a compositor's Unix socket by connecting to it as a client would, and repeats that probe
 * until it succeeds, the compositor's process ends or the time runs out.
 */
#include "wayland_socket.h"

#include "polling.h"

#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace harness {

bool WaylandSocketAccepts(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // The terminating zero has to fit too, so a path exactly as long as the array is already
    // refused.
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The connection only proves that someone listens: a socket file alone may exist before that.
    // Nothing is sent over it.
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

void WaitForWaylandSocket(ChildProcess& compositor, const std::string& name,
                          const std::filesystem::path& socket, std::chrono::milliseconds timeout,
                          const std::function<std::string()>& log) {
    using namespace std::chrono_literals;
    const auto ready =
        PollUntil([&] { return WaylandSocketAccepts(socket); },
                  [&](bool accepts) { return accepts || !compositor.Running(); }, timeout, 20ms);
    // A compositor that ended stops the polling as well, so the last probe decides here.
    if (!ready.last)
        throw std::runtime_error(
            name + " did not accept connections on " + socket.string() + " within " +
            std::to_string(timeout.count()) + " ms (" +
            (compositor.Running() ? std::string("still running") : compositor.FinalStatus()->Describe()) +
            "); log: " + log());
}

} // namespace harness
