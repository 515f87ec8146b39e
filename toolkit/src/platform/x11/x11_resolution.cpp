/*
 * Parses the resource string held by the display connection into a temporary database and takes
 * one number from it; a missing or unusable entry gives 0.
 */
#include "platform/x11/x11_resolution.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cmath>
#include <cstdlib>

namespace toolkit {

int XftResolution(Display* display) {
    int resolution = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
            const double dpi = std::strtod(value.addr, nullptr);
            // Text that is no number parses as 0 and is refused here, like negative or huge
            // values; 95.6 becomes 96.
            if (dpi > 0 && dpi < 10000)
                resolution = static_cast<int>(std::lround(dpi));
        }
        if (database)
            XrmDestroyDatabase(database);
    }
    return resolution;
}

} // namespace toolkit
