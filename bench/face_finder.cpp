#include "face_finder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace bench {

namespace {

template <typename T> T LittleEndianAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    if (at + sizeof(T) > bytes.size())
        throw std::runtime_error("truncated BMP file");
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t{bytes[at + i]} << (8 * i);
    return static_cast<T>(value);
}

} // namespace

ScreenImage ReadBmp24(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        throw std::runtime_error(path + " is no BMP file");
    const auto dataOffset = LittleEndianAt<std::uint32_t>(bytes, 10);
    const auto width = LittleEndianAt<std::int32_t>(bytes, 18);
    const auto height = LittleEndianAt<std::int32_t>(bytes, 22);
    const auto bitsPerPixel = LittleEndianAt<std::uint16_t>(bytes, 28);
    const auto compression = LittleEndianAt<std::uint32_t>(bytes, 30);
    if (bitsPerPixel != 24 || compression != 0 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw std::runtime_error(path + " is no plain 24-bit bottom-up BMP file");
    const auto rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    ScreenImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        const std::size_t row = dataOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            if (at + 3 > bytes.size())
                throw std::runtime_error("truncated BMP file " + path);
            image.pixels.push_back(Rgb(bytes[at + 2], bytes[at + 1], bytes[at]));
        }
    }
    return image;
}

FaceFinder::FaceFinder(const ScreenImage& face) : width_(face.width), height_(face.height) {
    const std::uint32_t transparent = face.At(0, face.height - 1);
    std::map<std::uint32_t, int> uses;
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            if (face.At(x, y) != transparent) {
                dots_.push_back({x, y, face.At(x, y)});
                ++uses[face.At(x, y)];
            }
    if (dots_.empty())
        throw std::runtime_error("the face has no visible pixel");
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Dot* rarest = nullptr;
        for (const Dot& dot : dots_) {
            const bool inQuarter =
                (dot.x >= width_ / 2) == (quarter % 2 == 1) && (dot.y >= height_ / 2) == (quarter >= 2);
            // Black and white are everywhere on the screen; a rare colour makes few candidates.
            if (inQuarter && dot.rgb != 0 && dot.rgb != 0xffffff &&
                (!rarest || uses[dot.rgb] < uses[rarest->rgb]))
                rarest = &dot;
        }
        if (rarest)
            anchors_.push_back(*rarest);
    }
    if (anchors_.empty())
        anchors_.push_back(dots_.front());
}

std::optional<Point> FaceFinder::Find(const ScreenImage& screen) const {
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const std::uint32_t rgb = screen.At(x, y);
            for (const Dot& anchor : anchors_) {
                const int left = x - anchor.x;
                const int top = y - anchor.y;
                if (rgb == anchor.rgb && left >= 0 && top >= 0 && left + width_ <= screen.width &&
                    top + height_ <= screen.height && MatchesAt(screen, left, top))
                    return Point{left, top};
            }
        }
    return std::nullopt;
}

bool FaceFinder::ShownAt(const ScreenImage& screen, Point topLeft) const {
    return topLeft.x >= 0 && topLeft.y >= 0 && topLeft.x + width_ <= screen.width &&
           topLeft.y + height_ <= screen.height && MatchesAt(screen, topLeft.x, topLeft.y);
}

bool FaceFinder::MatchesAt(const ScreenImage& screen, int left, int top) const {
    const auto allowed = static_cast<std::size_t>(kAllowedMismatch * static_cast<double>(dots_.size()));
    std::size_t mismatches = 0;
    for (const Dot& dot : dots_)
        if (screen.At(left + dot.x, top + dot.y) != dot.rgb && ++mismatches > allowed)
            return false;
    return true;
}

} // namespace bench
