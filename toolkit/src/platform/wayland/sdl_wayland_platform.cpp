#include "platform/wayland/sdl_wayland_platform.h"

#include "platform/sdl/sdl_picture.h"
#include "platform/wayland/wayland_shm_picture.h"

#include <SDL.h>

namespace toolkit {

// Should our buffers not be had, SDL's window texture over OpenGL ES still shows the picture, at many
// times the cost.
SdlWaylandPlatform::SdlWaylandPlatform() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2");
}

void SdlWaylandPlatform::AfterShow(SDL_Window* window, const NativeWindowDescription& description,
                                   SDL_Window* owner) {
    if (description.dialog && owner)
        SDL_SetWindowModalFor(window, owner);
}

std::unique_ptr<SdlPicture> SdlWaylandPlatform::MakePicture(SDL_Window* window) {
    if (auto picture = MakeWaylandShmPicture(window))
        return picture;
    return MakeFramebufferPicture(window);
}

} // namespace toolkit
