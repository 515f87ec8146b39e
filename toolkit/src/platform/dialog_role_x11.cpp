/*
 * Ties a dialog to its owner and, on X11, writes the properties from which a window manager learns
 * its type, its functions and its fixed size. MakeDialogWindow() must run before the window is
 * shown, as the hints are read when it is mapped. On another window system only the owner is set,
 * again once the dialog is shown.
 */
#include "dialog_role.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Xlib takes 32-bit property items as an array of long, whatever the size of a long; an Atom has
// that width, so its address can be passed directly.
void SetAtomProperty(Display* display, Window window, const char* name, const char* value) {
    const Atom property = XInternAtom(display, name, False);
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

void OfferOnlyMoveAndClose(Display* display, Window window) {
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    // The fields are flags, functions, decorations, input mode and status: here 3, 36, 26, 0, 0.
    // The flags say that only the functions and decorations are to be read.
    const long hints[5] = {kMotifFunctions | kMotifDecorations, kMotifFunctionMove | kMotifFunctionClose,
                           kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

// Equal minimum and maximum leave no room for resizing. When the hints cannot be allocated, the
// window keeps those it has.
void FixSize(Display* display, Window window, int width, int height) {
    XSizeHints* size = XAllocSizeHints();
    if (!size)
        return;
    long supplied = 0;
    // Reads the hints already set, so that writing them back changes only the size limits.
    XGetWMNormalHints(display, window, size, &supplied);
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    size->flags |= PMinSize | PMaxSize;
    XSetWMNormalHints(display, window, size);
    XFree(size);
}

} // namespace

void MakeDialogWindow(SDL_Window* dialog, SDL_Window* owner) {
    // The transient-for hint on X11; elsewhere the window takes its owner once shown.
    if (owner)
        SDL_SetWindowModalFor(dialog, owner);
    SDL_SysWMinfo info;
    // SDL fills in the window information only for a caller that states the version it was built
    // with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(dialog, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    SetAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    OfferOnlyMoveAndClose(display, window);
    int width = 0;
    int height = 0;
    // The size is taken as it is now; a later change of the dialog's size would need new limits.
    SDL_GetWindowSize(dialog, &width, &height);
    FixSize(display, window, width, height);
    // Sends the buffered requests now instead of leaving them until Xlib next flushes.
    XFlush(display);
}

void TieShownDialogToOwner(SDL_Window* dialog, SDL_Window* owner) {
    // An X window took its owner before it was mapped, which is where window managers read it.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (owner && SDL_GetWindowWMInfo(dialog, &info) && info.subsystem != SDL_SYSWM_X11)
        SDL_SetWindowModalFor(dialog, owner);
}

} // namespace toolkit
