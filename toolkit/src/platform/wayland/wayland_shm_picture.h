#pragma once

#include "platform/sdl/sdl_picture.h"

#include <memory>

struct SDL_Window;

namespace toolkit {

// The picture of a Wayland window in shared memory buffers attached to its surface, each commit
// damaging only the changed rectangles; null where the window is not a Wayland one or the
// compositor offers no shared memory.
std::unique_ptr<SdlPicture> MakeWaylandShmPicture(SDL_Window* window);

} // namespace toolkit
