#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit::wayland {

// A picture cut into strips of whole rows, each shown by a surface of its own. Every strip starts on
// a page of a buffer with this pitch (so that each strip's pixels can be mapped on their own) and on
// a whole unit of the compositor's logical coordinates (so that it can be placed there).
struct StripLayout {
    int pitch = 0;
    // The rows of the tallest strip times the pitch, rounded up to whole pages.
    std::size_t stripBytes = 0;
    // The first row of each strip, and the picture's height last.
    std::vector<int> tops;

    std::size_t Strips() const { return tops.empty() ? 0 : tops.size() - 1; }
    int Rows(std::size_t strip) const { return tops[strip + 1] - tops[strip]; }
};

// Strips of about `rowsWanted` rows of a picture shown at scale120 / 120 pixels per logical unit;
// `single` keeps the picture in one strip.
StripLayout LayOutStrips(int width, int height, std::uint32_t scale120, int rowsWanted, std::size_t pageSize,
                         bool single);

} // namespace toolkit::wayland
