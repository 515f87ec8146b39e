/*
 * Decodes a BMP image held in memory into a picture. The header fields are read byte by byte and
 * checked first, then the size of the pixel data is checked against the file, so the copying loop
 * can index without further tests.
 */
#include "bmp_file.h"

#include "child_process.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace harness {
namespace {

// Builds the value from the lowest byte up, whatever the host's byte order: 36 01 00 00 in
// hexadecimal gives 0x136, or 310. The result holds 32 bits, so `bytes` must not exceed 4. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher ones.
std::uint32_t LittleEndian(const std::string& data, std::size_t offset, std::size_t bytes) {
    if (offset + bytes > data.size())
        throw std::runtime_error("BMP header ends early");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return value;
}

} // namespace

Picture ReadBmp(const std::filesystem::path& path) {
    const std::string data = ReadTextFile(path);
    // The 14-byte file header and the 40-byte information header together take 54 bytes.
    if (data.size() < 54 || data.compare(0, 2, "BM") != 0)
        throw std::runtime_error(path.string() + " is not a BMP file");
    const std::uint32_t pixel_offset = LittleEndian(data, 10, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(data, 18, 4));
    // The sign carries the row order: a positive height means that the bottom row is stored first,
    // a negative one the top row.
    const auto signed_height = static_cast<std::int32_t>(LittleEndian(data, 22, 4));
    const std::uint32_t bits = LittleEndian(data, 28, 2);
    const std::uint32_t compression = LittleEndian(data, 30, 4);
    if (bits != 24 || compression != 0 || width <= 0 || signed_height == 0)
        throw std::runtime_error(path.string() + ": only uncompressed 24-bit BMPs are read, got " +
                                 std::to_string(bits) + " bits, compression " + std::to_string(compression));
    const bool bottom_up = signed_height > 0;
    const int height = bottom_up ? signed_height : -signed_height;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (pixel_offset + row_bytes * static_cast<std::size_t>(height) > data.size())
        throw std::runtime_error(path.string() + ": pixel data ends early");

    Picture picture(width, height);
    for (int row = 0; row < height; ++row) {
        const std::size_t start = pixel_offset + row_bytes * static_cast<std::size_t>(row);
        // In a bottom-up file of height 10, stored row 0 is picture row 9.
        const int y = bottom_up ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const std::size_t p = start + static_cast<std::size_t>(x) * 3;
            // The file stores blue, green, red, so the bytes are taken in reverse.
            picture.Set(x, y,
                        {static_cast<std::uint8_t>(data[p + 2]), static_cast<std::uint8_t>(data[p + 1]),
                         static_cast<std::uint8_t>(data[p])});
        }
    }
    return picture;
}

} // namespace harness
