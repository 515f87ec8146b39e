#include "platform/display_loss.h"
#include "platform/display_presence.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/wayland/wayland_platform.h"
#include "platform/x11/x11_platform.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <string>

namespace toolkit {

namespace {

void SetSdlHints() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Our windows are either full screen or boxes of our own: without libdecor's plugins its
    // decorations would only be two lines on standard error.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // A box takes the focus from the full-screen window; that must not minimise it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

} // namespace

// The one place that tells the desktops apart: Wayland on our own connection where it comes first,
// else SDL tries the drivers the environment names and the platform follows the one that opened.
std::unique_ptr<Platform> OpenPlatform(const std::string& programName) {
    SetSdlHints();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverRequested = requested && *requested;
    const std::string candidates = driverRequested ? requested : ConfiguredVideoDrivers();
    if (candidates.empty())
        throw EDisplayError("Es ist kein Bildschirm eingerichtet: DISPLAY oder WAYLAND_DISPLAY (mit "
                            "XDG_RUNTIME_DIR) muss gesetzt sein");
    PrepareForDisplayLoss(programName);
    std::string others = candidates;
    if (candidates.starts_with("wayland")) {
        // Our own windows on Wayland: SDL's video there would load a GL driver for every window.
        const auto comma = candidates.find(',');
        others = comma == std::string::npos ? "" : candidates.substr(comma + 1);
        try {
            return std::make_unique<WaylandPlatform>(programName);
        } catch (const wayland::Unusable& unusable) {
            if (others.empty())
                throw EDisplayError(unusable.what());
        }
    } else if (const auto wayland = candidates.find(",wayland"); wayland != std::string::npos) {
        others.erase(wayland);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
    X11Platform::PrepareBeforeStart(others.rfind("x11", 0) == 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw EDisplayError(
            std::string("Der Bildschirm kann nicht geöffnet werden (DISPLAY oder WAYLAND_DISPLAY prüfen): ") +
            SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "x11")
        return std::make_unique<X11Platform>();
    if (driver == "dummy" || driver == "offscreen") {
        // Without a reachable display SDL falls back to drawing off screen, where no player would see us.
        if (!driverRequested) {
            SDL_Quit();
            throw EDisplayError(
                "Der Bildschirm kann nicht geöffnet werden (DISPLAY oder WAYLAND_DISPLAY prüfen)");
        }
        return std::make_unique<HeadlessPlatform>();
    }
    return std::make_unique<SdlPlatform>();
}

void NameTheProgram(const std::string& name) {
    SDL_SetHint(SDL_HINT_APP_NAME, name.c_str());
}

} // namespace toolkit
