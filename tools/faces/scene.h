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

Rgb Mix(Rgb from, Rgb to, double amount);

using Paint = std::function<Rgb(Vec2)>;

Paint Solid(Rgb colour);
// Blends from `inner` at `centre` to `outer` at `radius` and beyond.
Paint RadialGradient(Vec2 centre, double radius, Rgb inner, Rgb outer);
// Blends from `top` at y = `from_y` to `bottom` at y = `to_y`.
Paint VerticalGradient(double from_y, double to_y, Rgb top, Rgb bottom);

// Layers painted in order; a later layer covers earlier ones.
class Scene {
public:
    void Add(Shape shape, Paint paint);
    std::optional<Rgb> ColourAt(Vec2 point) const;

private:
    struct Layer {
        Shape shape;
        Paint paint;
    };
    std::vector<Layer> layers_;
};

} // namespace faces
