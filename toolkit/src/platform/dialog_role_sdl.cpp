#include "dialog_role.h"

#include <SDL.h>

namespace toolkit {

// What SDL itself can say of a dialog: whose it is. Its size is fixed already, as it is not resizable.
void MakeDialogWindow(SDL_Window* dialog, SDL_Window* owner) {
    if (owner)
        SDL_SetWindowModalFor(dialog, owner);
}

void TieShownDialogToOwner(SDL_Window* dialog, SDL_Window* owner) {
    if (owner)
        SDL_SetWindowModalFor(dialog, owner);
}

void CentreShownDialogFrame(SDL_Window*, const TRect&) {}

void FocusShownDialog(SDL_Window* dialog) {
    SDL_RaiseWindow(dialog);
}

void ActivateWindow(SDL_Window* window) {
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

} // namespace toolkit
