#include "display_presence.h"

#include <cstdlib>

namespace toolkit {

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

// X11 first where both are set: on SDL 2.26 the game costs less there (no EGL to load on start, a
// third of the memory, no compositor between the picture and the screen), and it starts sooner.
std::string ConfiguredVideoDrivers() {
    std::string drivers;
    if (IsSet("DISPLAY"))
        drivers = "x11";
    // A Wayland socket named without a folder lies in XDG_RUNTIME_DIR; without it there is none to reach.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && (wayland[0] == '/' || IsSet("XDG_RUNTIME_DIR")))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

} // namespace toolkit
