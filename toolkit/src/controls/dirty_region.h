#pragma once

#include "toolkit/geometry.h"

#include <cstddef>
#include <vector>

namespace toolkit {

// What of a window must be painted again: rectangles in the order they were first invalidated, none
// overlapping another. Overlapping ones merge; past a handful they collapse into their bounding box.
class DirtyRegion {
public:
    static constexpr std::size_t kMostRects = 16;

    void Add(const TRect& rect);
    bool Empty() const { return rects_.empty(); }
    const std::vector<TRect>& Rects() const { return rects_; }
    // The rectangles, leaving the region empty.
    std::vector<TRect> Take();
    void Clear() { rects_.clear(); }

private:
    std::vector<TRect> rects_;
};

} // namespace toolkit
