#include "platform/wayland/wayland_strip_layout.h"

#include <algorithm>
#include <numeric>

namespace toolkit::wayland {

namespace {

// Rows padded to whole multiples of this many bytes: few rows then fill whole pages.
constexpr int kPitchAlignment = 256;

std::size_t RoundUp(std::size_t value, std::size_t to) {
    return (value + to - 1) / to * to;
}

} // namespace

StripLayout LayOutStrips(int width, int height, std::uint32_t scale120, int rowsWanted, std::size_t pageSize,
                         bool single) {
    StripLayout layout;
    layout.pitch =
        static_cast<int>(RoundUp(static_cast<std::size_t>(std::max(width, 1)) * 4, kPitchAlignment));
    height = std::max(height, 1);
    // A logical unit of `unitRows` pixel rows starts on a whole pixel every `unit` units.
    const std::uint32_t scale = std::max<std::uint32_t>(scale120, 1);
    const std::uint32_t common = std::gcd(scale, 120u);
    const std::size_t unitRows = scale / common;
    const auto pitch = static_cast<std::size_t>(layout.pitch);
    const std::size_t pageRows = pageSize / std::gcd(pitch, pageSize);
    const std::size_t step = std::lcm(unitRows, pageRows);
    const std::size_t rows =
        single
            ? static_cast<std::size_t>(height)
            : std::max<std::size_t>(step, RoundUp(static_cast<std::size_t>(std::max(rowsWanted, 1)), step));
    for (std::size_t top = 0; top < static_cast<std::size_t>(height); top += rows)
        layout.tops.push_back(static_cast<int>(top));
    layout.tops.push_back(height);
    const std::size_t tallest = std::min(rows, static_cast<std::size_t>(height));
    layout.stripBytes = RoundUp(tallest * pitch, pageSize);
    return layout;
}

} // namespace toolkit::wayland
