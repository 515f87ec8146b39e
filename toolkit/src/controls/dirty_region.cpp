#include "controls/dirty_region.h"

#include <utility>

namespace toolkit {

void DirtyRegion::Add(const TRect& added) {
    if (added.IsEmpty())
        return;
    TRect rect = added;
    // A merged rectangle may reach others that the added one missed: look again until none overlaps.
    for (auto existing = rects_.begin(); existing != rects_.end();) {
        if (existing->Intersects(rect)) {
            rect = rect.Union(*existing);
            rects_.erase(existing);
            existing = rects_.begin();
        } else {
            ++existing;
        }
    }
    rects_.push_back(rect);
    if (rects_.size() > kMostRects) {
        TRect all;
        for (const TRect& each : rects_)
            all = all.Union(each);
        rects_.assign(1, all);
    }
}

std::vector<TRect> DirtyRegion::Take() {
    return std::exchange(rects_, {});
}

} // namespace toolkit
