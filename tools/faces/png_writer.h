#pragma once

#include "raster.h"

#include <cstdint>
#include <span>
#include <vector>

namespace faces {

// 8-bit RGBA PNG. The image data goes into stored (uncompressed) deflate blocks: the files stay
// byte-for-byte the same on every machine and no compression library is needed.
std::vector<std::uint8_t> EncodePng(const Image& image);

std::uint32_t Crc32(std::span<const std::uint8_t> data);
std::uint32_t Adler32(std::span<const std::uint8_t> data);

} // namespace faces
