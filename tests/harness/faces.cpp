/*
 * Finds the game's target and ball in a screenshot from the colours and shapes of the two face
 * pictures. The constructor turns the pictures' colours into a lookup table, which selects the
 * screen pixels that are joined into blobs. The size of a blob then tells target from ball. For
 * the target, the blob gives only a rough place, which a pixel by pixel comparison with both
 * pictures corrects and which also decides the kind of face.
 */
#include "faces.h"

#include "bmp_file.h"
#include "pluffel_layout.h"

#include <stdexcept>

namespace harness {
namespace {

// Face colours are looked up in cells of 4 x 4 x 4 RGB values, widened by one cell, so scaled-down
// (blended) face pixels still count as face pixels.
constexpr int kCellBits = 2;
// 256 >> 2 gives 64 cells for a channel, so the table has 64 * 64 * 64 entries.
constexpr int kCellsPerChannel = 256 >> kCellBits;
// The face's dark outline and the hit nose's black centre look like the background; leaving
// them out keeps the background out of the blobs, the face's blue body keeps each face one blob.
constexpr int kDarkest = 60;

// Takes cell numbers from 0 to 63, not colour values. Cell (1, 2, 3) is at (1 * 64 + 2) * 64 + 3 =
// 4227.
std::size_t Cell(int r, int g, int b) {
    return (static_cast<std::size_t>(r) * kCellsPerChannel + static_cast<std::size_t>(g)) * kCellsPerChannel +
           static_cast<std::size_t>(b);
}

// Both ends belong to the range.
bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

const char* ToString(FaceKind kind) {
    switch (kind) {
    case FaceKind::normal:
        return "normal face";
    case FaceKind::hit:
        return "hit face";
    case FaceKind::unclear:
        break;
    }
    return "unclear face";
}

// Both pictures must have the layout's face size, as a place found on the screen is turned into
// nose and target rectangle with the layout's measures. The opaque box is taken from the normal
// picture alone and serves for both.
FacePictures::FacePictures(const std::filesystem::path& resource_dir)
    : normal_(ReadBmp(resource_dir / "face_normal.bmp")), hit_(ReadBmp(resource_dir / "face_hit.bmp")),
      face_colour_cells_(static_cast<std::size_t>(kCellsPerChannel * kCellsPerChannel * kCellsPerChannel),
                         false) {
    for (const Picture* p : {&normal_, &hit_})
        if (p->Extent() != PluffelLayout::FaceSize())
            throw std::runtime_error("the face pictures are not of the layout's face size");
    const auto opaque = [](Rgb c) { return c != kTransparent; };
    const auto box = normal_.BoundingBox(opaque);
    if (!box)
        throw std::runtime_error("face_normal.bmp is all transparent");
    opaque_box_ = *box;
    for (const Picture* p : {&normal_, &hit_})
        for (int y = 0; y < p->Height(); ++y)
            for (int x = 0; x < p->Width(); ++x) {
                const Rgb c = p->At(x, y);
                // Magenta has two channels at 255, so the darkness test alone would let it into
                // the table.
                if (c == kTransparent || std::max({c.r, c.g, c.b}) < kDarkest)
                    continue;
                const int r = c.r >> kCellBits;
                const int g = c.g >> kCellBits;
                const int b = c.b >> kCellBits;
                // A channel value of 200 is in cell 50 and marks cells 49 to 51, which are the
                // values 196 to 207. The range checks matter at the ends: a cell number of -1 or
                // 64 would mark an unrelated colour or leave the table.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dg = -1; dg <= 1; ++dg)
                        for (int db = -1; db <= 1; ++db)
                            if (Within(r + dr, 0, kCellsPerChannel - 1) &&
                                Within(g + dg, 0, kCellsPerChannel - 1) &&
                                Within(b + db, 0, kCellsPerChannel - 1))
                                face_colour_cells_[Cell(r + dr, g + dg, b + db)] = true;
            }
}

// The darkness test is needed here again although dark pixels were left out of the table: a face
// value of 60 is in cell 15, and the widening also marks cell 14 with the values 56 to 59.
bool FacePictures::FaceLike(Rgb c) const {
    if (std::max({c.r, c.g, c.b}) < kDarkest)
        return false;
    return face_colour_cells_[Cell(c.r >> kCellBits, c.g >> kCellBits, c.b >> kCellBits)];
}

std::vector<Blob> FacePictures::FaceBlobs(const Picture& screen) const {
    return FindBlobs(screen, [this](Rgb c) { return FaceLike(c); });
}

// Opaque pixels that fall outside the screen count as not equal, so a face partly off the screen
// scores lower instead of being read out of bounds. A picture without opaque pixels scores 0.
double FacePictures::Match(const Picture& screen, Point top_left, const Picture& face) const {
    int opaque = 0;
    int equal = 0;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x) {
            const Rgb want = face.At(x, y);
            if (want == kTransparent)
                continue;
            ++opaque;
            const Point p = top_left + Point{x, y};
            if (screen.Bounds().Contains(p) && ColourDistance(screen.At(p), want) <= 8)
                ++equal;
        }
    return opaque == 0 ? 0.0 : double(equal) / opaque;
}

Point TargetSighting::Nose() const {
    return top_left + PluffelLayout::kNose;
}

Rect TargetSighting::Rectangle() const {
    return {top_left.x, top_left.y, PluffelLayout::TargetSize().width, PluffelLayout::TargetSize().height};
}

// The first blob of a fitting size decides the result, even when its kind stays unclear; later
// blobs are not tried. The size may be up to 6 pixels smaller than the opaque box because the dark
// outline is not part of a blob.
std::optional<TargetSighting> FindTarget(const FacePictures& faces, const Picture& screen) {
    const Rect& opaque = faces.OpaqueBox();
    for (const Blob& blob : faces.FaceBlobs(screen)) {
        if (!Within(blob.box.width, opaque.width - 6, opaque.width + 2) ||
            !Within(blob.box.height, opaque.height - 6, opaque.height + 2))
            continue;
        // Goes from the blob's corner back to the picture's corner. With an opaque box starting at
        // (2, 3), a blob at (102, 203) gives (100, 200).
        const Point guess = blob.box.TopLeft() - opaque.TopLeft();
        TargetSighting best{guess, FaceKind::unclear};
        double best_score = 0;
        // The blob's edge can be off by the outline or by blended pixels, so all 49 places up to 3
        // pixels around the guess are compared with both pictures.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const Point p = guess + Point{dx, dy};
                const double normal = faces.Match(screen, p, faces.Normal());
                const double hit = faces.Match(screen, p, faces.Hit());
                // On equal scores the place tried first stays, and the normal face wins over the
                // hit one.
                if (std::max(normal, hit) > best_score) {
                    best_score = std::max(normal, hit);
                    best = {p, normal >= hit ? FaceKind::normal : FaceKind::hit};
                }
            }
        // Below this the ball covers part of the face, or the blob is not a face at all.
        if (best_score < 0.9)
            best.kind = FaceKind::unclear;
        return best;
    }
    return std::nullopt;
}

// Goes by size alone, without comparing pictures, so the rectangle is that of the blob and can be
// a little smaller than the ball.
std::optional<Rect> FindBall(const FacePictures& faces, const Picture& screen) {
    for (const Blob& blob : faces.FaceBlobs(screen))
        if (const Size ball = PluffelLayout::BallSize();
            Within(blob.box.width, ball.width - 6, ball.width + 1) &&
            Within(blob.box.height, ball.height - 6, ball.height + 1))
            return blob.box;
    return std::nullopt;
}

} // namespace harness
