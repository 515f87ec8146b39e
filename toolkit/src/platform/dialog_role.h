#pragma once

#include "toolkit/geometry.h"

struct SDL_Window;

namespace toolkit {

// Makes a window that is not shown yet a dialog: the window manager keeps it above `owner` (nullptr
// for a dialog of no window), frames it as a dialog and offers no resizing, no minimise and no
// maximise for it.
void MakeDialogWindow(SDL_Window* dialog, SDL_Window* owner);
// Once the dialog is shown: where the window system ties a window to its owner only then (Wayland).
void TieShownDialogToOwner(SDL_Window* dialog, SDL_Window* owner);
// Centres the frame of a dialog just shown on the centre of `asked` (where the dialog was to lie, in
// desktop coordinates), where the window manager could not tell its frame before (i3).
void CentreShownDialogFrame(SDL_Window* dialog, const TRect& asked);
// Gives a dialog just shown the keyboard where the window system does not do so by itself.
void FocusShownDialog(SDL_Window* dialog);
// Raises a shown window, brings it back where it was minimised, and asks for the keyboard for it.
void ActivateWindow(SDL_Window* window);

} // namespace toolkit
