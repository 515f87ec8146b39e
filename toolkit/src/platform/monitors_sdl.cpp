/*
 * Answers which monitors there are from the first source that has some: the list set for testing,
 * the watched list, then SDL's displays. The last two get their work areas from SDL at each call,
 * while the testing list is returned exactly as it was set.
 */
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

// SDL tells each display's usable part (on X11 from the window manager's _NET_WORKAREA).
DesktopMonitors WithWorkAreas(DesktopMonitors monitors) {
    const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    // Each monitor starts with its whole area, which stays where SDL reports no usable part.
    monitors.workAreas = monitors.bounds;
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) != 0 || SDL_GetDisplayUsableBounds(index, &usable) != 0)
            continue;
        const TRect display = TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h);
        // Matched by bounds, not by index, since a watched list need not have SDL's order or
        // number of displays.
        for (std::size_t monitor = 0; monitor < monitors.bounds.size(); ++monitor)
            if (monitors.bounds[monitor] == display)
                monitors.workAreas[monitor] = TRect::FromSize(usable.x, usable.y, usable.w, usable.h);
    }
    return monitors;
}

} // namespace

DesktopMonitors Monitors() {
    if (Replacement() && !Replacement()->bounds.empty())
        return *Replacement();
    if (Watched() && !Watched()->bounds.empty())
        return WithWorkAreas(*Watched());
    DesktopMonitors monitors;
    // Without SDL's video part there are no displays to ask for, and the 0 × 0 monitor below is
    // the answer.
    const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) == 0)
            monitors.bounds.push_back(TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h));
    }
    // Primary() looks up index 0 with at(), which would throw on an empty list.
    if (monitors.bounds.empty())
        monitors.bounds.push_back({});
    return WithWorkAreas(std::move(monitors));
}

// nullopt or a list without bounds makes Monitors() ask SDL again.
void SetWatchedMonitors(std::optional<DesktopMonitors> monitors) {
    Watched() = std::move(monitors);
}

void SetMonitorsForTesting(std::optional<DesktopMonitors> monitors) {
    Replacement() = std::move(monitors);
}

} // namespace toolkit
