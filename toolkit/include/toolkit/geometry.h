/*
 * Integer points and rectangles, with hit tests, overlap and bounding box, plus a rounding scale
 * division. Rectangle operations return new values and leave their operands unchanged.
 * Intersecting may give inverted edges, which IsEmpty recognises and on which the overlap test
 * relies.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace toolkit {

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Half-open: Right and Bottom lie just outside, as in the window system the game was written for.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static TRect FromSize(int left, int top, int width, int height) {
        return {left, top, left + width, top + height};
    }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    bool Intersects(const TRect& other) const { return !Intersection(other).IsEmpty(); }
    // Disjoint inputs give Right < Left or Bottom < Top, not a normalised empty rectangle, so
    // check IsEmpty before using Width or Height.
    TRect Intersection(const TRect& other) const {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                std::min(Bottom, other.Bottom)};
    }
    // An empty operand is left out; otherwise its coordinates, often (0, 0), would stretch the
    // result.
    TRect Union(const TRect& other) const {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
                std::max(Bottom, other.Bottom)};
    }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// a * b / c rounded to the nearest whole number, halves away from zero; 0 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0)
        return 0;
    const std::int64_t product = std::int64_t{a} * b;
    // Adding |c| to the doubled magnitude before dividing by 2|c| rounds halves up: 5 * 1 / 2
    // gives (10 + 2) / 4 = 3. The sign returns afterwards, so -5 gives -3.
    const std::int64_t magnitude = (product < 0 ? -product : product) * 2 + (c < 0 ? -c : c);
    const std::int64_t rounded = magnitude / (2 * std::int64_t{c < 0 ? -c : c});
    return static_cast<int>(((product < 0) != (c < 0)) ? -rounded : rounded);
}

} // namespace toolkit
