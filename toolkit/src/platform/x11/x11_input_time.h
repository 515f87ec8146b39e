#pragma once

#include <X11/Xlib.h>

namespace toolkit {

// The X server's time of the player's last press or key, which window managers ask of a request
// for the keyboard focus; 0 until one was seen.
void NoteInputTime(const XEvent& event);
Time LastInputTime();

} // namespace toolkit
