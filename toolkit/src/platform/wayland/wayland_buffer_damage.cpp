#include "platform/wayland/wayland_buffer_damage.h"

#include <utility>

namespace toolkit::wayland {

namespace {

// Past this many rectangles one bounding box costs less to copy than the list costs to walk.
constexpr std::size_t kMostStaleRects = 16;

} // namespace

void BufferDamage::Reset(const TRect& whole) {
    for (auto& stale : stale_)
        stale.assign(1, whole);
}

void BufferDamage::Changed(const TRect& rect) {
    if (rect.IsEmpty())
        return;
    for (auto& stale : stale_) {
        stale.push_back(rect);
        if (stale.size() > kMostStaleRects) {
            TRect all = stale.front();
            for (const TRect& each : stale)
                all = all.Union(each);
            stale.assign(1, all);
        }
    }
}

void BufferDamage::Lost(std::size_t buffer, const TRect& whole) {
    stale_.at(buffer).assign(1, whole);
}

std::vector<TRect> BufferDamage::TakeStale(std::size_t buffer) {
    return std::exchange(stale_.at(buffer), {});
}

} // namespace toolkit::wayland
