/*
 * Gives a window the full-screen state by two ways. Before the first map the state is written as a
 * property on the window itself; afterwards the window manager owns that property, so the change
 * is asked for in a message. Both do nothing for a window that is not on X11.
 */
#include "full_screen.h"
#include "platform/x11_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string_view>

namespace toolkit {

bool CoversMonitorByItself() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL names no driver before its video part is started; the answer is then no.
    const std::string_view name = driver ? driver : "";
    return name == "x11" || name == "dummy" || name == "offscreen";
}

// A window manager reads _NET_WM_STATE when it takes on a window at its first map; a property set now
// needs no message and no reply.
void AnnounceFullScreenBeforeShow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Replaces the whole list of states with this one.
    XChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullScreen), 1);
}

void AskFullScreenAgain(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    if (!WindowManagerPresent(display))
        return;
    // In a _NET_WM_STATE message 1 adds the state, and a source of 1 marks a normal application.
    // The 0 between them means no second state.
    constexpr long kAdd = 1;
    constexpr long kFromApplication = 1;
    const auto fullScreen = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    SendToWindowManager(display, info.info.x11.window, "_NET_WM_STATE",
                        {kAdd, fullScreen, 0, kFromApplication, 0});
}

} // namespace toolkit
