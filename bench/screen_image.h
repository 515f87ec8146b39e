#pragma once

#include "pixel_grid.h"

#include <cstdint>

namespace bench {

// A picture of the screen (or of a face) as 0xRRGGBB values.
using ScreenImage = harness::PixelGrid<std::uint32_t>;

constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

} // namespace bench
