/*
 * Writes each pixel as blue, green, red and, for bgra, alpha, and fills each row with zero bytes.
 */
#include "dib_pixels.h"

namespace faces {

void WriteDibPixels(ByteWriter& out, const Image& image, DibChannels channels) {
    const int pixel_size = channels == DibChannels::bgra ? 4 : 3;
    // The outer remainder turns 4 into 0 for rows that already fit: 12 bytes need none, 15 need
    // one.
    const auto padding = static_cast<std::size_t>((4 - image.width * pixel_size % 4) % 4);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba8 pixel = image.At(x, y);
            out.U8(pixel.b);
            out.U8(pixel.g);
            out.U8(pixel.r);
            if (channels == DibChannels::bgra)
                out.U8(pixel.a);
        }
        out.Zeros(padding);
    }
}

} // namespace faces
