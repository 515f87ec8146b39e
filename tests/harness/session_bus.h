#pragma once

#include "child_process.h"
#include "temporary_directory.h"

#include <string>

namespace harness {

// A D-Bus session bus of its own, as a desktop session has one: dbus-daemon on a socket in a folder of
// its own, ended with this object. A program given its address finds a bus, where SDL would otherwise
// launch one at every start and leave it running.
class SessionBus {
public:
    // Throws std::runtime_error when the daemon does not start or its socket does not appear.
    SessionBus();

    // For DBUS_SESSION_BUS_ADDRESS.
    const std::string& Address() const { return address_; }
    std::string EnvironmentEntry() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

private:
    TemporaryDirectory folder_;
    std::string address_;
    ChildProcess daemon_;
};

} // namespace harness
