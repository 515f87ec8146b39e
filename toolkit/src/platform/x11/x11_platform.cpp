#include "platform/x11/x11_platform.h"

#include "platform/x11/x11_compose_table.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_monitor_watch.h"
#include "platform/x11/x11_resolution.h"
#include "platform/x11/x11_window_roles.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <utility>

namespace toolkit {

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = None;
};

std::optional<X11Window> X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// SDL 2.26 lends its connection only through a window, and the layout is scaled before the first one
// exists: the resource is read once, on a short connection of the platform's own.
int ResolutionAtStart() {
    Display* own = XOpenDisplay(nullptr);
    if (!own)
        return 0;
    const int resolution = XftResolution(own);
    XCloseDisplay(own);
    return resolution;
}

} // namespace

void X11Platform::PrepareBeforeStart(bool x11First) {
    RouteX11Errors();
    if (x11First)
        SkipComposeTable();
}

X11Platform::X11Platform() : resolution_(ResolutionAtStart()) {
    RouteX11ConnectionLoss();
}

DesktopMonitors X11Platform::Monitors() const {
    if (auto watched = WatchedMonitors())
        return WithWorkAreas(std::move(*watched));
    return SdlPlatform::Monitors();
}

int X11Platform::LogicalResolution() const {
    return resolution_;
}

void X11Platform::BeforeFirstShow(SDL_Window* window, const NativeWindowDescription& description,
                                  SDL_Window* owner) {
    // The transient-for hint, which window managers read at the first map.
    SdlPlatform::BeforeFirstShow(window, description, owner);
    const auto x11 = X11WindowOf(window);
    if (!x11)
        return;
    if (description.placement == WindowPlacement::CoversMonitor) {
        AnnounceFullScreen(x11->display, x11->window);
        WatchMonitorsFor(window);
    }
    if (description.dialog)
        MakeDialog(x11->display, x11->window, window);
}

// A dialog's frame is centred where the window manager could not tell it before the map. A window
// manager gives the keyboard to a dialog that the focused window maps; asking for it again
// only costs the owner its full screen under some (i3 takes the request as leaving it). Without a
// window manager SDL has given it the focus already.
void X11Platform::AfterShow(SDL_Window* window, const NativeWindowDescription& description,
                            SDL_Window* owner) {
    const auto x11 = X11WindowOf(window);
    if (!x11)
        SdlPlatform::AfterShow(window, description, owner);
    else if (description.dialog)
        CentreShownDialogFrame(x11->display, x11->window, description.bounds);
}

void X11Platform::BeforeClose(SDL_Window*, const NativeWindowDescription& description) {
    if (description.placement == WindowPlacement::CoversMonitor)
        StopWatchingMonitors();
}

void X11Platform::Activate(SDL_Window* window) {
    if (const auto x11 = X11WindowOf(window))
        ActivateWindow(x11->display, x11->window);
    else
        SdlPlatform::Activate(window);
}

void X11Platform::AskToCoverMonitorAgain(SDL_Window* window) {
    if (const auto x11 = X11WindowOf(window))
        AskFullScreenAgain(x11->display, x11->window);
}

} // namespace toolkit
