#pragma once

#include "toolkit/picture.h"

#include <cstdint>

struct SDL_Surface;

namespace toolkit {

// Pixels in the window surfaces' format, and a copy that leaves out the transparent colour, made when
// first needed.
struct TBitmap::Impl {
    explicit Impl(SDL_Surface* pixels);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    SDL_Surface* Opaque() const { return surface; }
    SDL_Surface* Keyed() const;

    SDL_Surface* surface;
    // The transparent colour as a pixel value: the bottom-left pixel's, or for a scaled copy its source's.
    std::uint32_t key = 0;
    mutable SDL_Surface* keyed = nullptr;
};

// A copy scaled to the size by averaging; with keepTransparent, transparent pixels are left out of
// the averages, so the transparent colour never blends into the picture's edge.
std::shared_ptr<const TBitmap> ScaleBitmap(const TBitmap& source, int width, int height,
                                           bool keepTransparent);

// Takes ownership of the surface; converts it to the window surfaces' format.
std::shared_ptr<const TBitmap> MakeBitmap(SDL_Surface* surface, std::string_view what);

} // namespace toolkit
