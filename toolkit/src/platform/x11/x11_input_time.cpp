/*
 * Keeps one X server timestamp for the whole program: presses, releases and keys overwrite it, and
 * a request to activate a window reads it back.
 */
#include "platform/x11/x11_input_time.h"

namespace toolkit {

namespace {

Time& Latest() {
    static Time latest = 0;
    return latest;
}

} // namespace

void NoteInputTime(const XEvent& event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
        Latest() = event.xbutton.time;
        break;
    case KeyPress:
    case KeyRelease:
        Latest() = event.xkey.time;
        break;
    default:
        break;
    }
}

Time LastInputTime() {
    return Latest();
}

} // namespace toolkit
