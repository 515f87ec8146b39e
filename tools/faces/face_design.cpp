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
    double Line(double nominal, double min_pixels) const { return std::max(nominal, min_pixels * pixel); }

    // A dot of about one pixel stays crisp only on a pixel's centre.
    Vec2 Snap(Vec2 point) const {
        const auto to_centre = [this](double v) { return (std::round(v / pixel - 0.5) + 0.5) * pixel; };
        return {to_centre(point.x), to_centre(point.y)};
    }
};

// Sharp tufts: 0 between hairs, 1 at each tip.
double Tufts(double t, double count) {
    const double phase = t * count - std::floor(t * count);
    return 1.0 - std::abs(2.0 * phase - 1.0);
}

double Taper(double t) {
    return std::pow(std::sin(std::numbers::pi * std::clamp(t, 0.0, 1.0)), 0.6);
}

Paint RingGradient(Vec2 centre, double inner_radius, double outer_radius, Rgb inner, Rgb outer) {
    return [=](Vec2 p) {
        const double distance = std::hypot(p.x - centre.x, p.y - centre.y);
        return Mix(inner, outer, (distance - inner_radius) / (outer_radius - inner_radius));
    };
}

Vec2 Mirrored(Vec2 point) {
    return {2.0 * feature_axis - point.x, point.y};
}

void AddFace(Scene& scene, const Style& style) {
    scene.Add(Disc(face_centre, face_radius), Solid(palette::face_outline));
    scene.Add(Disc(face_centre, face_radius - style.Line(1.4, style.small ? 0.8 : 1.1)),
              RadialGradient({21.0, 15.0}, 44.0, palette::face_light, palette::face_dark));
}

void AddEyebrows(Scene& scene) {
    const Vec2 centre{left_lens_centre.x + 0.5, left_lens_centre.y + 1.5};
    constexpr double radius = 11.0;
    const auto below = [](double t) { return Taper(t); };
    const auto above = [](double t) { return Taper(t) * (1.4 + 1.8 * Tufts(t, 5.0)); };
    const Shape left = ArcBand(centre, radius, -68.0, 38.0, below, above);
    scene.Add(Unite(left, MirrorX(left, feature_axis)), [=](Vec2 p) {
        const Vec2 own_centre = p.x < feature_axis ? centre : Mirrored(centre);
        return RingGradient(own_centre, radius - 1.0, radius + 3.0, palette::brow_dark,
                            palette::brow_light)(p);
    });
}

void AddGlasses(Scene& scene, const Style& style) {
    constexpr double frame_outer = 7.6;
    const double frame_inner = frame_outer - (style.small ? 0.45 * style.pixel : style.Line(1.5, 1.1));
    const bool hit = style.expression == Expression::ouch;
    // Small icons drop the tinted rim of glass so that the eyes stay big enough to show pupils.
    const double eye_radius = style.small ? frame_inner : hit ? 4.3 : 5.3;
    const double pupil_radius = style.small ? 0.62 * style.pixel : hit ? 2.0 : 2.5;

    const double arm_half = style.Line(0.75, 0.55);
    Shape frame_lines = ArcStroke({feature_axis, 20.5}, 4.2, 2.0 * arm_half, -55.0, 55.0);
    if (!style.small) {
        constexpr double arm_y = 17.3;
        const auto arm_top = [=](double) { return arm_y - arm_half; };
        const auto arm_bottom = [=](double) { return arm_y + arm_half; };
        const double arm_start = left_lens_centre.x - frame_outer + 0.5;
        const Shape left_arm = BetweenCurves(0.0, arm_start, arm_top, arm_bottom);
        frame_lines = Unite(frame_lines, Unite(left_arm, MirrorX(left_arm, feature_axis)));
    }
    scene.Add(Intersect(Disc(face_centre, face_radius - 0.5), frame_lines), Solid(palette::frame));

    for (const Vec2 lens_centre : {left_lens_centre, right_lens_centre}) {
        // Both pupils look a little inwards and down, at the nose. On small icons the nose would
        // swallow them there, so they sit in the middle, on the nearest pixel.
        const double inward = lens_centre.x < feature_axis ? 1.0 : -1.0;
        const double room = eye_radius - pupil_radius;
        const Vec2 pupil_centre =
            style.small
                ? style.Snap({lens_centre.x + inward * 0.3 * style.pixel, lens_centre.y - 0.3 * style.pixel})
                : Vec2{lens_centre.x + inward * room * 0.5, lens_centre.y + room * 0.35};
        scene.Add(Disc(lens_centre, frame_outer), Solid(palette::frame));
        scene.Add(Disc(lens_centre, frame_inner), Solid(palette::lens));
        scene.Add(Disc(lens_centre, eye_radius), Solid(palette::eye_white));
        scene.Add(Disc(pupil_centre, pupil_radius), Solid(palette::pupil));
        if (!style.small) {
            const Vec2 sparkle{pupil_centre.x - pupil_radius * 0.35, pupil_centre.y - pupil_radius * 0.35};
            scene.Add(Disc(sparkle, pupil_radius * 0.32), Solid(palette::eye_white));
        }
    }
}

