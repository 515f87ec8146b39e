#pragma once

#include "platform/monitors.h"

#include <optional>

struct SDL_Window;

namespace toolkit {

// Keeps the monitors up to date while a window covers a monitor: SDL 2.26 reports an X11 output's
// size as it was at start, and an output switched off as still there. A change of the monitors
// reaches SDL's queue as an SDL_SYSWMEVENT, the only one let through.
void WatchMonitorsFor(SDL_Window* window);
void StopWatchingMonitors();
// The monitors as RandR last told them while watched; nothing otherwise.
std::optional<DesktopMonitors> WatchedMonitors();

} // namespace toolkit
