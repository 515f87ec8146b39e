/*
 * Paints the symbol pixel by pixel: sample points are counted for disc and cross, the counts
 * become blend weights, and the blended colours go row by row, from the top left, into an opaque
 * bitmap. As the background is mixed in here, a symbol suits only the colour it was made for.
 */
#include "controls/error_symbol.h"

#include "paint/made_bitmaps.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace toolkit {

namespace {

constexpr TColor kDisc{232, 17, 35};
constexpr int kSamples = 4; // a side, per pixel

struct Coverage {
    int disc = 0;  // of kSamples * kSamples
    int cross = 0; // of those on the disc
};

// The samples sit inside the pixel, at 0.125, 0.375, 0.625 and 0.875 along each side, and are
// measured from the symbol's centre.
Coverage CoverageAt(int x, int y) {
    const double centre = kErrorSymbolSize / 2.0;
    const double radius = centre - 0.5;
    const double arm = radius * 0.42;
    const double halfStroke = 1.6 * std::sqrt(2.0);
    Coverage coverage;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const double px = x + (sx + 0.5) / kSamples - centre;
            const double py = y + (sy + 0.5) / kSamples - centre;
            if (px * px + py * py > radius * radius)
                continue;
            ++coverage.disc;
            const bool onArm = std::abs(px) <= arm && std::abs(py) <= arm;
            // |px - py| is √2 times the distance to the diagonal, hence the √2 in halfStroke: each
            // stroke reaches 1.6 pixels to either side.
            const bool onStroke = std::abs(px - py) <= halfStroke || std::abs(px + py) <= halfStroke;
            if (onArm && onStroke)
                ++coverage.cross;
        }
    }
    return coverage;
}

// `weightOfB` must not exceed `whole`, or the unsigned subtraction wraps.
unsigned Mix(unsigned a, unsigned b, unsigned weightOfB, unsigned whole) {
    return (a * (whole - weightOfB) + b * weightOfB) / whole;
}

std::uint8_t Channel(std::uint8_t disc, std::uint8_t background, unsigned white, unsigned alpha) {
    return static_cast<std::uint8_t>(Mix(Mix(disc, 255, white, 255), background, 255 - alpha, 255));
}

} // namespace

std::shared_ptr<const TBitmap> MakeErrorSymbol(TColor background) {
    std::vector<TColor> colors;
    colors.reserve(kErrorSymbolSize * kErrorSymbolSize);
    for (int y = 0; y < kErrorSymbolSize; ++y) {
        for (int x = 0; x < kErrorSymbolSize; ++x) {
            const Coverage coverage = CoverageAt(x, y);
            // White is a share of the disc's samples, not of the pixel's, since alpha already
            // accounts for the rest. With 8 of 16 samples on the disc and none on the cross, alpha
            // is 127, and red 232 over a background of 240 gives 236.
            const auto white =
                static_cast<unsigned>(coverage.disc == 0 ? 0 : coverage.cross * 255 / coverage.disc);
            const auto alpha = static_cast<unsigned>(coverage.disc * 255 / (kSamples * kSamples));
            colors.push_back({Channel(kDisc.R, background.R, white, alpha),
                              Channel(kDisc.G, background.G, white, alpha),
                              Channel(kDisc.B, background.B, white, alpha)});
        }
    }
    return BitmapOfColors(kErrorSymbolSize, kErrorSymbolSize, colors, "Fehlersymbol");
}

} // namespace toolkit
