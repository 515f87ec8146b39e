#pragma once

#include "raster.h"

#include <cstdint>
#include <vector>

namespace faces {

// Uncompressed 24-bit Windows BMP, bottom row first; the alpha channel is dropped.
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

} // namespace faces
