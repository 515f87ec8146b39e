#pragma once

#include "platform/sdl/sdl_platform.h"

namespace toolkit {

// Wayland through SDL's wayland driver. A window cannot place itself there, so one that covers its
// monitor takes SDL's full-screen mode; a dialog takes its owner once shown, as only a shown window
// has a toplevel; the picture goes into shared memory buffers of our own, as SDL 2.26 has no
// framebuffer there.
class SdlWaylandPlatform final : public SdlPlatform {
public:
    SdlWaylandPlatform();
    void AfterShow(SDL_Window* window, const NativeWindowDescription& description,
                   SDL_Window* owner) override;
    std::unique_ptr<SdlPicture> MakePicture(SDL_Window* window) override;
};

} // namespace toolkit
