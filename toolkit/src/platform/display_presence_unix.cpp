#include "display_presence.h"

#include <cstdlib>

namespace toolkit {

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

// Wayland first where both are set, as on GNOME, KDE and sway, which give X11 programs an Xwayland:
// on Wayland the game draws itself, at the outputs' own density.
std::string ConfiguredVideoDrivers() {
    std::string drivers;
    // A Wayland socket named without a folder lies in XDG_RUNTIME_DIR; without it there is none to reach.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland && (wayland[0] == '/' || IsSet("XDG_RUNTIME_DIR")))
        drivers = "wayland";
    if (IsSet("DISPLAY"))
        drivers += drivers.empty() ? "x11" : ",x11";
    return drivers;
}

} // namespace toolkit
