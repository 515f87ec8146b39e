/*
 * Hands out pixels in the canvas's format to paint into and brings the painted rectangles to the
 * window's SDL surface. Pixels() comes first in each pass: it decides whether painting goes
 * straight into the surface or into a converted copy. Show() follows the same decision by testing
 * converted_, so a copy exists exactly while it is needed.
 */
#include "paint/window_picture.h"

#include <SDL.h>
#include <vector>

namespace toolkit {

namespace {

// The alpha mask is not compared, so a format with an unused top byte passes too.
bool PaintableAsItIs(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

// Where the window system's framebuffer has another format than the canvas paints, the picture is
// painted into a copy of the canvas's format and converted as it is shown.
class FramebufferPicture final : public WindowPicture {
public:
    explicit FramebufferPicture(SDL_Window* window) : window_(window) {}
    ~FramebufferPicture() override { SDL_FreeSurface(converted_); }
    FramebufferPicture(const FramebufferPicture&) = delete;
    FramebufferPicture& operator=(const FramebufferPicture&) = delete;

    PixelBuffer Pixels() override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface)
            return {};
        if (PaintableAsItIs(*surface->format)) {
            // A copy left over from an earlier format must go, or Show() would blit its old
            // picture over what was just painted.
            SDL_FreeSurface(converted_);
            converted_ = nullptr;
            return {surface->pixels, surface->w, surface->h, surface->pitch};
        }
        // The copy is made anew only when the window's size changed, and a new copy starts without
        // the old picture.
        if (!converted_ || converted_->w != surface->w || converted_->h != surface->h) {
            SDL_FreeSurface(converted_);
            converted_ =
                SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!converted_)
                return {};
            // A surface with an alpha channel starts out blending; the conversion must copy the
            // pixels as they are.
            SDL_SetSurfaceBlendMode(converted_, SDL_BLENDMODE_NONE);
        }
        return {converted_->pixels, converted_->w, converted_->h, converted_->pitch};
    }

    void Show(std::span<const TRect> rects) override {
        std::vector<SDL_Rect> areas;
        areas.reserve(rects.size());
        for (const TRect& rect : rects)
            areas.push_back({rect.Left, rect.Top, rect.Width(), rect.Height()});
        if (converted_) {
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (!surface)
                return;
            for (SDL_Rect& area : areas) {
                // SDL writes the clipped rectangle back into the destination, so a copy is passed
                // and the area stays whole for the update below.
                SDL_Rect destination = area;
                SDL_BlitSurface(converted_, &area, surface, &destination);
            }
        }
        SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
    }

    bool ShowsEachRectangle() const override { return true; }

private:
    SDL_Window* window_;
    SDL_Surface* converted_ = nullptr;
};

} // namespace

std::unique_ptr<WindowPicture> MakeFramebufferPicture(SDL_Window* window) {
    return std::make_unique<FramebufferPicture>(window);
}

} // namespace toolkit
