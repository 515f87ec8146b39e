#pragma once

#include "picture.h"

#include <vector>

namespace e2e {

struct Blob {
    Rect box;
    int pixel_count = 0;
};

// The 8-connected regions of pixels inside `area` that pass `test`, largest first.
std::vector<Blob> find_blobs(const Picture& picture, const Rect& area, const PixelTest& test);
inline std::vector<Blob> find_blobs(const Picture& picture, const PixelTest& test) {
    return find_blobs(picture, picture.bounds(), test);
}

} // namespace e2e
