#include "platform/x11/x11_monitor_watch.h"

#include "platform/x11/x11_input_time.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <optional>
#include <utility>

namespace toolkit {

namespace {

struct MonitorWatch {
    int randrEvents = -1;
    SDL_EventFilter previousFilter = nullptr;
    void* previousData = nullptr;
};

std::optional<MonitorWatch>& Watch() {
    static std::optional<MonitorWatch> watch;
    return watch;
}

std::optional<DesktopMonitors>& Watched() {
    static std::optional<DesktopMonitors> monitors;
    return monitors;
}

void SetWatchedMonitors(std::optional<DesktopMonitors> monitors) {
    Watched() = std::move(monitors);
}

// RandR 1.5's monitors, the primary one marked; nullopt when the server lists none.
std::optional<DesktopMonitors> ReadMonitors(Display* display) {
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!listed)
        return std::nullopt;
    DesktopMonitors monitors;
    for (int i = 0; i < count; ++i) {
        if (listed[i].width <= 0 || listed[i].height <= 0)
            continue;
        if (listed[i].primary)
            monitors.primary = monitors.bounds.size();
        monitors.bounds.push_back(
            TRect::FromSize(listed[i].x, listed[i].y, listed[i].width, listed[i].height));
    }
    XRRFreeMonitors(listed);
    if (monitors.bounds.empty())
        return std::nullopt;
    return monitors;
}

// Runs inside SDL's pumping of X events, on the window thread (other threads push only events of
// other types). Of the X events only a change of the monitors reaches the queue, so the loop wakes
// for nothing else.
int KeepMonitorChanges(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) {
        const auto& watch = Watch();
        return watch && watch->previousFilter ? watch->previousFilter(watch->previousData, event) : 1;
    }
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !Watch())
        return 0;
    const XEvent& x = message->msg.x11.event;
    NoteInputTime(x);
    const int base = Watch()->randrEvents;
    if (base < 0 || (x.type != base + RRScreenChangeNotify && x.type != base + RRNotify))
        return 0;
    const std::optional<DesktopMonitors> now = ReadMonitors(x.xany.display);
    if (!now)
        return 0;
    const DesktopMonitors before = Monitors();
    SetWatchedMonitors(now);
    return before.bounds != now->bounds || before.primary != now->primary;
}

} // namespace

void WatchMonitorsFor(SDL_Window* window) {
    if (Watch())
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    int events = 0;
    int errors = 0;
    MonitorWatch watch;
    if (XRRQueryExtension(display, &events, &errors)) {
        watch.randrEvents = events;
        // SDL listens for outputs coming and going on the same connection, and the server keeps the
        // first mask a client selects on a window until it is cleared: cleared, then SDL's taken in.
        XRRSelectInput(display, DefaultRootWindow(display), 0);
        XRRSelectInput(display, DefaultRootWindow(display),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        SetWatchedMonitors(ReadMonitors(display));
    }
    SDL_GetEventFilter(&watch.previousFilter, &watch.previousData);
    Watch() = watch;
    SDL_SetEventFilter(KeepMonitorChanges, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StopWatchingMonitors() {
    if (!Watch())
        return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(Watch()->previousFilter, Watch()->previousData);
    Watch().reset();
    SetWatchedMonitors(std::nullopt);
}

std::optional<DesktopMonitors> WatchedMonitors() {
    return Watched();
}

} // namespace toolkit
