#include "picture_path.h"
#include "wayland_picture.h"

#include <SDL.h>

namespace toolkit {

namespace {

bool onWayland = false;

} // namespace

// The picture is a few small images: a framebuffer of the window system costs a fraction of a GL
// context. X11 has one (shared memory images of just the changed rectangles). SDL 2.26's Wayland
// backend has none, so there the picture goes into shared memory buffers of our own; should those not
// be had, SDL's window texture over OpenGL ES still shows it, at many times the cost.
void ChoosePicturePath(const std::string& videoDriver) {
    onWayland = videoDriver == "wayland";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, onWayland ? "opengles2" : "0");
}

std::unique_ptr<WindowPicture> MakeWindowPicture(SDL_Window* window) {
    if (onWayland)
        if (auto picture = MakeWaylandPicture(window))
            return picture;
    return MakeFramebufferPicture(window);
}

} // namespace toolkit
