#include "bmp_writer.h"

#include "byte_writer.h"

namespace faces {

std::vector<std::uint8_t> encode_bmp24(const Image& image) {
    constexpr std::uint32_t file_header_size = 14;
    constexpr std::uint32_t info_header_size = 40;
    const auto row_size = static_cast<std::uint32_t>((image.width * 3 + 3) / 4 * 4);
    const std::uint32_t pixel_data_size = row_size * static_cast<std::uint32_t>(image.height);
    const std::uint32_t pixel_offset = file_header_size + info_header_size;

    ByteWriter out;
    out.u8('B');
    out.u8('M');
    out.u32_le(pixel_offset + pixel_data_size);
    out.u32_le(0);
    out.u32_le(pixel_offset);

    out.u32_le(info_header_size);
    out.i32_le(image.width);
    out.i32_le(image.height); // positive height: bottom-up rows
    out.u16_le(1);
    out.u16_le(24);
    out.u32_le(0); // BI_RGB
    out.u32_le(pixel_data_size);
    out.i32_le(2835); // 72 dpi
    out.i32_le(2835);
    out.u32_le(0);
    out.u32_le(0);

    const auto padding = row_size - static_cast<std::uint32_t>(image.width * 3);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba8 pixel = image.at(x, y);
            out.u8(pixel.b);
            out.u8(pixel.g);
            out.u8(pixel.r);
        }
        out.zeros(padding);
    }
    return out.bytes();
}

} // namespace faces
