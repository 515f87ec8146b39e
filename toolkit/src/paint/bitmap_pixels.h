#pragma once

#include "toolkit/picture.h"

#include <cstdint>

struct SDL_Surface;

namespace toolkit {

// What a bitmap holds: pixels in the window surfaces' format, and a copy that leaves out the
// transparent colour, made when first needed.
class BitmapPixels {
public:
    explicit BitmapPixels(SDL_Surface* pixels);
    ~BitmapPixels();
    BitmapPixels(const BitmapPixels&) = delete;
    BitmapPixels& operator=(const BitmapPixels&) = delete;

    // The bitmap that owns these pixels from now on.
    static std::shared_ptr<const TBitmap> ToBitmap(std::unique_ptr<BitmapPixels> pixels);
    static const BitmapPixels& Of(const TBitmap& bitmap) { return *bitmap.pixels_; }

    SDL_Surface* Opaque() const { return surface; }
    SDL_Surface* Keyed() const;

    SDL_Surface* surface;
    // The transparent colour as a pixel value: the bottom-left pixel's, or for a scaled copy its source's.
    std::uint32_t key = 0;
    mutable SDL_Surface* keyed = nullptr;
};

// Takes ownership of the surface; converts it to the window surfaces' format.
std::shared_ptr<const TBitmap> MakeBitmap(SDL_Surface* surface, std::string_view what);

} // namespace toolkit
