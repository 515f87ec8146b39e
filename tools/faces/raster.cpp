/*
 * Turns a scene into pixels in two stages. Render samples the scene on a regular grid and keeps
 * the mean colour apart from the share of samples that hit. ToAlphaImage and ToKeyedImage then
 * turn that result into bytes, each treating partly covered edge pixels in its own way.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace faces {

namespace {

// Clamping comes first, since a value outside the range would not survive the conversion to eight
// bits.
std::uint8_t ToChannel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

Coverage Render(const Scene& scene, double scene_size, int size, int samples_per_axis) {
    Coverage result{size, size, std::vector<CoveredPixel>(static_cast<std::size_t>(size * size))};
    const double scene_per_pixel = scene_size / size;
    const double sample_step = 1.0 / samples_per_axis;
    const double total_samples = samples_per_axis * samples_per_axis;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            int hits = 0;
            for (int sy = 0; sy < samples_per_axis; ++sy) {
                for (int sx = 0; sx < samples_per_axis; ++sx) {
                    // Samples sit in the middle of their sub-cells: with 8 per axis the offsets
                    // run from 0.0625 to 0.9375 of a pixel, never on its border.
                    const Vec2 point{(x + (sx + 0.5) * sample_step) * scene_per_pixel,
                                     (y + (sy + 0.5) * sample_step) * scene_per_pixel};
                    if (const auto colour = scene.ColourAt(point)) {
                        sum.r += colour->r;
                        sum.g += colour->g;
                        sum.b += colour->b;
                        ++hits;
                    }
                }
            }
            CoveredPixel& pixel = result.pixels[static_cast<std::size_t>(y * size + x)];
            pixel.coverage = hits / total_samples;
            // Dividing by the hits, not by all samples, keeps the background out of edge colours.
            // A pixel without hits stays black with coverage 0, which also avoids a division by
            // zero.
            if (hits > 0) {
                pixel.colour = {sum.r / hits, sum.g / hits, sum.b / hits};
            }
        }
    }
    return result;
}

// Uncovered pixels become all zero, which is what the icon mask tests for. With 64 samples even a
// single hit gives alpha 255 / 64, rounded to 4, so it stays distinct from them.
Image ToAlphaImage(const Coverage& coverage) {
    Image image{coverage.width, coverage.height, {}};
    image.pixels.reserve(coverage.pixels.size());
    for (const CoveredPixel& pixel : coverage.pixels) {
        image.pixels.push_back(pixel.coverage > 0.0
                                   ? Rgba8{ToChannel(pixel.colour.r), ToChannel(pixel.colour.g),
                                           ToChannel(pixel.colour.b), ToChannel(pixel.coverage * 255.0)}
                                   : Rgba8{});
    }
    return image;
}

Image ToKeyedImage(const Coverage& coverage, Rgba8 key, double min_coverage) {
    Image image{coverage.width, coverage.height, {}};
    image.pixels.reserve(coverage.pixels.size());
    for (const CoveredPixel& pixel : coverage.pixels) {
        if (pixel.coverage < min_coverage) {
            image.pixels.push_back(key);
            continue;
        }
        // Over black, blending is just scaling by the coverage: a red of 200 at 0.75 becomes 150.
        const double c = pixel.coverage;
        image.pixels.push_back(Rgba8{ToChannel(pixel.colour.r * c), ToChannel(pixel.colour.g * c),
                                     ToChannel(pixel.colour.b * c), 255});
    }
    return image;
}

} // namespace faces
