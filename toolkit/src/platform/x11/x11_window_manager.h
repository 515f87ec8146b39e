#pragma once

#include <X11/Xlib.h>
#include <array>
#include <vector>

namespace toolkit {

// The 32-bit items of a window's property of `type`; empty when it is not set.
std::vector<unsigned long> Property32(Display* display, Window window, const char* name, Atom type);
// Whether an EWMH window manager manages the screen (it names itself on the root).
bool WindowManagerPresent(Display* display);
// Whether that window manager lists `hint` among those it supports (_NET_SUPPORTED).
bool WindowManagerSupports(Display* display, const char* hint);
// A client message about `window` to the window manager, as EWMH sends requests.
void SendToWindowManager(Display* display, Window window, const char* message,
                         const std::array<long, 5>& data);
// The root's _NET_ACTIVE_WINDOW; None when there is none.
Window ActiveWindow(Display* display);

} // namespace toolkit
