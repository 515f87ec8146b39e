/*
 * Keeps an image as one vector of pixels, row after row, and offers drawing, cropping, searching,
 * comparing and file output on it. Access to single pixels goes through Index, which throws
 * outside the picture, while the methods that take an area first clip it to the bounds and so
 * accept one that sticks out. PPM is read and written here directly; PNG is made by writing a PPM
 * and running an outside converter on it.
 */
#include "picture.h"

#include "child_process.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace harness {

using namespace std::chrono_literals;

// The channels are promoted to int before the subtraction, so a negative difference does not wrap.
// (250,10,0) and (255,0,0) differ by 5, 10 and 0, which gives 10.
int ColourDistance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

PixelTest IsColour(Rgb colour, int tolerance) {
    return [colour, tolerance](Rgb c) { return ColourDistance(c, colour) <= tolerance; };
}

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)),
              fill) {
    // The pixel vector is built before this check runs, so its size is computed from sides raised
    // to 0; a negative side cast to std::size_t would ask for a huge allocation instead of
    // reaching this message.
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative picture size");
}

// In a picture 10 wide, (3,2) becomes 2 * 10 + 3 = 23. Both coordinates are checked separately
// because x = 10 in row 2 would otherwise quietly land on the first pixel of row 3.
std::size_t Picture::Index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") outside " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " picture");
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Rgb Picture::At(int x, int y) const {
    return pixels_[Index(x, y)];
}

void Picture::Set(int x, int y, Rgb colour) {
    pixels_[Index(x, y)] = colour;
}

void Picture::Fill(const Rect& area, Rgb colour) {
    const Rect clipped = area.Intersection(Bounds());
    for (int y = clipped.y; y < clipped.Bottom(); ++y)
        for (int x = clipped.x; x < clipped.Right(); ++x)
            Set(x, y, colour);
}

// The result starts at (0,0) whatever the position of `area`, and is smaller than `area` where
// that reached over the edge.
Picture Picture::Crop(const Rect& area) const {
    const Rect clipped = area.Intersection(Bounds());
    Picture result(clipped.width, clipped.height);
    for (int y = 0; y < clipped.height; ++y)
        for (int x = 0; x < clipped.width; ++x)
            result.Set(x, y, At(clipped.x + x, clipped.y + y));
    return result;
}

// Repeats pixels without blending, so no new colours appear. With factor 3 the target columns 3 to
// 5 all divide down to source column 1.
Picture Picture::ScaledUp(int factor) const {
    if (factor < 1)
        throw std::invalid_argument("scale factor below 1");
    Picture result(width_ * factor, height_ * factor);
    for (int y = 0; y < result.height_; ++y)
        for (int x = 0; x < result.width_; ++x)
            result.Set(x, y, At(x / factor, y / factor));
    return result;
}

int Picture::Count(const Rect& area, const PixelTest& test) const {
    const Rect clipped = area.Intersection(Bounds());
    int n = 0;
    for (int y = clipped.y; y < clipped.Bottom(); ++y)
        for (int x = clipped.x; x < clipped.Right(); ++x)
            if (test(At(x, y)))
                ++n;
    return n;
}

std::optional<Rect> Picture::BoundingBox(const Rect& area, const PixelTest& test) const {
    const Rect clipped = area.Intersection(Bounds());
    // The box starts inside out, with left beyond right, so the first hit sets all four sides and
    // no hit leaves right < left. An empty clipped area ends the same way.
    int left = clipped.Right();
    int top = clipped.Bottom();
    int right = clipped.x - 1;
    int bottom = clipped.y - 1;
    for (int y = clipped.y; y < clipped.Bottom(); ++y)
        for (int x = clipped.x; x < clipped.Right(); ++x)
            if (test(At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return std::nullopt;
    // Both edges are inclusive, hence the + 1: hits in columns 4 and 7 make a width of 4.
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

int Picture::CountDifferences(const Picture& other, const Rect& area) const {
    if (other.Extent() != Extent())
        throw std::invalid_argument("comparing pictures of different sizes");
    const Rect clipped = area.Intersection(Bounds());
    int n = 0;
    for (int y = clipped.y; y < clipped.Bottom(); ++y)
        for (int x = clipped.x; x < clipped.Right(); ++x)
            if (At(x, y) != other.At(x, y))
                ++n;
    return n;
}

void Picture::WritePpm(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << ' ' << height_ << "\n255\n";
    for (const Rgb& c : pixels_) {
        const char bytes[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        out.write(bytes, 3);
    }
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

namespace {

// Reads the next header number, skipping blanks and '#' comments.
int ReadPpmNumber(std::istream& in) {
    // Peeking leaves the first character of the number in the stream for the extraction below.
    for (;;) {
        const int c = in.peek();
        if (c == '#')
            in.ignore(1 << 20, '\n');
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            in.get();
        else
            break;
    }
    // If no number follows, the value ends as -1 or 0, and ReadPpm rejects both for each of its
    // three header fields.
    int value = -1;
    in >> value;
    return value;
}

} // namespace

Picture Picture::ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic(2, '\0');
    in.read(magic.data(), 2);
    if (!in || magic != "P6")
        throw std::runtime_error(path.string() + " is not a binary PPM (P6) file");
    const int width = ReadPpmNumber(in);
    const int height = ReadPpmNumber(in);
    const int max_value = ReadPpmNumber(in);
    // Exactly one white-space byte separates the header from the pixels. Skipping more would
    // swallow pixel bytes that happen to equal a blank, such as 10 or 32.
    in.get();
    if (width <= 0 || height <= 0 || max_value != 255)
        throw std::runtime_error(path.string() + ": unsupported PPM header");
    Picture result(width, height);
    for (auto& c : result.pixels_) {
        char bytes[3];
        in.read(bytes, 3);
        c = {static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
             static_cast<std::uint8_t>(bytes[2])};
    }
    // A short read leaves the stream failed for the reads after it, so one check covers the whole
    // loop.
    if (!in)
        throw std::runtime_error(path.string() + ": PPM data ends early");
    return result;
}

void Picture::WritePng(const std::filesystem::path& path) const {
    std::filesystem::path ppm = path;
    // The suffix is appended, not exchanged: shot.png goes through shot.png.ppm.
    ppm += ".ppm";
    WritePpm(ppm);
    const auto result = RunCommand({"convert", ppm.string(), "png:" + path.string()}, 30s);
    // Removed before the status is looked at, so a failed conversion leaves no PPM behind either.
    std::filesystem::remove(ppm);
    if (result.status != ExitStatus{true, 0, 0})
        throw std::runtime_error("convert to " + path.string() + " failed: " + result.status.Describe() +
                                 ": " + result.err);
}

} // namespace harness
