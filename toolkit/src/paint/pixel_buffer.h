#pragma once

#include "toolkit/color.h"

#include <cstddef>
#include <cstdint>

namespace toolkit {

// Memory a picture is painted into, as whoever shows the picture hands it over (a window system's
// framebuffer, shared memory of a compositor): rows of 32-bit pixels 0xAARRGGBB in the machine's byte
// order, `pitch` bytes apart, 4-byte aligned. What the canvas paints is opaque.
struct PixelBuffer {
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;

    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::byte*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pitch);
    }
    TColor At(int x, int y) const {
        const std::uint32_t pixel = Row(y)[x];
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    }
};

inline constexpr std::uint32_t kOpaque = 0xFF000000u;

inline std::uint32_t OpaquePixel(TColor color) {
    return kOpaque | std::uint32_t{color.R} << 16 | std::uint32_t{color.G} << 8 | color.B;
}

} // namespace toolkit
