#include "face_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace faces {

namespace {

namespace palette {
constexpr Rgb face_light{125, 185, 255};
constexpr Rgb face_dark{35, 95, 205};
constexpr Rgb face_outline{12, 28, 80};
constexpr Rgb brow_light{220, 222, 228};
constexpr Rgb brow_dark{125, 128, 138};
constexpr Rgb frame{28, 28, 40};
constexpr Rgb lens{165, 210, 255};
constexpr Rgb eye_white{255, 255, 255};
constexpr Rgb pupil{22, 22, 45};
constexpr Rgb moustache_light{78, 54, 42};
constexpr Rgb moustache_dark{34, 22, 20};
constexpr Rgb nose_light{255, 178, 198};
constexpr Rgb nose_dark{240, 122, 158};
constexpr Rgb nose_shine{255, 206, 222};
constexpr Rgb nose_outline{140, 42, 66};
constexpr Rgb sore_nose_light{170, 102, 55};
constexpr Rgb sore_nose_dark{122, 68, 34};
constexpr Rgb sore_nose_outline{70, 36, 20};
constexpr Rgb sore_centre{10, 6, 6};
constexpr Rgb mouth_light{238, 52, 58};
constexpr Rgb mouth_dark{175, 18, 34};
constexpr Rgb mouth_outline{92, 12, 24};
constexpr Rgb teeth{250, 250, 244};
} // namespace palette

// The face circle is centred in the picture; the features are centred on the nose's column,
// which the game fixes half a pixel left of the middle.
constexpr Vec2 face_centre{29.0, 29.0};
constexpr double face_radius = 28.0;
constexpr double feature_axis = 28.5;
constexpr Vec2 nose_centre{feature_axis, 26.5};
constexpr double nose_half_width = 8.5;
constexpr double nose_half_height = 5.5;
constexpr Vec2 left_lens_centre{18.0, 18.5};
constexpr Vec2 right_lens_centre{2.0 * feature_axis - left_lens_centre.x, left_lens_centre.y};

struct Style {
    Expression expression;
    double pixel; // scene units per output pixel
    // Below about half the game's size, eyebrows, teeth and the glasses' arms only add mud.
    bool small;

    // A line width of `nominal` scene units, but at least `min_pixels` output pixels.
    double line(double nominal, double min_pixels) const { return std::max(nominal, min_pixels * pixel); }

