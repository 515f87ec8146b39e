#include "platform/x11/x11_errors.h"

#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace toolkit {

namespace {

bool IsLateWakeup(const XErrorEvent& error) {
    return error.request_code == X_SendEvent && error.error_code == BadWindow;
}

// Xlib's own handler would call exit() from inside Xlib, and the destructors would talk to the server
// that just refused us.
int OnError(Display*, XErrorEvent* error) {
    if (IsLateWakeup(*error))
        return 0;
    EndForLostDisplay();
}

// Xlib must not be re-entered and this handler must not return.
int OnConnectionLoss(Display*) {
    EndForLostDisplay();
}

} // namespace

void RouteX11Errors() {
    XSetErrorHandler(OnError);
}

void RouteX11ConnectionLoss() {
    XSetIOErrorHandler(OnConnectionLoss);
}

} // namespace toolkit
