/*
 * Builds a BMP in memory: a 14-byte file header, a 40-byte info header, then the rows from
 * WriteDibPixels, whose padding must agree with the sizes computed here.
 */
#include "bmp_writer.h"

#include "byte_writer.h"
#include "dib_pixels.h"

namespace faces {

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    constexpr std::uint32_t file_header_size = 14;
    constexpr std::uint32_t info_header_size = 40;
    // Rounds a row up to a multiple of four bytes: a width of 5 gives 15, then (15 + 3) / 4 * 4 =
    // 16.
    const auto row_size = static_cast<std::uint32_t>((image.width * 3 + 3) / 4 * 4);
    const std::uint32_t pixel_data_size = row_size * static_cast<std::uint32_t>(image.height);
    const std::uint32_t pixel_offset = file_header_size + info_header_size;

    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32Le(pixel_offset + pixel_data_size);
    out.U32Le(0);
    out.U32Le(pixel_offset);

    out.U32Le(info_header_size);
    out.I32Le(image.width);
    out.I32Le(image.height); // positive height: bottom-up rows
    out.U16Le(1);
    out.U16Le(24);
    out.U32Le(0); // BI_RGB
    out.U32Le(pixel_data_size);
    out.I32Le(2835); // 72 dpi
    out.I32Le(2835);
    out.U32Le(0);
    out.U32Le(0);

    WriteDibPixels(out, image, DibChannels::bgr);
    return out.Bytes();
}

} // namespace faces
