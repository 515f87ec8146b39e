#include "controls/error_symbol.h"

#include "paint/bitmap_pixels.h"

#include <SDL.h>
#include <cmath>
#include <cstddef>

namespace toolkit {

namespace {

constexpr TColor kDisc{232, 17, 35};
constexpr int kSamples = 4; // a side, per pixel

struct Coverage {
    int disc = 0;  // of kSamples * kSamples
    int cross = 0; // of those on the disc
};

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
            const bool onStroke = std::abs(px - py) <= halfStroke || std::abs(px + py) <= halfStroke;
            if (onArm && onStroke)
                ++coverage.cross;
        }
    }
    return coverage;
}

Uint32 Mix(Uint32 a, Uint32 b, Uint32 weightOfB, Uint32 whole) {
    return (a * (whole - weightOfB) + b * weightOfB) / whole;
}

} // namespace

std::shared_ptr<const TBitmap> MakeErrorSymbol(TColor background) {
    SDL_Surface* symbol =
        SDL_CreateRGBSurfaceWithFormat(0, kErrorSymbolSize, kErrorSymbolSize, 32, SDL_PIXELFORMAT_RGB888);
    if (!symbol)
        return MakeBitmap(nullptr, "Fehlersymbol");
    for (int y = 0; y < kErrorSymbolSize; ++y) {
        auto* row = static_cast<Uint32*>(symbol->pixels) + static_cast<std::ptrdiff_t>(y) * symbol->pitch / 4;
        for (int x = 0; x < kErrorSymbolSize; ++x) {
            const Coverage coverage = CoverageAt(x, y);
            const auto white =
                static_cast<Uint32>(coverage.disc == 0 ? 0 : coverage.cross * 255 / coverage.disc);
            const auto alpha = static_cast<Uint32>(coverage.disc * 255 / (kSamples * kSamples));
            const Uint32 r = Mix(Mix(kDisc.R, 255, white, 255), background.R, 255 - alpha, 255);
            const Uint32 g = Mix(Mix(kDisc.G, 255, white, 255), background.G, 255 - alpha, 255);
            const Uint32 b = Mix(Mix(kDisc.B, 255, white, 255), background.B, 255 - alpha, 255);
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    return MakeBitmap(symbol, "Fehlersymbol");
}

} // namespace toolkit
