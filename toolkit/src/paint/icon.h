#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit {

struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> argb; // rows top first, alpha in the top byte
};

// The 32 x 32 image of an ICO file, or its largest one. Throws EInvalidGraphic when it is damaged.
IconImage ReadIcon(std::span<const std::byte> ico);

// The program icon from the resource "MAINICON", or nothing when the program has none.
std::optional<IconImage> ProgramIcon();

} // namespace toolkit
