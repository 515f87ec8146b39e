#pragma once

#include "byte_writer.h"
#include "raster.h"

namespace faces {

enum class DibChannels { bgr, bgra };

// The pixels of a device-independent bitmap, as BMP files and icon images hold them: the bottom row
// first, each row padded to a multiple of four bytes.
void WriteDibPixels(ByteWriter& out, const Image& image, DibChannels channels);

} // namespace faces
