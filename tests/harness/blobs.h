#pragma once

#include "picture.h"

#include <vector>

namespace harness {

struct Blob {
    Rect box;
    int pixel_count = 0;
};

// The 8-connected regions of pixels inside `area` that pass `test`, largest first.
std::vector<Blob> FindBlobs(const Picture& picture, const Rect& area, const PixelTest& test);
inline std::vector<Blob> FindBlobs(const Picture& picture, const PixelTest& test) {
    return FindBlobs(picture, picture.Bounds(), test);
}

} // namespace harness
