/*
 * Packs square images into one icon file in memory. EncodeIco first checks the whole list, then
 * writes the directory, then the image bodies in the same order. Each directory entry states its
 * body's size and offset before that body exists, so ImageDataSize must predict exactly the number
 * of bytes WriteImage appends. A change to the layout in one of them needs the matching change in
 * the other.
 */
#include "ico_writer.h"

#include "byte_writer.h"
#include "dib_pixels.h"

#include <stdexcept>

namespace faces {

namespace {

constexpr std::uint32_t directory_header_size = 6;
constexpr std::uint32_t directory_entry_size = 16;
constexpr std::uint32_t info_header_size = 40;

// One bit per pixel, rounded up to whole four-byte groups: width 16 gives 47 / 32 * 4 = 4 bytes,
// width 48 gives 8.
std::uint32_t MaskRowSize(int width) {
    return static_cast<std::uint32_t>((width + 31) / 32 * 4);
}

// A 16 x 16 image takes 40 + 16 * 16 * 4 + 4 * 16 = 1128 bytes.
std::uint32_t ImageDataSize(const Image& image) {
    const auto height = static_cast<std::uint32_t>(image.height);
    return info_header_size + static_cast<std::uint32_t>(image.width) * height * 4 +
           MaskRowSize(image.width) * height;
}

void WriteImage(ByteWriter& out, const Image& image) {
    out.U32Le(info_header_size);
    out.I32Le(image.width);
    out.I32Le(image.height * 2); // colour rows followed by mask rows
    out.U16Le(1);
    out.U16Le(32);
    out.U32Le(0); // BI_RGB
    out.U32Le(ImageDataSize(image) - info_header_size);
    out.Zeros(16);

    WriteDibPixels(out, image, DibChannels::bgra);
    // Readers that ignore alpha fall back to the mask, so it marks the fully transparent pixels.
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(MaskRowSize(image.width), 0);
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y).a == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        out.Append(row);
    }
}

} // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<Image>& images) {
    for (const Image& image : images) {
        if (image.width != image.height || image.width < 1 || image.width > 256) {
            throw std::invalid_argument("icon images must be square and 1 to 256 pixels wide");
        }
    }
    ByteWriter out;
    out.U16Le(0);
    out.U16Le(1); // icon, not cursor
    out.U16Le(static_cast<std::uint16_t>(images.size()));

    // Bodies start right behind the directory, so with two images the first one begins at 6 + 2 *
    // 16 = 38.
    auto offset = directory_header_size + directory_entry_size * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        out.U8(static_cast<std::uint8_t>(image.width % 256)); // 0 means 256
        out.U8(static_cast<std::uint8_t>(image.height % 256));
        out.U8(0); // no palette
        out.U8(0);
        out.U16Le(1);
        out.U16Le(32);
        out.U32Le(ImageDataSize(image));
        out.U32Le(offset);
        offset += ImageDataSize(image);
    }
    for (const Image& image : images) {
        WriteImage(out, image);
    }
    return out.Bytes();
}

} // namespace faces
