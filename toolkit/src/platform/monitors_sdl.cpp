#include "monitors.h"

#include <SDL.h>
#include <utility>

namespace toolkit {

namespace {

std::optional<DesktopMonitors>& Replacement() {
    static std::optional<DesktopMonitors> monitors;
    return monitors;
}

std::optional<DesktopMonitors>& Watched() {
    static std::optional<DesktopMonitors> monitors;
    return monitors;
}

} // namespace

DesktopMonitors Monitors() {
    if (Replacement() && !Replacement()->bounds.empty())
        return *Replacement();
    if (Watched() && !Watched()->bounds.empty())
        return *Watched();
    DesktopMonitors monitors;
    const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) == 0)
            monitors.bounds.push_back(TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h));
    }
    if (monitors.bounds.empty())
        monitors.bounds.push_back({});
    return monitors;
}

void SetWatchedMonitors(std::optional<DesktopMonitors> monitors) {
    Watched() = std::move(monitors);
}

void SetMonitorsForTesting(std::optional<DesktopMonitors> monitors) {
    Replacement() = std::move(monitors);
}

} // namespace toolkit
