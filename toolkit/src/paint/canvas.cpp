/*
 * Paints fills, frames, bitmaps and text into a pixel buffer, shifting local coordinates by the
 * origin and cutting everything to the clip. Fills write the rows directly, while bitmaps and text
 * go through Target::Blit, which leaves the copying to SDL. Child canvases share their parent's
 * Target, so one SDL surface serves them all.
 */
#include "paint/canvas.h"

#include "paint/bitmap_pixels.h"
#include "paint/rendered_text.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace toolkit {

// The SDL surface only borrows the buffer's memory: freeing it leaves the pixels alone, and the
// buffer must outlive every canvas sharing this target.
class Canvas::Target {
public:
    explicit Target(const PixelBuffer& pixels) : pixels_(pixels) {}
    ~Target() { SDL_FreeSurface(surface_); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    const PixelBuffer& Pixels() const { return pixels_; }

    // Copies the surface with its own blend mode and colour key, clipped; leaves what it covered opaque.
    void Blit(SDL_Surface* source, const TRect& clip, TPoint at) {
        // A 10 by 10 source at (-4, 2) with the clip (0, 0)-(20, 8) covers (0, 2)-(6, 8).
        const TRect covered = TRect::FromSize(at.X, at.Y, source->w, source->h).Intersection(clip);
        if (covered.IsEmpty())
            return;
        SDL_Surface* target = Surface();
        const SDL_Rect sdlClip{clip.Left, clip.Top, clip.Width(), clip.Height()};
        // Set for each blit, because canvases with other clips use the same surface.
        SDL_SetClipRect(target, &sdlClip);
        SDL_Rect destination{at.X, at.Y, source->w, source->h};
        SDL_BlitSurface(source, nullptr, target, &destination);
        for (int y = covered.Top; y < covered.Bottom; ++y) {
            std::uint32_t* row = pixels_.Row(y);
            for (int x = covered.Left; x < covered.Right; ++x)
                row[x] |= kOpaque;
        }
    }

private:
    // The pixels as SDL's 32-bit RGB format, whose blits leave the top byte alone or clear it.
    SDL_Surface* Surface() {
        if (!surface_) {
            surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.pixels, pixels_.width, pixels_.height, 32,
                                                          pixels_.pitch, SDL_PIXELFORMAT_RGB888);
            if (!surface_)
                throw Exception(std::string("Kein Speicher zum Zeichnen: ") + SDL_GetError());
        }
        return surface_;
    }

    PixelBuffer pixels_;
    SDL_Surface* surface_ = nullptr;
};

// Cutting the clip to the buffer here is what keeps FillRect's direct row writes inside it.
Canvas::Canvas(const PixelBuffer& target, const TRect& clip)
    : target_(std::make_shared<Target>(target)),
      clip_(clip.Intersection(TRect::FromSize(0, 0, target.width, target.height))) {}

// The clip can only shrink, but the origin stays at the rectangle's corner even where that is cut
// off, so a half-hidden control still draws in place. With the origin at (10, 20), a child at (5,
// 5) starts at (15, 25).
Canvas Canvas::Child(const TRect& local) const {
    Canvas child = *this;
    const TRect onTarget = local.Offset(origin_.X, origin_.Y);
    child.clip_ = clip_.Intersection(onTarget);
    child.origin_ = {onTarget.Left, onTarget.Top};
    return child;
}

void Canvas::FillRect(const TRect& rect, TColor color) {
    const TRect area = rect.Offset(origin_.X, origin_.Y).Intersection(clip_);
    if (area.IsEmpty())
        return;
    const std::uint32_t pixel = OpaquePixel(color);
    for (int y = area.Top; y < area.Bottom; ++y)
        std::fill_n(target_->Pixels().Row(y) + area.Left, area.Width(), pixel);
}

// The light strips stop one pixel short, which leaves the top-right and bottom-left corners to the
// dark colour.
void Canvas::Edge(const TRect& rect, TColor topLeft, TColor bottomRight) {
    FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1}, topLeft);
    FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1}, topLeft);
    FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, bottomRight);
    FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, bottomRight);
}

void Canvas::Draw(const TBitmap& bitmap, int x, int y) {
    if (!clip_.IsEmpty())
        target_->Blit(BitmapPixels::Of(bitmap).Opaque(), clip_, {origin_.X + x, origin_.Y + y});
}

void Canvas::DrawTransparent(const TBitmap& bitmap, int x, int y) {
    // Checking the clip first avoids making the keyed copy for a bitmap that cannot be seen.
    if (!clip_.IsEmpty())
        target_->Blit(BitmapPixels::Of(bitmap).Keyed(), clip_, {origin_.X + x, origin_.Y + y});
}

void Canvas::Draw(const RenderedText& text, int x, int y) {
    if (text.surface_ && !clip_.IsEmpty())
        target_->Blit(text.surface_, clip_, {origin_.X + x, origin_.Y + y});
}

} // namespace toolkit
