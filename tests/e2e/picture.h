#pragma once

#include "geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace e2e {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, Rgb c) {
        return out << "rgb(" << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ')';
    }
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kYellow{255, 255, 0};

// The largest difference in any one channel, so "near" stays meaningful for saturated colours.
int colour_distance(Rgb a, Rgb b);

using PixelTest = std::function<bool(Rgb)>;

// A test that accepts exactly `colour`, or anything within `tolerance` of it.
PixelTest is_colour(Rgb colour, int tolerance = 0);

// An RGB image in screen orientation (row 0 at the top).
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill = kBlack);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Rgb at(int x, int y) const;
    Rgb at(Point p) const { return at(p.x, p.y); }
    void set(int x, int y, Rgb colour);
    void fill(const Rect& area, Rgb colour);

    // The part of the picture inside `area`; `area` is clipped to the picture.
    Picture crop(const Rect& area) const;
    Picture scaled_up(int factor) const;

    int count(const Rect& area, const PixelTest& test) const;
    int count(const PixelTest& test) const { return count(bounds(), test); }
    std::optional<Rect> bounding_box(const Rect& area, const PixelTest& test) const;
    std::optional<Rect> bounding_box(const PixelTest& test) const { return bounding_box(bounds(), test); }

    void write_ppm(const std::filesystem::path& path) const;
    static Picture read_ppm(const std::filesystem::path& path);
    // Writes PPM next to `path` and lets ImageMagick's convert turn it into PNG.
    void write_png(const std::filesystem::path& path) const;

    friend bool operator==(const Picture&, const Picture&) = default;

    // How many pixels inside `area` differ between two pictures of the same size.
    int count_differences(const Picture& other, const Rect& area) const;

private:
    std::size_t index(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

} // namespace e2e
