#pragma once

#include "picture.h"

#include <optional>
#include <vector>

namespace bench {

struct Point {
    int x = 0;
    int y = 0;
};

// Finds the face on the screen by its colours: every pixel that is not the face's transparent colour
// (its bottom-left pixel) must be there, drawn 1:1; a scaled copy (the ball) does not count.
class FaceFinder {
public:
    // A face partly covered, by the mouse pointer say, still counts while at most this share differs.
    static constexpr double kAllowedMismatch = 0.1;

    explicit FaceFinder(const harness::Picture& face);

    // The top-left corner of a face on the screen (the first one met, scanning from the top).
    std::optional<Point> Find(const harness::Picture& screen) const;
    // Whether the face is drawn with its top-left corner at `topLeft`.
    bool ShownAt(const harness::Picture& screen, Point topLeft) const;

private:
    struct Dot {
        int x;
        int y;
        harness::Rgb rgb;
    };
    bool MatchesAt(const harness::Picture& screen, int left, int top) const;

    int width_;
    int height_;
    std::vector<Dot> dots_;
    // One rare colour in each quarter of the face: a cover over one quarter hides one anchor only.
    std::vector<Dot> anchors_;
};

// The two faces: the normal one to find and press, the hit one to see the press land.
struct Faces {
    FaceFinder normal;
    FaceFinder hit;
};

} // namespace bench
