/*
 * Never makes a picture: whatever the window, the caller gets null.
 */
#include "wayland_picture.h"

namespace toolkit {

std::unique_ptr<WindowPicture> MakeWaylandPicture(SDL_Window*) {
    return nullptr;
}

} // namespace toolkit
