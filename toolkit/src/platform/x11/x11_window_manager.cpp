/*
 * Talks to the window manager through the root window: its state is read from properties there,
 * and requests go out as client messages. The reading goes through Property32, whose empty list
 * the callers take as no window manager, no support or no active window.
 */
#include "platform/x11/x11_window_manager.h"

#include <X11/Xatom.h>
#include <vector>

namespace toolkit {

std::vector<unsigned long> Property32(Display* display, Window window, const char* name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // Reads at most 4096 items. When the property has another type, Xlib still reports success but
    // returns no items, so the list stays empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands over 32-bit items as longs, which take 8 bytes each on 64-bit Linux, so they
        // must be read as unsigned long.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

bool WindowManagerPresent(Display* display) {
    return !Property32(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

bool WindowManagerSupports(Display* display, const char* hint) {
    const Atom wanted = XInternAtom(display, hint, False);
    for (const unsigned long atom :
         Property32(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM))
        if (atom == wanted)
            return true;
    return false;
}

void SendToWindowManager(Display* display, Window window, const char* message,
                         const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    // The event goes to the root, where the window manager listens with these masks; the window it
    // concerns is named only inside it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // Without the flush the request could wait in Xlib's buffer.
    XFlush(display);
}

Window ActiveWindow(Display* display) {
    const auto active = Property32(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? None : active.front();
}

} // namespace toolkit
