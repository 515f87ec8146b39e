#pragma once

#include "geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace harness {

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
int ColourDistance(Rgb a, Rgb b);

using PixelTest = std::function<bool(Rgb)>;

// A test that accepts exactly `colour`, or anything within `tolerance` of it.
PixelTest IsColour(Rgb colour, int tolerance = 0);

// An RGB image in screen orientation (row 0 at the top).
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgb fill = kBlack);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Size Extent() const { return {width_, height_}; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    Rgb At(int x, int y) const;
    Rgb At(Point p) const { return At(p.x, p.y); }
    void Set(int x, int y, Rgb colour);
    void Fill(const Rect& area, Rgb colour);

    // The part of the picture inside `area`; `area` is clipped to the picture.
    Picture Crop(const Rect& area) const;
    Picture ScaledUp(int factor) const;

    int Count(const Rect& area, const PixelTest& test) const;
    int Count(const PixelTest& test) const { return Count(Bounds(), test); }
    std::optional<Rect> BoundingBox(const Rect& area, const PixelTest& test) const;
    std::optional<Rect> BoundingBox(const PixelTest& test) const { return BoundingBox(Bounds(), test); }

    void WritePpm(const std::filesystem::path& path) const;
    static Picture ReadPpm(const std::filesystem::path& path);
    // Writes PPM next to `path` and lets ImageMagick's convert turn it into PNG.
    void WritePng(const std::filesystem::path& path) const;

    friend bool operator==(const Picture&, const Picture&) = default;

    // How many pixels inside `area` differ between two pictures of the same size.
    int CountDifferences(const Picture& other, const Rect& area) const;

private:
    std::size_t Index(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

} // namespace harness
