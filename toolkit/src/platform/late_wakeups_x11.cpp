/*
 * Puts a filter before the current X error handler, which still receives whatever the filter does
 * not drop.
 */
#include "late_wakeups.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace toolkit {

namespace {

XErrorHandler previous = nullptr;

int DropWakeupOfAClosedWindow(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow)
        return 0;
    return previous ? previous(display, error) : 0;
}

} // namespace

void IgnoreWakeupsOfClosedWindows() {
    // A second installation would store the filter as its own predecessor, and it would call
    // itself without end.
    if (previous)
        return;
    previous = XSetErrorHandler(DropWakeupOfAClosedWindow);
}

} // namespace toolkit