void AddMoustache(Scene& scene) {
    // Each half is a tufted band bending round a point above it, from under the nose out to a
    // tip that curls up.
    const Vec2 bend_centre{21.0, 21.5};
    constexpr double radius = 11.0;
    const auto above = [](double t) { return 3.0 * std::pow(1.0 - t, 0.8) + 0.5; };
    const auto below = [](double t) {
        return 4.0 * std::pow(1.0 - t, 0.9) + 0.5 + 1.9 * Tufts(t, 4.5) * std::pow(1.0 - t, 0.5);
    };
    const Shape left = ArcBand(bend_centre, radius, 137.0, 250.0, above, below);
    scene.Add(Unite(left, MirrorX(left, feature_axis)),
              VerticalGradient(28.0, 38.0, palette::moustache_light, palette::moustache_dark));
}

void AddNose(Scene& scene, const Style& style) {
    const double outline = style.Line(0.8, 0.8);
    const bool sore = style.expression == Expression::ouch;
    scene.Add(Ellipse(nose_centre, nose_half_width + outline, nose_half_height + outline),
              Solid(sore ? palette::sore_nose_outline : palette::nose_outline));
    const Shape nose = Ellipse(nose_centre, nose_half_width, nose_half_height);
    const Vec2 light_from{25.5, 24.0};
    if (!sore) {
        scene.Add(nose, RadialGradient(light_from, 9.5, palette::nose_light, palette::nose_dark));
        scene.Add(Ellipse({25.0, 23.6}, 2.4, 1.3), Solid(palette::nose_shine));
        return;
    }
    scene.Add(nose, RadialGradient(light_from, 9.5, palette::sore_nose_light, palette::sore_nose_dark));
    scene.Add(Intersect(Ellipse({feature_axis, 27.5}, 5.4, 4.9),
                        Ellipse(nose_centre, nose_half_width * 0.93, nose_half_height * 0.93)),
              Solid(palette::sore_centre));
}

struct Circle {
    Vec2 centre;
    double radius = 0.0;
};

// The circle centred on the feature axis whose lowest point is at `bottom` and which passes
// through `corner`.
Circle CircleThrough(double bottom, Vec2 corner) {
    const double dx = corner.x - feature_axis;
    const double centre_y = (bottom * bottom - dx * dx - corner.y * corner.y) / (2.0 * (bottom - corner.y));
    return {{feature_axis, centre_y}, bottom - centre_y};
}

void AddSmile(Scene& scene, const Style& style) {
    const double outline = style.Line(0.9, 0.9);
    constexpr Vec2 corner{12.5, 34.0};
    const Circle lower = CircleThrough(49.0, corner);
    const Circle upper = CircleThrough(42.5, corner);
    const Shape mouth = Subtract(Disc(lower.centre, lower.radius), Disc(upper.centre, upper.radius));
    scene.Add(
        Subtract(Disc(lower.centre, lower.radius + outline), Disc(upper.centre, upper.radius - outline)),
        Solid(palette::mouth_outline));
    scene.Add(mouth, VerticalGradient(40.0, 49.0, palette::mouth_light, palette::mouth_dark));
    if (!style.small) {
        // The dark seam keeps red and white from blending into a second pink.
        constexpr double teeth_height = 1.6;
        scene.Add(Intersect(mouth, Disc(upper.centre, upper.radius + teeth_height + 0.6)),
                  Solid(palette::mouth_outline));
        scene.Add(Intersect(mouth, Disc(upper.centre, upper.radius + teeth_height)), Solid(palette::teeth));
    }
}

void AddFrown(Scene& scene, const Style& style) {
    const double outline = style.Line(0.9, 0.9);
    const Vec2 centre{feature_axis, 55.0};
    constexpr double radius = 11.5;
    const double width = style.Line(1.8, 1.2);
    scene.Add(ArcStroke(centre, radius, width + 2.0 * outline, -46.0, 46.0), Solid(palette::mouth_outline));
    scene.Add(ArcStroke(centre, radius, width, -46.0, 46.0), Solid(palette::mouth_light));
}

} // namespace

Scene MakeFace(Expression expression, double scene_per_pixel) {
    const Style style{expression, scene_per_pixel, scene_per_pixel > 2.0};
    Scene scene;
    AddFace(scene, style);
    if (!style.small) {
        AddEyebrows(scene);
    }
    if (expression == Expression::cheerful) {
        AddSmile(scene, style);
    } else {
        AddFrown(scene, style);
    }
    AddMoustache(scene);
    AddGlasses(scene, style);
    AddNose(scene, style);
    return scene;
}

} // namespace faces
