/*
 * Looks for an unscaled picture of a face in a screen capture. The constructor keeps the visible
 * pixels as dots_ and picks a few of them as anchors_. Find compares each screen pixel with the
 * anchors' colours and runs the costly MatchesAt only where one agrees, while ShownAt tests a
 * single known place.
 */
#include "face_finder.h"

#include <cstdint>
#include <map>
#include <stdexcept>

namespace bench {

namespace {

std::uint32_t Packed(harness::Rgb colour) {
    // One number per colour, to serve as the map key: 255, 128, 0 becomes 0xFF8000.
    return std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
}

} // namespace

FaceFinder::FaceFinder(const harness::Picture& face) : width_(face.Width()), height_(face.Height()) {
    const harness::Rgb transparent = face.At(0, face.Height() - 1);
    std::map<std::uint32_t, int> uses;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x)
            if (face.At(x, y) != transparent) {
                dots_.push_back({x, y, face.At(x, y)});
                ++uses[Packed(face.At(x, y))];
            }
    if (dots_.empty())
        throw std::runtime_error("the face has no visible pixel");
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Dot* rarest = nullptr;
        for (const Dot& dot : dots_) {
            // Quarters 0 and 1 are the top left and right, 2 and 3 the bottom left and right.
            const bool inQuarter =
                (dot.x >= width_ / 2) == (quarter % 2 == 1) && (dot.y >= height_ / 2) == (quarter >= 2);
            // Black and white are everywhere on the screen; a rare colour makes few candidates.
            if (inQuarter && dot.rgb != harness::kBlack && dot.rgb != harness::kWhite &&
                (!rarest || uses[Packed(dot.rgb)] < uses[Packed(rarest->rgb)]))
                rarest = &dot;
        }
        if (rarest)
            anchors_.push_back(*rarest);
    }
    // A face with only black and white pixels still needs one anchor, or Find could never match.
    if (anchors_.empty())
        anchors_.push_back(dots_.front());
}

std::optional<Point> FaceFinder::Find(const harness::Picture& screen) const {
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            const harness::Rgb rgb = screen.At(x, y);
            for (const Dot& anchor : anchors_) {
                // An anchor at (5, 8) in the face, met at (105, 58) on the screen, puts the corner
                // at (100, 50).
                const int left = x - anchor.x;
                const int top = y - anchor.y;
                if (rgb == anchor.rgb && left >= 0 && top >= 0 && left + width_ <= screen.Width() &&
                    top + height_ <= screen.Height() && MatchesAt(screen, left, top))
                    return Point{left, top};
            }
        }
    return std::nullopt;
}

bool FaceFinder::ShownAt(const harness::Picture& screen, Point topLeft) const {
    return topLeft.x >= 0 && topLeft.y >= 0 && topLeft.x + width_ <= screen.Width() &&
           topLeft.y + height_ <= screen.Height() && MatchesAt(screen, topLeft.x, topLeft.y);
}

// Callers must first check that the whole face fits on the screen at this place.
bool FaceFinder::MatchesAt(const harness::Picture& screen, int left, int top) const {
    // Rounded down: of 250 dots 25 may differ and the 26th ends the search; below 10 dots none
    // may.
    const auto allowed = static_cast<std::size_t>(kAllowedMismatch * static_cast<double>(dots_.size()));
    std::size_t mismatches = 0;
    for (const Dot& dot : dots_)
        if (screen.At(left + dot.x, top + dot.y) != dot.rgb && ++mismatches > allowed)
            return false;
    return true;
}

} // namespace bench