    // A dot of about one pixel stays crisp only on a pixel's centre.
    Vec2 snap(Vec2 point) const {
        const auto to_centre = [this](double v) { return (std::round(v / pixel - 0.5) + 0.5) * pixel; };
        return {to_centre(point.x), to_centre(point.y)};
    }
};

// Sharp tufts: 0 between hairs, 1 at each tip.
double tufts(double t, double count) {
    const double phase = t * count - std::floor(t * count);
    return 1.0 - std::abs(2.0 * phase - 1.0);
}

double taper(double t) {
    return std::pow(std::sin(std::numbers::pi * std::clamp(t, 0.0, 1.0)), 0.6);
}

Paint ring_gradient(Vec2 centre, double inner_radius, double outer_radius, Rgb inner, Rgb outer) {
    return [=](Vec2 p) {
        const double distance = std::hypot(p.x - centre.x, p.y - centre.y);
        return mix(inner, outer, (distance - inner_radius) / (outer_radius - inner_radius));
    };
}

Vec2 mirrored(Vec2 point) {
    return {2.0 * feature_axis - point.x, point.y};
}

void add_face(Scene& scene, const Style& style) {
    scene.add(disc(face_centre, face_radius), solid(palette::face_outline));
    scene.add(disc(face_centre, face_radius - style.line(1.4, style.small ? 0.8 : 1.1)),
              radial_gradient({21.0, 15.0}, 44.0, palette::face_light, palette::face_dark));
}

void add_eyebrows(Scene& scene) {
    const Vec2 centre{left_lens_centre.x + 0.5, left_lens_centre.y + 1.5};
    constexpr double radius = 11.0;
    const auto below = [](double t) { return taper(t); };
    const auto above = [](double t) { return taper(t) * (1.4 + 1.8 * tufts(t, 5.0)); };
    const Shape left = arc_band(centre, radius, -68.0, 38.0, below, above);
    scene.add(unite(left, mirror_x(left, feature_axis)), [=](Vec2 p) {
        const Vec2 own_centre = p.x < feature_axis ? centre : mirrored(centre);
        return ring_gradient(own_centre, radius - 1.0, radius + 3.0, palette::brow_dark,
                             palette::brow_light)(p);
    });
}

void add_glasses(Scene& scene, const Style& style) {
    constexpr double frame_outer = 7.6;
    const double frame_inner = frame_outer - (style.small ? 0.45 * style.pixel : style.line(1.5, 1.1));
    const bool hit = style.expression == Expression::ouch;
    // Small icons drop the tinted rim of glass so that the eyes stay big enough to show pupils.
    const double eye_radius = style.small ? frame_inner : hit ? 4.3 : 5.3;
    const double pupil_radius = style.small ? 0.62 * style.pixel : hit ? 2.0 : 2.5;

    const double arm_half = style.line(0.75, 0.55);
    Shape frame_lines = arc_stroke({feature_axis, 20.5}, 4.2, 2.0 * arm_half, -55.0, 55.0);
    if (!style.small) {
        constexpr double arm_y = 17.3;
        const auto arm_top = [=](double) { return arm_y - arm_half; };
        const auto arm_bottom = [=](double) { return arm_y + arm_half; };
        const double arm_start = left_lens_centre.x - frame_outer + 0.5;
        const Shape left_arm = between_curves(0.0, arm_start, arm_top, arm_bottom);
        frame_lines = unite(frame_lines, unite(left_arm, mirror_x(left_arm, feature_axis)));
    }
    scene.add(intersect(disc(face_centre, face_radius - 0.5), frame_lines), solid(palette::frame));

    for (const Vec2 lens_centre : {left_lens_centre, right_lens_centre}) {
        // Both pupils look a little inwards and down, at the nose. On small icons the nose would
        // swallow them there, so they sit in the middle, on the nearest pixel.
        const double inward = lens_centre.x < feature_axis ? 1.0 : -1.0;
        const double room = eye_radius - pupil_radius;
        const Vec2 pupil_centre =
            style.small
                ? style.snap({lens_centre.x + inward * 0.3 * style.pixel, lens_centre.y - 0.3 * style.pixel})
                : Vec2{lens_centre.x + inward * room * 0.5, lens_centre.y + room * 0.35};
        scene.add(disc(lens_centre, frame_outer), solid(palette::frame));
        scene.add(disc(lens_centre, frame_inner), solid(palette::lens));
        scene.add(disc(lens_centre, eye_radius), solid(palette::eye_white));
        scene.add(disc(pupil_centre, pupil_radius), solid(palette::pupil));
        if (!style.small) {
            const Vec2 sparkle{pupil_centre.x - pupil_radius * 0.35, pupil_centre.y - pupil_radius * 0.35};
            scene.add(disc(sparkle, pupil_radius * 0.32), solid(palette::eye_white));
        }
    }
}

void add_moustache(Scene& scene) {
    // Each half is a tufted band bending round a point above it, from under the nose out to a
    // tip that curls up.
    const Vec2 bend_centre{21.0, 21.5};
    constexpr double radius = 11.0;
    const auto above = [](double t) { return 3.0 * std::pow(1.0 - t, 0.8) + 0.5; };
    const auto below = [](double t) {
        return 4.0 * std::pow(1.0 - t, 0.9) + 0.5 + 1.9 * tufts(t, 4.5) * std::pow(1.0 - t, 0.5);
    };
    const Shape left = arc_band(bend_centre, radius, 137.0, 250.0, above, below);
    scene.add(unite(left, mirror_x(left, feature_axis)),
              vertical_gradient(28.0, 38.0, palette::moustache_light, palette::moustache_dark));
}

void add_nose(Scene& scene, const Style& style) {
    const double outline = style.line(0.8, 0.8);
    const bool sore = style.expression == Expression::ouch;
    scene.add(ellipse(nose_centre, nose_half_width + outline, nose_half_height + outline),
              solid(sore ? palette::sore_nose_outline : palette::nose_outline));
    const Shape nose = ellipse(nose_centre, nose_half_width, nose_half_height);
    const Vec2 light_from{25.5, 24.0};
    if (!sore) {
        scene.add(nose, radial_gradient(light_from, 9.5, palette::nose_light, palette::nose_dark));
        scene.add(ellipse({25.0, 23.6}, 2.4, 1.3), solid(palette::nose_shine));
        return;
    }
    scene.add(nose, radial_gradient(light_from, 9.5, palette::sore_nose_light, palette::sore_nose_dark));
    scene.add(intersect(ellipse({feature_axis, 27.5}, 5.4, 4.9),
                        ellipse(nose_centre, nose_half_width * 0.93, nose_half_height * 0.93)),
              solid(palette::sore_centre));
}

struct Circle {
    Vec2 centre;
    double radius = 0.0;
};

// The circle centred on the feature axis whose lowest point is at `bottom` and which passes
// through `corner`.
Circle circle_through(double bottom, Vec2 corner) {
    const double dx = corner.x - feature_axis;
    const double centre_y = (bottom * bottom - dx * dx - corner.y * corner.y) / (2.0 * (bottom - corner.y));
    return {{feature_axis, centre_y}, bottom - centre_y};
}

void add_smile(Scene& scene, const Style& style) {
    const double outline = style.line(0.9, 0.9);
    constexpr Vec2 corner{12.5, 34.0};
    const Circle lower = circle_through(49.0, corner);
    const Circle upper = circle_through(42.5, corner);
    const Shape mouth = subtract(disc(lower.centre, lower.radius), disc(upper.centre, upper.radius));
    scene.add(
        subtract(disc(lower.centre, lower.radius + outline), disc(upper.centre, upper.radius - outline)),
        solid(palette::mouth_outline));
    scene.add(mouth, vertical_gradient(40.0, 49.0, palette::mouth_light, palette::mouth_dark));
    if (!style.small) {
        // The dark seam keeps red and white from blending into a second pink.
        constexpr double teeth_height = 1.6;
        scene.add(intersect(mouth, disc(upper.centre, upper.radius + teeth_height + 0.6)),
                  solid(palette::mouth_outline));
        scene.add(intersect(mouth, disc(upper.centre, upper.radius + teeth_height)), solid(palette::teeth));
    }
}

void add_frown(Scene& scene, const Style& style) {
    const double outline = style.line(0.9, 0.9);
    const Vec2 centre{feature_axis, 55.0};
    constexpr double radius = 11.5;
    const double width = style.line(1.8, 1.2);
    scene.add(arc_stroke(centre, radius, width + 2.0 * outline, -46.0, 46.0), solid(palette::mouth_outline));
    scene.add(arc_stroke(centre, radius, width, -46.0, 46.0), solid(palette::mouth_light));
}

} // namespace

Scene make_face(Expression expression, double scene_per_pixel) {
    const Style style{expression, scene_per_pixel, scene_per_pixel > 2.0};
    Scene scene;
    add_face(scene, style);
    if (!style.small) {
        add_eyebrows(scene);
    }
    if (expression == Expression::cheerful) {
        add_smile(scene, style);
    } else {
        add_frown(scene, style);
    }
    add_moustache(scene);
    add_glasses(scene, style);
    add_nose(scene, style);
    return scene;
}

} // namespace faces
