#pragma once

#include "shapes.h"

#include <functional>
#include <optional>
#include <vector>

namespace faces {

// Colour channels as real numbers in [0, 255], so that samples can be averaged without loss.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

Rgb mix(Rgb from, Rgb to, double amount);

using Paint = std::function<Rgb(Vec2)>;

Paint solid(Rgb colour);
// Blends from `inner` at `centre` to `outer` at `radius` and beyond.
Paint radial_gradient(Vec2 centre, double radius, Rgb inner, Rgb outer);
// Blends from `top` at y = `from_y` to `bottom` at y = `to_y`.
Paint vertical_gradient(double from_y, double to_y, Rgb top, Rgb bottom);

// Layers painted in order; a later layer covers earlier ones.
class Scene {
public:
    void add(Shape shape, Paint paint);
    std::optional<Rgb> colour_at(Vec2 point) const;

private:
    struct Layer {
        Shape shape;
        Paint paint;
    };
    std::vector<Layer> layers_;
};

} // namespace faces
