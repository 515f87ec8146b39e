#pragma once

#include "raster.h"

#include <cstdint>
#include <vector>

namespace faces {

// One ICO file holding every image as a 32-bit BMP with alpha plus a 1-bit AND mask, in the
// order given. Images must be square and at most 256 pixels wide.
std::vector<std::uint8_t> EncodeIco(const std::vector<Image>& images);

} // namespace faces
