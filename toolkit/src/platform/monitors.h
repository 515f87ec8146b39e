#pragma once

#include "toolkit/geometry.h"

#include <cstddef>
#include <vector>

namespace toolkit {

// The desktop's monitors in the window system's own coordinates, where the primary monitor need not
// lie at the origin (a laptop with an external screen to its left).
struct DesktopMonitors {
    std::vector<TRect> bounds;
    std::size_t primary = 0;
    // What panels leave of each monitor, as the window manager tells; where missing, all of it.
    std::vector<TRect> workAreas{};

    const TRect& Primary() const { return bounds.at(primary); }
    TRect WorkArea(std::size_t index) const {
        return index < workAreas.size() ? workAreas[index].Intersection(bounds.at(index)) : bounds.at(index);
    }
};

// What the platform reports; one 0 × 0 monitor before the platform is open, so callers need not check.
DesktopMonitors Monitors();

} // namespace toolkit
