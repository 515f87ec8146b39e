#pragma once

#include "toolkit/color.h"
#include "toolkit/geometry.h"

struct SDL_Surface;

namespace toolkit {

// Drawing on a window's surface at a control's origin, clipped to what may be painted there.
class Canvas {
public:
    // clip is in surface coordinates.
    Canvas(SDL_Surface* target, const TRect& clip) : target_(target), clip_(clip) {}

    // A canvas for a rectangle given in this canvas's coordinates, clipped to it.
    Canvas Child(const TRect& local) const;
    bool Empty() const { return clip_.IsEmpty(); }
    // The part that may be painted, in this canvas's coordinates.
    TRect ClipRect() const { return clip_.Offset(-origin_.X, -origin_.Y); }

    void FillRect(const TRect& rect, TColor color);
    // A 1-pixel frame: light on the top and left edges, dark on the bottom and right ones.
    void Edge(const TRect& rect, TColor topLeft, TColor bottomRight);
    // Copies the surface with its own blend mode and colour key.
    void Draw(SDL_Surface* source, int x, int y);

private:
    SDL_Surface* target_;
    TRect clip_;
    TPoint origin_;
};

} // namespace toolkit
