#pragma once

#include "scene.h"

#include <cstdint>
#include <vector>

namespace faces {

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels; // row by row, top row first

    Rgba8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// What a supersampled pixel saw: the mean colour of the samples that hit the scene, and the
// share of samples that did.
struct CoveredPixel {
    Rgb colour;
    double coverage = 0.0;
};

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<CoveredPixel> pixels;
};

// Renders the square scene of side `scene_size` into `size` x `size` pixels with
// `samples_per_axis` squared samples per pixel.
Coverage Render(const Scene& scene, double scene_size, int size, int samples_per_axis);

// Straight (not premultiplied) alpha, as PNG and ICO expect.
Image ToAlphaImage(const Coverage& coverage);

// Opaque picture for a colour-keyed blit onto black: pixels covered less than `min_coverage` get
// the key, all others are blended against black so that no edge pixel carries the key's hue.
Image ToKeyedImage(const Coverage& coverage, Rgba8 key, double min_coverage);

} // namespace faces
