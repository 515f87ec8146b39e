#include "ico_writer.h"

#include "byte_writer.h"

#include <stdexcept>

namespace faces {

namespace {

constexpr std::uint32_t directory_header_size = 6;
constexpr std::uint32_t directory_entry_size = 16;
constexpr std::uint32_t info_header_size = 40;

std::uint32_t mask_row_size(int width) {
    return static_cast<std::uint32_t>((width + 31) / 32 * 4);
}

std::uint32_t image_data_size(const Image& image) {
    const auto height = static_cast<std::uint32_t>(image.height);
    return info_header_size + static_cast<std::uint32_t>(image.width) * height * 4 +
           mask_row_size(image.width) * height;
}

void write_image(ByteWriter& out, const Image& image) {
    out.u32_le(info_header_size);
    out.i32_le(image.width);
    out.i32_le(image.height * 2); // colour rows followed by mask rows
    out.u16_le(1);
    out.u16_le(32);
    out.u32_le(0); // BI_RGB
    out.u32_le(image_data_size(image) - info_header_size);
    out.zeros(16);

    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba8 pixel = image.at(x, y);
            out.u8(pixel.b);
            out.u8(pixel.g);
            out.u8(pixel.r);
            out.u8(pixel.a);
        }
    }
    // Readers that ignore alpha fall back to the mask, so it marks the fully transparent pixels.
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(mask_row_size(image.width), 0);
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).a == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        out.append(row);
    }
}

} // namespace

std::vector<std::uint8_t> encode_ico(const std::vector<Image>& images) {
    for (const Image& image : images) {
        if (image.width != image.height || image.width < 1 || image.width > 256) {
            throw std::invalid_argument("icon images must be square and 1 to 256 pixels wide");
        }
    }
    ByteWriter out;
    out.u16_le(0);
    out.u16_le(1); // icon, not cursor
    out.u16_le(static_cast<std::uint16_t>(images.size()));

    auto offset = directory_header_size + directory_entry_size * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        out.u8(static_cast<std::uint8_t>(image.width % 256)); // 0 means 256
        out.u8(static_cast<std::uint8_t>(image.height % 256));
        out.u8(0); // no palette
        out.u8(0);
        out.u16_le(1);
        out.u16_le(32);
        out.u32_le(image_data_size(image));
        out.u32_le(offset);
        offset += image_data_size(image);
    }
    for (const Image& image : images) {
        write_image(out, image);
    }
    return out.bytes();
}

} // namespace faces
