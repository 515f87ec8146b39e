/*
 * Points, sizes and rectangles in whole pixels, with y growing downwards. A Rect covers the
 * columns from x up to but not including right(), and the rows likewise up to bottom();
 * contains(), intersection() and empty() all rest on that.
 */
#pragma once

#include <algorithm>
#include <ostream>

namespace e2e {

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

    int right() const { return x + width; }   // one past the last column
    int bottom() const { return y + height; } // one past the last row
    Point top_left() const { return {x, y}; }
    // Halves are rounded down for positive sizes: width 5 at x = 2 gives 4, the middle column, and
    // width 4 at x = 0 gives 2, the right one of the middle pair.
    Point centre() const { return {x + width / 2, y + height / 2}; }
    Size size() const { return {width, height}; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    // Rectangles that merely touch share no pixel and do not intersect.
    bool intersects(const Rect& other) const { return !intersection(other).empty(); }

    // {35, 25, 20, 20} with {0, 0, 40, 30} gives {35, 25, 5, 5}. Without the clamp to 0,
    // rectangles lying apart would give negative sizes.
    Rect intersection(const Rect& other) const {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        const int r = std::min(right(), other.right());
        const int b = std::min(bottom(), other.bottom());
        return {left, top, std::max(0, r - left), std::max(0, b - top)};
    }
    // A negative margin shrinks the rectangle, and a large one can make its size negative, which
    // empty() also reports as empty.
    Rect grown(int margin) const { return {x - margin, y - margin, width + 2 * margin, height + 2 * margin}; }
    Rect moved(Point by) const { return {x + by.x, y + by.y, width, height}; }

    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
        return out << r.width << 'x' << r.height << " at (" << r.x << ',' << r.y << ')';
    }
};

} // namespace e2e
