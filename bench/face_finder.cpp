#include "face_finder.h"

#include "bmp_file.h"

#include <map>
#include <stdexcept>

namespace bench {

ScreenImage ReadBmp24(const std::string& path) {
    const harness::Picture picture = harness::ReadBmp(path);
    ScreenImage image{picture.Width(), picture.Height(), {}};
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const harness::Rgb colour = picture.At(x, y);
            image.pixels.push_back(Rgb(colour.r, colour.g, colour.b));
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
