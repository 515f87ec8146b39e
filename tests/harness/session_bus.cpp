/*
 * Starts a private dbus-daemon and lets the constructor return only once the daemon's socket
 * exists.
 */
#include "session_bus.h"

#include "polling.h"

#include <filesystem>
#include <stdexcept>

namespace harness {

namespace {

ChildOptions DaemonOptions(const std::string& address) {
    ChildOptions options;
    // --nofork keeps the daemon in the very process that was started, so that daemon_ can watch it
    // and end it.
    options.arguments = {FindExecutable("dbus-daemon").string(), "--session", "--nofork", "--nopidfile",
                         "--address=" + address};
    options.environment = {"PATH=/usr/bin:/bin"};
    return options;
}

} // namespace

SessionBus::SessionBus()
    : address_("unix:path=" + (folder_.Path() / "bus").string()), daemon_(DaemonOptions(address_)) {
    const auto socket = folder_.Path() / "bus";
    const auto ready =
        PollUntil([&] { return std::filesystem::exists(socket) || !daemon_.Running(); },
                  [](bool done) { return done; }, std::chrono::seconds(10), std::chrono::milliseconds(2));
    // The wait also ends early when the daemon dies, so a satisfied wait alone does not prove that
    // there is a socket.
    if (!ready.satisfied || !std::filesystem::exists(socket))
        throw std::runtime_error("dbus-daemon did not start a session bus: " + daemon_.StderrText());
}

} // namespace harness
