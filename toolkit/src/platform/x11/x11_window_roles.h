#pragma once

#include "toolkit/geometry.h"

#include <X11/Xlib.h>

struct SDL_Window;

namespace toolkit {

// A window manager reads _NET_WM_STATE when it takes on a window at its first map; a property set
// before needs no message and no reply, and the window manager lays the window above its panels.
void AnnounceFullScreen(Display* display, Window window);
// Asks the window manager once more to lay a shown window over its whole monitor: a tiling window
// manager may drop the state when another window takes the focus.
void AskFullScreenAgain(Display* display, Window window);
// The window manager keeps a dialog above its owner (set by SDL as the transient-for hint), frames it
// as a dialog, offers no resizing, no minimise and no maximise for it, and centres its frame where
// the dialog was centred.
void MakeDialog(Display* display, Window window, SDL_Window* dialog);
// Centres the frame of a dialog just shown on the centre of `asked` (where the dialog was to lie, in
// desktop coordinates), where the window manager could not tell its frame before mapping (i3).
void CentreShownDialogFrame(Display* display, Window window, const TRect& asked);
// Raises a shown window, brings it back where it was minimised, and asks for the keyboard for it.
void ActivateWindow(Display* display, Window window);

} // namespace toolkit
