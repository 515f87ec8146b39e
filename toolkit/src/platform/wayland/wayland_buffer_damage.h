#pragma once

#include "toolkit/geometry.h"

#include <cstddef>
#include <vector>

namespace toolkit::wayland {

// What each of a window's buffers lacks of the picture: every change is recorded for every buffer,
// since a buffer shown later must catch up on all that changed while another one was on the screen.
class BufferDamage {
public:
    explicit BufferDamage(std::size_t buffers) : stale_(buffers) {}

    // A new picture size: every buffer lacks all of it.
    void Reset(const TRect& whole);
    void Changed(const TRect& rect);
    // The buffer's pixels are gone: it lacks all of the picture.
    void Lost(std::size_t buffer, const TRect& whole);
    // What the buffer must take from the picture before it is shown; it then lacks nothing.
    std::vector<TRect> TakeStale(std::size_t buffer);
    std::size_t Buffers() const { return stale_.size(); }

private:
    std::vector<std::vector<TRect>> stale_;
};

} // namespace toolkit::wayland
