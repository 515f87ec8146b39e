#include "logical_resolution.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace toolkit {

// On X11 the desktop's scale setting is the Xft.dpi resource; a bare X server has none. On Wayland
// (SDL 2.26 without high-DPI windows) the compositor scales the whole window by the output's scale,
// so the window's pixels are logical ones already and the layout keeps its own size.
int LogicalResolution() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int resolution = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase database = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value{};
        if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
            const double dpi = std::strtod(value.addr, nullptr);
            if (dpi > 0 && dpi < 10000)
                resolution = static_cast<int>(std::lround(dpi));
        }
        if (database)
            XrmDestroyDatabase(database);
    }
    XCloseDisplay(display);
    return resolution;
}

} // namespace toolkit
