#include "paint/canvas.h"

#include <SDL.h>

namespace toolkit {

namespace {

SDL_Rect ToSdl(const TRect& rect) {
    return SDL_Rect{rect.Left, rect.Top, rect.Width(), rect.Height()};
}

} // namespace

Canvas Canvas::Child(const TRect& local) const {
    Canvas child = *this;
    const TRect onSurface = local.Offset(origin_.X, origin_.Y);
    child.clip_ = clip_.Intersection(onSurface);
    child.origin_ = {onSurface.Left, onSurface.Top};
    return child;
}

void Canvas::FillRect(const TRect& rect, TColor color) {
    const TRect area = rect.Offset(origin_.X, origin_.Y).Intersection(clip_);
    if (area.IsEmpty())
        return;
    const SDL_Rect sdlArea = ToSdl(area);
    SDL_FillRect(target_, &sdlArea, SDL_MapRGB(target_->format, color.R, color.G, color.B));
}

void Canvas::Edge(const TRect& rect, TColor topLeft, TColor bottomRight) {
    FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Top + 1}, topLeft);
    FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom - 1}, topLeft);
    FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, bottomRight);
    FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, bottomRight);
}

void Canvas::Draw(SDL_Surface* source, int x, int y) {
    if (!source || clip_.IsEmpty())
        return;
    const SDL_Rect clip = ToSdl(clip_);
    SDL_SetClipRect(target_, &clip);
    SDL_Rect destination{origin_.X + x, origin_.Y + y, source->w, source->h};
    SDL_BlitSurface(source, nullptr, target_, &destination);
    SDL_SetClipRect(target_, nullptr);
}

} // namespace toolkit
