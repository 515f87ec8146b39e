#pragma once

#include <X11/Xlib.h>

namespace toolkit {

// SDL 2.26 lends its X connection only through a window, yet the desktop's settings are wanted
// before the first window exists. SDL's x11 driver opens that connection with XOpenDisplay as its
// video starts, before the one it keeps for wake-ups: the program's own XOpenDisplay hands every call
// on to Xlib's and notes the first connection opened after this call.
void NoteNextXConnection();
// The connection noted; null when none was opened through the program's XOpenDisplay (an SDL that
// loads Xlib itself). Ends the noting. The connection stays SDL's: closed when SDL's video ends.
Display* NotedXConnection();

} // namespace toolkit
