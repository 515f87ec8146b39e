#pragma once

#include "paint/pixel_buffer.h"
#include "toolkit/color.h"
#include "toolkit/geometry.h"

#include <memory>

namespace toolkit {

class RenderedText;
class TBitmap;

// Drawing on a picture's pixels at a control's origin, clipped to what may be painted there.
class Canvas {
public:
    // clip is in the buffer's coordinates.
    Canvas(const PixelBuffer& target, const TRect& clip);

    // A canvas for a rectangle given in this canvas's coordinates, clipped to it.
    Canvas Child(const TRect& local) const;
    bool Empty() const { return clip_.IsEmpty(); }
    // The part that may be painted, in this canvas's coordinates.
    TRect ClipRect() const { return clip_.Offset(-origin_.X, -origin_.Y); }

    void FillRect(const TRect& rect, TColor color);
    // A 1-pixel frame: light on the top and left edges, dark on the bottom and right ones.
    void Edge(const TRect& rect, TColor topLeft, TColor bottomRight);
    void Draw(const TBitmap& bitmap, int x, int y);
    // Leaves out the bitmap's transparent colour.
    void DrawTransparent(const TBitmap& bitmap, int x, int y);
    // Blends the text's smooth edges into what lies below.
    void Draw(const RenderedText& text, int x, int y);

private:
    // The buffer, and SDL's view of it, made for the first bitmap or text drawn and shared with the
    // canvases of the controls inside.
    class Target;

    std::shared_ptr<Target> target_;
    TRect clip_;
    TPoint origin_;
};

} // namespace toolkit
