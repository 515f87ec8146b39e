#pragma once

#include <functional>

namespace faces {

// Scene coordinates: the 58 x 58 face picture spans [0, 58) on both axes, y grows downwards,
// and pixel (column c, row r) covers [c, c + 1) x [r, r + 1).
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

using Shape = std::function<bool(Vec2)>;

// Thickness of a band at position t in [0, 1] along it.
using Profile = std::function<double(double)>;

Shape Ellipse(Vec2 centre, double half_width, double half_height);
Shape Disc(Vec2 centre, double radius);
Shape Superellipse(Vec2 centre, double half_width, double half_height, double exponent);

// Angles are in degrees, measured clockwise from straight up; from_angle < to_angle, at most a
// full turn apart, and the band may run across straight down.
// The band runs along the circle of the given radius; inward and outward say how far it reaches
// on either side of that circle.
Shape ArcBand(Vec2 centre, double radius, double from_angle, double to_angle, Profile inward,
              Profile outward);
// An arc of constant width with round caps.
Shape ArcStroke(Vec2 centre, double radius, double width, double from_angle, double to_angle);

// Everything between two curves y = top(x) and y = bottom(x) for x in [left, right].
Shape BetweenCurves(double left, double right, std::function<double(double)> top,
                    std::function<double(double)> bottom);

Shape Unite(Shape a, Shape b);
Shape Subtract(Shape from, Shape removed);
Shape Intersect(Shape a, Shape b);
Shape MirrorX(Shape shape, double axis);

} // namespace faces
