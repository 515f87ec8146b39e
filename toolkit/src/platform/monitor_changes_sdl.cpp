/*
 * Relies on SDL's display events alone, so there is no watch to start or stop.
 */
#include "platform/monitor_changes.h"

#include <SDL.h>

namespace toolkit {

void WatchMonitorsFor(SDL_Window*) {}

void StopWatchingMonitors() {}

bool MonitorsChangedBy(const SDL_Event& event) {
    return event.type == SDL_DISPLAYEVENT;
}

} // namespace toolkit
