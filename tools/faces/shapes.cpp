/*
 * Describes shapes as functions that tell whether a point lies inside. The basic ones test
 * coordinates directly, the others wrap existing shapes and combine their answers. Returned
 * functions hold their parameters by value, so they remain usable after the arguments are gone.
 */
#include "shapes.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace faces {

namespace {

// The swapped atan2 arguments put zero at the top and turn clockwise: right is 90, left is -90.
double AngleFromUp(Vec2 centre, Vec2 point) {
    return std::atan2(point.x - centre.x, centre.y - point.y) * 180.0 / std::numbers::pi;
}

} // namespace

Shape Ellipse(Vec2 centre, double half_width, double half_height) {
    return Superellipse(centre, half_width, half_height, 2.0);
}

Shape Disc(Vec2 centre, double radius) {
    return [=](Vec2 p) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Higher exponents give squarer outlines. A point at 0.8 of both half axes is outside with
// exponent 2 (1.28) but inside with 4 (about 0.82).
Shape Superellipse(Vec2 centre, double half_width, double half_height, double exponent) {
    return [=](Vec2 p) {
        const double u = std::abs(p.x - centre.x) / half_width;
        const double v = std::abs(p.y - centre.y) / half_height;
        return std::pow(u, exponent) + std::pow(v, exponent) <= 1.0;
    };
}

Shape ArcBand(Vec2 centre, double radius, double from_angle, double to_angle, Profile inward,
              Profile outward) {
    return [=, inward = std::move(inward), outward = std::move(outward)](Vec2 p) {
        // Bands may run across straight down, where the angle jumps from 180 to -180.
        const double angle = from_angle + std::fmod(AngleFromUp(centre, p) - from_angle + 720.0, 360.0);
        if (angle > to_angle) {
            return false;
        }
        const double t = (angle - from_angle) / (to_angle - from_angle);
        const double distance = std::hypot(p.x - centre.x, p.y - centre.y);
        return distance >= radius - inward(t) && distance <= radius + outward(t);
    };
}

Shape ArcStroke(Vec2 centre, double radius, double width, double from_angle, double to_angle) {
    const double half = width / 2.0;
    // Captures by copy because the band keeps this function after ArcStroke returns; end_point may
    // capture by reference, as it is used only here.
    const auto constant = [half](double) { return half; };
    const auto end_point = [&](double angle) {
        const double radians = angle * std::numbers::pi / 180.0;
        return Vec2{centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
    };
    return Unite(ArcBand(centre, radius, from_angle, to_angle, constant, constant),
                 Unite(Disc(end_point(from_angle), half), Disc(end_point(to_angle), half)));
}

Shape BetweenCurves(double left, double right, std::function<double(double)> top,
                    std::function<double(double)> bottom) {
    return [=, top = std::move(top), bottom = std::move(bottom)](Vec2 p) {
        return p.x >= left && p.x <= right && p.y >= top(p.x) && p.y <= bottom(p.x);
    };
}

Shape Unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) || b(p); };
}

Shape Subtract(Shape from, Shape removed) {
    return [from = std::move(from), removed = std::move(removed)](Vec2 p) { return from(p) && !removed(p); };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return a(p) && b(p); };
}

// Asks the original about the mirrored point: with axis 29, x = 10 looks up x = 48. The result is
// the reflection alone.
Shape MirrorX(Shape shape, double axis) {
    return [shape = std::move(shape), axis](Vec2 p) { return shape(Vec2{2.0 * axis - p.x, p.y}); };
}

} // namespace faces
