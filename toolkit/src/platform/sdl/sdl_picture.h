#pragma once

#include "paint/pixel_buffer.h"
#include "toolkit/geometry.h"

#include <memory>
#include <span>

struct SDL_Window;

namespace toolkit {

// How the picture of an SDL window reaches the screen.
class SdlPicture {
public:
    virtual ~SdlPicture() = default;
    // The window's pixels at its present size; empty when it cannot be painted (SDL_GetError says why).
    virtual PixelBuffer Pixels() = 0;
    virtual void Present(std::span<const TRect> rects) = 0;
    virtual bool PresentsEachRectangle() const = 0;
};

// SDL's own surface of the window: the window system's framebuffer where it has one.
std::unique_ptr<SdlPicture> MakeFramebufferPicture(SDL_Window* window);

} // namespace toolkit
