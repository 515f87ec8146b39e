/*
 * Builds a PNG in memory without compressing anything. EncodePng lays out the scanlines,
 * StoredZlibStream wraps them as a zlib stream, and WriteChunk frames each part. Two checksums are
 * at work: Crc32 guards every chunk, while Adler32 covers the raw scanlines as they were before
 * being cut into blocks.
 */
#include "png_writer.h"

#include "byte_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace faces {

namespace {

// The length counts the data alone, but the checksum covers type and data, which is why the two
// are joined first.
void WriteChunk(ByteWriter& out, std::string_view type, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.U32Be(static_cast<std::uint32_t>(data.size()));
    out.Append(typed);
    out.U32Be(Crc32(typed));
}

std::vector<std::uint8_t> StoredZlibStream(std::span<const std::uint8_t> data) {
    constexpr std::size_t max_block = 65535;
    ByteWriter out;
    out.U8(0x78); // deflate, 32 KiB window
    out.U8(0x01); // no preset dictionary, header check bits
    std::size_t position = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // needs. 70000 bytes become blocks of 65535 and 4465.
    do {
        const std::size_t length = std::min(max_block, data.size() - position);
        const bool last = position + length == data.size();
        // Bit 0 marks the last block; the two zero bits above it select a stored block.
        out.U8(last ? 1 : 0);
        out.U16Le(static_cast<std::uint16_t>(length));
        // The length is repeated with its bits inverted as a check: 65535 is followed by 0.
        out.U16Le(static_cast<std::uint16_t>(~length & 0xFFFFu));
        out.Append(data.subspan(position, length));
        position += length;
    } while (position < data.size());
    out.U32Be(Adler32(data));
    return out.Bytes();
}

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> data) {
    // Built on the first call and then kept. Each entry holds the result of eight single-bit
    // steps, so the loop below can take a whole byte at a time.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : data) {
        crc = table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Reducing at every step keeps both sums below 65521, so each fits its half of the result. The
// single byte 5 gives a = 6 and b = 6, hence 0x00060006; empty input gives 1.
std::uint32_t Adler32(std::span<const std::uint8_t> data) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    ByteWriter header;
    header.U32Be(static_cast<std::uint32_t>(image.width));
    header.U32Be(static_cast<std::uint32_t>(image.height));
    header.U8(8); // bits per channel
    header.U8(6); // RGBA
    // Compression method, filter method and interlacing, in that order; the last zero means not
    // interlaced.
    header.U8(0);
    header.U8(0);
    header.U8(0);

    // Each row is preceded by its own filter byte, so a 16 x 16 image takes 16 * 65 = 1040 bytes.
    std::vector<std::uint8_t> scanlines;
    scanlines.reserve(static_cast<std::size_t>(image.height * (1 + image.width * 4)));
    for (int y = 0; y < image.height; ++y) {
        scanlines.push_back(0); // filter: none
        for (int x = 0; x < image.width; ++x) {
            const Rgba8 pixel = image.At(x, y);
            scanlines.insert(scanlines.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
    }

    ByteWriter out;
    out.Append(std::array<std::uint8_t, 8>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    WriteChunk(out, "IHDR", header.Bytes());
    WriteChunk(out, "IDAT", StoredZlibStream(scanlines));
    WriteChunk(out, "IEND", {});
    return out.Bytes();
}

} // namespace faces
