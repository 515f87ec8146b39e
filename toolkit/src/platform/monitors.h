#pragma once

#include "toolkit/geometry.h"

#include <cstddef>
#include <optional>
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

// What the video driver reports; SDL lists the primary output first. One 0 × 0 monitor when there is
// no video driver, so callers need not check.
DesktopMonitors Monitors();

// What the window system reports once a watch keeps it current (monitor_changes.h), in place of the
// video driver's list; nullopt: the driver's again.
void SetWatchedMonitors(std::optional<DesktopMonitors> monitors);

// Replaces what the video driver reports until called with nullopt, so that placement on several
// monitors can be tried where the driver has one.
void SetMonitorsForTesting(std::optional<DesktopMonitors> monitors);

} // namespace toolkit
