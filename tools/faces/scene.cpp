/*
 * Colours points of a layered scene: each layer pairs a shape, which says whether a point is
 * inside, with a paint, which gives its colour there.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace faces {

// The clamp makes gradients hold their end colours outside their range. From 100 to 200, an amount
// of 0.25 gives 125.
Rgb Mix(Rgb from, Rgb to, double amount) {
    const double t = std::clamp(amount, 0.0, 1.0);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

Paint Solid(Rgb colour) {
    return [colour](Vec2) { return colour; };
}

Paint RadialGradient(Vec2 centre, double radius, Rgb inner, Rgb outer) {
    return [=](Vec2 p) { return Mix(inner, outer, std::hypot(p.x - centre.x, p.y - centre.y) / radius); };
}

Paint VerticalGradient(double from_y, double to_y, Rgb top, Rgb bottom) {
    return [=](Vec2 p) { return Mix(top, bottom, (p.y - from_y) / (to_y - from_y)); };
}

void Scene::Add(Shape shape, Paint paint) {
    layers_.push_back(Layer{std::move(shape), std::move(paint)});
}

std::optional<Rgb> Scene::ColourAt(Vec2 point) const {
    // Searches from the newest layer down and stops at the first hit.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (layer->shape(point)) {
            return layer->paint(point);
        }
    }
    return std::nullopt;
}

} // namespace faces
