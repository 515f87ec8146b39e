#pragma once

#include <span>

namespace toolkit::media {

// Keeps every sample of a block under a ceiling. A block is rendered whole before it is heard, so a block
// that would pass the ceiling is turned down as a whole at once; the level then comes back over a few
// tenths of a second, each block ramped no higher than its own peak allows.
class PeakLimiter {
public:
    explicit PeakLimiter(float ceiling) : ceiling_(ceiling) {}

    void Apply(std::span<float> samples);

private:
    float ceiling_;
    float gain_ = 1.0f;
};

} // namespace toolkit::media
