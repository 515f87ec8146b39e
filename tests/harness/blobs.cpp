/*
 * Finds connected groups of matching pixels with a flood fill on an explicit stack, which keeps
 * large regions from exhausting the call stack. The test runs once per pixel of the clipped area
 * to fill a map, and the fill then works on that map alone, erasing pixels as it reaches them.
 * Boxes are returned in picture coordinates, not relative to the area.
 */
#include "blobs.h"

#include <algorithm>

namespace harness {

std::vector<Blob> FindBlobs(const Picture& picture, const Rect& area, const PixelTest& test) {
    const Rect clipped = area.Intersection(picture.Bounds());
    const auto w = static_cast<std::size_t>(clipped.width);
    const auto h = static_cast<std::size_t>(clipped.height);
    std::vector<char> member(w * h, 0);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            member[y * w + x] =
                test(picture.At(clipped.x + static_cast<int>(x), clipped.y + static_cast<int>(y)));

    std::vector<Blob> blobs;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < member.size(); ++start) {
        if (member[start] == 0)
            continue;
        // Pixels are cleared when pushed, not when popped, so none is stacked or counted twice.
        member[start] = 0;
        stack.push_back(start);
        // The minimums start past the last column and row and the maximums at 0, so the first
        // pixel popped sets all four.
        std::size_t left = w;
        std::size_t top = h;
        std::size_t right = 0;
        std::size_t bottom = 0;
        int count = 0;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            // Undoes y * w + x: with a width of 10, index 23 is column 3, row 2.
            const std::size_t x = i % w;
            const std::size_t y = i / w;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // The ranges are cut at the edges, because y - 1 would wrap around at 0 in unsigned
            // arithmetic and x + 1 could run into the next row. The centre pixel is visited too,
            // but is already cleared.
            for (std::size_t ny = (y == 0 ? 0 : y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                for (std::size_t nx = (x == 0 ? 0 : x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                    if (member[ny * w + nx] != 0) {
                        member[ny * w + nx] = 0;
                        stack.push_back(ny * w + nx);
                    }
        }
        // Both extremes are inside the region, hence the + 1: columns 3 to 5 give a width of 3.
        blobs.push_back({Rect{clipped.x + static_cast<int>(left), clipped.y + static_cast<int>(top),
                              static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1)},
                         count});
    }
    // Regions of equal size keep the scan order of their first pixels, top to bottom, then left to
    // right, so results are repeatable.
    std::stable_sort(blobs.begin(), blobs.end(),
                     [](const Blob& a, const Blob& b) { return a.pixel_count > b.pixel_count; });
    return blobs;
}

} // namespace harness
