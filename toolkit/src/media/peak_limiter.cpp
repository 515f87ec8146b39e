#include "peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace toolkit::media {

namespace {

// Of what is missing to full level, a block gets back this share: with blocks of 23 ms about a quarter
// of a second to recover.
constexpr float kRecoveryPerBlock = 0.1f;

} // namespace

void PeakLimiter::Apply(std::span<float> samples) {
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    // A hair under the quotient: the product with the peak rounds to no more than the ceiling.
    const float allowed = peak > ceiling_ ? ceiling_ / peak * 0.9999f : 1.0f;
    if (allowed <= gain_) {
        gain_ = allowed;
        if (gain_ < 1.0f)
            for (float& sample : samples)
                sample *= gain_;
        return;
    }
    const float start = gain_;
    float end = std::min(allowed, start + (1.0f - start) * kRecoveryPerBlock);
    if (end > 0.999f && allowed >= 1.0f)
        end = 1.0f;
    const float steps = static_cast<float>(std::max<std::size_t>(samples.size(), 1));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] *= start + (end - start) * static_cast<float>(i) / steps;
    gain_ = end;
}

} // namespace toolkit::media
