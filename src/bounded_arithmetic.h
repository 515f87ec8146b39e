#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The clocks and the score may grow for as long as a game lasts; they stop at the largest value
// rather than wrap, which keeps every comparison the rules make.
inline std::int32_t SaturatingAdd(std::int32_t value, std::int32_t increment) {
    const std::int64_t sum = std::int64_t{value} + increment;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// The position plus the whole pixels of the speed, towards zero. A ball whose speed has drifted
// beyond any screen stays at the far end of the coordinate range, with its far edge (position plus
// extent) still inside it.
inline int MovedBy(int position, double speed, int extent) {
    const double moved = position + std::trunc(speed);
    const int last = std::numeric_limits<int>::max() - extent;
    if (!(moved < last))
        return last;
    if (!(moved > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(moved);
}
