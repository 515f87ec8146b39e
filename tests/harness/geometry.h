/*
 * Gives the harness integer pixel geometry as plain values that can be compared and streamed into
 * messages. Rectangles are half open: Right() and Bottom() lie just outside, and containment,
 * intersection and emptiness all build on that. Two rectangles that merely share an edge therefore
 * do not intersect.
 */
#pragma once

#include <algorithm>
#include <ostream>

namespace harness {

struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend std::ostream& operator<<(std::ostream& out, Point p) {
        return out << '(' << p.x << ',' << p.y << ')';
    }
};

struct Size {
    int width = 0;
    int height = 0;

    friend bool operator==(const Size&, const Size&) = default;
    friend std::ostream& operator<<(std::ostream& out, Size s) { return out << s.width << 'x' << s.height; }
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }   // one past the last column
    int Bottom() const { return y + height; } // one past the last row
    Point TopLeft() const { return {x, y}; }
    // Integer division: a width of 5 at x 10 gives 12, the true middle column, and a width of 4
    // gives 12 too, the right one of the middle pair.
    Point Centre() const { return {x + width / 2, y + height / 2}; }
    Size Extent() const { return {width, height}; }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(Point p) const { return p.x >= x && p.x < Right() && p.y >= y && p.y < Bottom(); }
    bool Intersects(const Rect& other) const { return !Intersection(other).Empty(); }

    // Where the two do not overlap, the extent is clamped to zero instead of going negative:
    // columns 0 to 10 against 15 to 20 give left 15, r 10 and width 0. The corner is still filled
    // in, so test the result with Empty(), not against Rect{}.
    Rect Intersection(const Rect& other) const {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        const int r = std::min(Right(), other.Right());
        const int b = std::min(Bottom(), other.Bottom());
        return {left, top, std::max(0, r - left), std::max(0, b - top)};
    }
    Rect Grown(int margin) const { return {x - margin, y - margin, width + 2 * margin, height + 2 * margin}; }
    Rect Moved(Point by) const { return {x + by.x, y + by.y, width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
        return out << r.width << 'x' << r.height << " at (" << r.x << ',' << r.y << ')';
    }
};

} // namespace harness
