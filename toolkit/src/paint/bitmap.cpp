/*
 * Builds bitmaps from BMP bytes, colour arrays or SDL surfaces, reads their pixels and scales them
 * into new ones. Each route ends in a BitmapPixels around a 32-bit kPixelFormat surface, which
 * ToBitmap hands to a shared const TBitmap; the raw pixel helpers rely on that format. The
 * transparent colour is held as a pixel value, read from the surface on construction and replaced
 * only by ScaleBitmap.
 */
#include "paint/bitmap_pixels.h"
#include "paint/made_bitmaps.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <string>
#include <vector>

namespace toolkit {

namespace {

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;

// x and y must lie inside the surface, whose pixels must be four bytes wide. The unused top byte
// is masked off so that pixels compare equal to a key whatever that byte holds.
Uint32 ReadPixel(const SDL_Surface* surface, int x, int y) {
    const auto* row =
        static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
}

void WritePixel(SDL_Surface* surface, int x, int y, Uint32 pixel) {
    auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    SDL_memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &pixel, sizeof pixel);
}

} // namespace

// Takes ownership of the surface, which must be in kPixelFormat and have at least one row, as the
// key is read from the last one straight away.
BitmapPixels::BitmapPixels(SDL_Surface* pixels) : surface(pixels), key(ReadPixel(pixels, 0, pixels->h - 1)) {}

BitmapPixels::~BitmapPixels() {
    SDL_FreeSurface(keyed);
    SDL_FreeSurface(surface);
}

// The copy takes over the key when it is made, so a key changed after the first call would not
// reach it.
SDL_Surface* BitmapPixels::Keyed() const {
    if (!keyed) {
        keyed = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
        if (!keyed)
            throw Exception(std::string("Kein Speicher für ein Bild: ") + SDL_GetError());
        SDL_SetColorKey(keyed, SDL_TRUE, key);
    }
    return keyed;
}

std::shared_ptr<const TBitmap> MakeBitmap(SDL_Surface* surface, std::string_view what) {
    if (!surface)
        throw EInvalidGraphic("Das Bild \"" + std::string(what) + "\" ist ungültig: " + SDL_GetError());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
    // The conversion is a separate copy, so the source is released here whether or not it
    // succeeded.
    SDL_FreeSurface(surface);
    if (!converted || converted->w <= 0 || converted->h <= 0) {
        SDL_FreeSurface(converted);
        throw EInvalidGraphic("Das Bild \"" + std::string(what) + "\" ist leer oder ungültig");
    }
    return BitmapPixels::ToBitmap(std::make_unique<BitmapPixels>(converted));
}

std::shared_ptr<const TBitmap> BitmapOfColors(int width, int height, std::span<const TColor> colors,
                                              std::string_view what) {
    // The product is formed in size_t, where large sides do not overflow an int. A 3 by 2 picture
    // needs exactly six colours, and pixel (1, 1) takes number 4.
    if (width <= 0 || height <= 0 ||
        colors.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw EInvalidGraphic("Das Bild \"" + std::string(what) + "\" ist leer oder ungültig");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!surface)
        throw Exception(std::string("Kein Speicher für ein Bild: ") + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor color = colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)];
            WritePixel(surface, x, y, (Uint32{color.R} << 16) | (Uint32{color.G} << 8) | color.B);
        }
    }
    return BitmapPixels::ToBitmap(std::make_unique<BitmapPixels>(surface));
}

std::shared_ptr<const TBitmap> TBitmap::FromBmp(std::span<const std::byte> data, std::string_view what) {
    if (data.size() > static_cast<std::size_t>(INT32_MAX))
        throw EInvalidGraphic("Das Bild \"" + std::string(what) + "\" ist zu groß");
    SDL_RWops* stream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 has SDL close the stream even if loading fails; a failed load arrives as null, which
    // MakeBitmap reports.
    return MakeBitmap(SDL_LoadBMP_RW(stream, 1), what);
}

std::shared_ptr<const TBitmap> BitmapPixels::ToBitmap(std::unique_ptr<BitmapPixels> pixels) {
    return std::shared_ptr<const TBitmap>(new TBitmap(std::move(pixels)));
}

TBitmap::TBitmap(std::unique_ptr<BitmapPixels> pixels) : pixels_(std::move(pixels)) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return pixels_->surface->w;
}

int TBitmap::Height() const {
    return pixels_->surface->h;
}

TColor TBitmap::Pixel(int x, int y) const {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(ReadPixel(pixels_->surface, x, y), pixels_->surface->format, &r, &g, &b);
    return {r, g, b};
}

TColor TBitmap::TransparentColor() const {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixels_->key, pixels_->surface->format, &r, &g, &b);
    return {r, g, b};
}

// Averages the block of source pixels under each target pixel. Going from 5 columns to 2, the
// blocks are columns 0 to 1 and 2 to 4. When enlarging, a block could come out empty, so the max
// keeps it at least one pixel wide and high, which repeats source pixels.
std::shared_ptr<const TBitmap> ScaleBitmap(const TBitmap& source, int width, int height,
                                           bool keepTransparent) {
    SDL_Surface* from = BitmapPixels::Of(source).surface;
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!to)
        throw Exception(std::string("Kein Speicher für ein Bild: ") + SDL_GetError());
    const Uint32 key = BitmapPixels::Of(source).key;
    for (int y = 0; y < height; ++y) {
        const int y0 = y * from->h / height;
        const int y1 = std::max(y0 + 1, (y + 1) * from->h / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * from->w / width;
            const int x1 = std::max(x0 + 1, (x + 1) * from->w / width);
            unsigned r = 0, g = 0, b = 0, counted = 0, area = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    ++area;
                    const Uint32 pixel = ReadPixel(from, sx, sy);
                    if (keepTransparent && pixel == key)
                        continue;
                    r += (pixel >> 16) & 0xFF;
                    g += (pixel >> 8) & 0xFF;
                    b += pixel & 0xFF;
                    ++counted;
                }
            }
            // With keepTransparent, a block less than half opaque becomes transparent: 4 of 9
            // pixels do not suffice, 2 of 4 do. Without it every pixel counts and this never
            // applies.
            if (counted * 2 < area || counted == 0) {
                WritePixel(to, x, y, key);
                continue;
            }
            Uint32 averaged = ((r / counted) << 16) | ((g / counted) << 8) | (b / counted);
            // A blend that happens to equal the key would turn see-through.
            if (keepTransparent && averaged == key)
                averaged ^= 1;
            WritePixel(to, x, y, averaged);
        }
    }
    auto pixels = std::make_unique<BitmapPixels>(to);
    // The constructor took the copy's own bottom-left pixel, which averaging may have changed; the
    // source's key is the one written above.
    pixels->key = key;
    return BitmapPixels::ToBitmap(std::move(pixels));
}

} // namespace toolkit
