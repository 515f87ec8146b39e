#pragma once

union SDL_Event;
struct SDL_Window;

namespace toolkit {

// Keeps Monitors() up to date while a window covers a monitor: SDL 2.26 reports an X11 output's
// size as it was at start, and an output switched off as still there.
void WatchMonitorsFor(SDL_Window* window);
void StopWatchingMonitors();
// Whether the event tells that the desktop's monitors changed; Monitors() reports the new ones then.
bool MonitorsChangedBy(const SDL_Event& event);

} // namespace toolkit
