#include "platform/x11/x11_window_roles.h"

#include "platform/x11/x11_input_time.h"
#include "platform/x11/x11_window_manager.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <vector>

namespace toolkit {

namespace {

// The Motif window manager hints, which window managers still read for the functions and the
// decorations they offer.
constexpr long kMotifFunctions = 1;
constexpr long kMotifDecorations = 2;
constexpr long kMotifFunctionMove = 4;
constexpr long kMotifFunctionClose = 32;
constexpr long kMotifDecorBorder = 2;
constexpr long kMotifDecorTitle = 8;
constexpr long kMotifDecorMenu = 16;

void SetAtomProperty(Display* display, Window window, const char* name, const char* value) {
    const Atom property = XInternAtom(display, name, False);
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

void OfferOnlyMoveAndClose(Display* display, Window window) {
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const long hints[5] = {kMotifFunctions | kMotifDecorations, kMotifFunctionMove | kMotifFunctionClose,
                           kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

void FixSize(Display* display, Window window, int width, int height) {
    XSizeHints* size = XAllocSizeHints();
    if (!size)
        return;
    long supplied = 0;
    XGetWMNormalHints(display, window, size, &supplied);
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    size->flags |= PMinSize | PMaxSize;
    XSetWMNormalHints(display, window, size);
    XFree(size);
}

// Window managers put a new window's frame where the window asked to be (the default north-west
// gravity), so a window centred by itself has its frame off centre by half the frame's extra size.
// The window manager tells that size before the window is mapped when asked.
void CentreFrameWhereWindowIs(Display* display, Window window, SDL_Window* dialog) {
    if (!WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return;
    SendToWindowManager(display, window, "_NET_REQUEST_FRAME_EXTENTS", {0, 0, 0, 0, 0});
    constexpr int kTries = 40;
    constexpr Uint32 kPause = 5;
    std::vector<unsigned long> extents;
    for (int attempt = 0; attempt < kTries && extents.size() != 4; ++attempt) {
        XSync(display, False);
        extents = Property32(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (extents.size() != 4)
            SDL_Delay(kPause);
    }
    if (extents.size() != 4)
        return;
    const auto left = static_cast<int>(extents[0]);
    const auto right = static_cast<int>(extents[1]);
    const auto top = static_cast<int>(extents[2]);
    const auto bottom = static_cast<int>(extents[3]);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(dialog, &x, &y);
    SDL_SetWindowPosition(dialog, x - (left + right) / 2, y - (top + bottom) / 2);
}

// The window manager's frame around a window: its ancestor that is a child of the root.
Window FrameOf(Display* display, Window window) {
    Window frame = window;
    for (;;) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return frame;
        frame = parent;
    }
}

TRect RootRectOf(Display* display, Window window) {
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    return TRect::FromSize(x, y, attributes.width, attributes.height);
}

} // namespace

void AnnounceFullScreen(Display* display, Window window) {
    SetAtomProperty(display, window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN");
}

void AskFullScreenAgain(Display* display, Window window) {
    if (!WindowManagerPresent(display))
        return;
    constexpr long kAdd = 1;
    constexpr long kFromApplication = 1;
    const auto fullScreen = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    SendToWindowManager(display, window, "_NET_WM_STATE", {kAdd, fullScreen, 0, kFromApplication, 0});
}

void MakeDialog(Display* display, Window window, SDL_Window* dialog) {
    SetAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    OfferOnlyMoveAndClose(display, window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(dialog, &width, &height);
    FixSize(display, window, width, height);
    CentreFrameWhereWindowIs(display, window, dialog);
    XFlush(display);
}

// Such a window manager has put the frame's top-left corner where the window asked to be; it moves a
// shown window's frame by as much as the window is asked to move.
void CentreShownDialogFrame(Display* display, Window window, const TRect& asked) {
    if (!WindowManagerPresent(display) || WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS"))
        return;
    const Window frame = FrameOf(display, window);
    if (frame == window)
        return;
    const TRect client = RootRectOf(display, window);
    const TRect outer = RootRectOf(display, frame);
    if (client.IsEmpty() || outer.IsEmpty())
        return;
    const int dx = asked.Left - (outer.Width() - client.Width()) / 2 - outer.Left;
    const int dy = asked.Top - (outer.Height() - client.Height()) / 2 - outer.Top;
    if (dx == 0 && dy == 0)
        return;
    XMoveWindow(display, window, client.Left + dx, client.Top + dy);
    XFlush(display);
}

// As EWMH asks of an application: its own request, the time of the player's last action, and the
// window active now.
void ActivateWindow(Display* display, Window window) {
    XWindowAttributes attributes{};
    // Mapping a minimised window brings it back (ICCCM).
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsViewable)
        XMapRaised(display, window);
    if (WindowManagerPresent(display)) {
        constexpr long kFromApplication = 1;
        SendToWindowManager(display, window, "_NET_ACTIVE_WINDOW",
                            {kFromApplication, static_cast<long>(LastInputTime()),
                             static_cast<long>(ActiveWindow(display)), 0, 0});
        return;
    }
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

} // namespace toolkit
