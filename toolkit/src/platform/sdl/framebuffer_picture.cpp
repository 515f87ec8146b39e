/*
 * Lends the toolkit the memory of SDL's window surface to paint into, then pushes the painted
 * rectangles to the screen. Pixels() decides which memory that is: the surface itself when its
 * layout suits, otherwise a shadow that Present() copies over first. Pixels() therefore has to run
 * before Present(), and again after a size change, when SDL replaces the surface.
 */
#include "platform/sdl/sdl_picture.h"

#include <SDL.h>
#include <vector>

namespace toolkit {

namespace {

SDL_Rect SdlRect(const TRect& rect) {
    return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}

// Alpha is not compared, so XRGB8888 passes as well as ARGB8888; a 16-bit format, or one with red
// and blue swapped, goes through the shadow.
bool PaintableAsItIs(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

class FramebufferPicture final : public SdlPicture {
public:
    explicit FramebufferPicture(SDL_Window* window) : window_(window) {}
    ~FramebufferPicture() override { ReleaseShadow(); }
    FramebufferPicture(const FramebufferPicture&) = delete;
    FramebufferPicture& operator=(const FramebufferPicture&) = delete;

    PixelBuffer Pixels() override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface)
            return {};
        if (PaintableAsItIs(*surface->format)) {
            // A shadow left behind would make Present() copy its old picture over what was painted
            // directly.
            ReleaseShadow();
            return BufferOf(surface);
        }
        // A framebuffer of another format is painted through a copy in the canvas's format, converted as
        // it is shown.
        if (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h) {
            ReleaseShadow();
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!shadow_)
                return {};
            // Surfaces with alpha blend by default; here the pixels must arrive as they are,
            // whatever their alpha byte holds.
            SDL_SetSurfaceBlendMode(shadow_, SDL_BLENDMODE_NONE);
        }
        return BufferOf(shadow_);
    }

    void Present(std::span<const TRect> rects) override {
        std::vector<SDL_Rect> areas;
        areas.reserve(rects.size());
        for (const TRect& rect : rects)
            areas.push_back(SdlRect(rect));
        if (shadow_)
            if (SDL_Surface* surface = SDL_GetWindowSurface(window_))
                for (SDL_Rect& area : areas) {
                    // SDL writes the clipped rectangle back into the target, so the blit gets a
                    // copy and `area` stays whole for the update below.
                    SDL_Rect target = area;
                    SDL_BlitSurface(shadow_, &area, surface, &target);
                }
        SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
    }

    bool PresentsEachRectangle() const override { return true; }

private:
    // The buffer only borrows the surface's pixels: it is valid until that surface is freed or
    // replaced.
    static PixelBuffer BufferOf(SDL_Surface* surface) {
        return {surface->pixels, surface->w, surface->h, surface->pitch};
    }

    void ReleaseShadow() {
        if (shadow_)
            SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
    }

    SDL_Window* window_;
    SDL_Surface* shadow_ = nullptr;
};

} // namespace

std::unique_ptr<SdlPicture> MakeFramebufferPicture(SDL_Window* window) {
    return std::make_unique<FramebufferPicture>(window);
}

} // namespace toolkit
