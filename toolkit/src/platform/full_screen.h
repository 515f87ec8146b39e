#pragma once

struct SDL_Window;

namespace toolkit {

// How a window that covers its monitor is made. Where windows place themselves (X11), a borderless
// window at the monitor's bounds is on screen at once, and the window manager learns that it is full
// screen before the window is first mapped: it then lays it above the desktop's panels. SDL's own
// full-screen mode does the same on X11 but waits about 100 ms for the window manager first. Where a
// window cannot place itself (Wayland), only the driver's full-screen mode reaches the output.
bool CoversMonitorByItself();

// Sets the full-screen state on a window that has not been shown yet.
void AnnounceFullScreenBeforeShow(SDL_Window* window);

// Asks the window manager once more to lay a shown window over its whole monitor: a tiling window
// manager may drop the state when another window takes the focus.
void AskFullScreenAgain(SDL_Window* window);

} // namespace toolkit
