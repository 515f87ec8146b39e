#pragma once

#include <cstddef>
#include <vector>

namespace harness {

// One value a pixel, row after row from the top.
template <typename Pixel> struct PixelGrid {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    const Pixel& At(int x, int y) const { return pixels[Index(x, y)]; }
    Pixel& At(int x, int y) { return pixels[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

} // namespace harness
