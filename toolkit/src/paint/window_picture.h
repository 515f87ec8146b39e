#pragma once

#include "paint/pixel_buffer.h"
#include "toolkit/geometry.h"

#include <memory>
#include <span>

struct SDL_Window;

namespace toolkit {

// The memory a window's picture is painted into, and the way it reaches the screen.
class WindowPicture {
public:
    virtual ~WindowPicture() = default;
    // The window's size in pixels; no pixels when the window cannot be painted (SDL_GetError says why).
    virtual PixelBuffer Pixels() = 0;
    // Puts the painted rectangles on the screen.
    virtual void Show(std::span<const TRect> rects) = 0;
    // Whether showing one rectangle at a time costs little, so that each can be shown as soon as it
    // is painted; otherwise a pass shows all of its rectangles at once.
    virtual bool ShowsEachRectangle() const = 0;
};

// SDL's own surface of the window: the window system's framebuffer where it has one.
std::unique_ptr<WindowPicture> MakeFramebufferPicture(SDL_Window* window);

} // namespace toolkit
