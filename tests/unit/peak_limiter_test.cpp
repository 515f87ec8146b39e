/*
 * Feeds the limiter blocks of a sine wave and checks the gain it applies: none below the ceiling,
 * an even cut for a loud block, and a gradual return afterwards. The gain carries over from one
 * Apply to the next, so each test starts with a fresh limiter and the order of blocks matters.
 */
#include "media/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using toolkit::media::PeakLimiter;

constexpr float kCeiling = 0.84f;
constexpr std::size_t kBlock = 2048;

std::vector<float> Sine(float amplitude) {
    std::vector<float> block(kBlock);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = amplitude * std::sin(static_cast<float>(i) * 0.05f);
    return block;
}

float Peak(const std::vector<float>& block) {
    float peak = 0;
    for (const float sample : block)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST(PeakLimiter, LeavesBlocksUnderTheCeilingAsTheyAre) {
    PeakLimiter limiter(kCeiling);
    auto block = Sine(0.8f);
    const auto original = block;
    limiter.Apply(block);
    EXPECT_EQ(block, original);
}

TEST(PeakLimiter, TurnsALoudBlockDownUnderTheCeilingKeepingItsShape) {
    PeakLimiter limiter(kCeiling);
    auto block = Sine(3.0f);
    const auto original = block;
    limiter.Apply(block);
    EXPECT_LE(Peak(block), kCeiling);
    EXPECT_GT(Peak(block), 0.99f * kCeiling);
    // Scaled by the measured peak, as the samples need not hit the amplitude of 3 exactly.
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_NEAR(block[i], original[i] * kCeiling / Peak(original), 1e-4f) << i;
}

// After a loud block the level comes back gradually, never past the ceiling, and whole in the end.
TEST(PeakLimiter, RecoversGraduallyAfterALoudBlock) {
    PeakLimiter limiter(kCeiling);
    auto loud = Sine(4.0f);
    limiter.Apply(loud);
    float previous = Peak(loud) / 4.0f;
    for (int i = 0; i < 100; ++i) {
        auto block = Sine(0.8f);
        limiter.Apply(block);
        // Output over input at the last sample gives the gain reached at the block's end. The sine
        // is near its crest there, so the division is well conditioned.
        const float gain = block[kBlock - 1] / Sine(0.8f)[kBlock - 1];
        EXPECT_GE(gain, previous - 1e-6f) << "block " << i;
        EXPECT_LE(Peak(block), kCeiling) << "block " << i;
        if (i == 0) {
            EXPECT_LT(gain, 0.5f) << "the first block after a loud one came back at once";
        }
        previous = gain;
    }
    auto block = Sine(0.8f);
    const auto original = block;
    limiter.Apply(block);
    // Exact equality, so the gain must have returned to exactly 1.
    EXPECT_EQ(block, original);
}

TEST(PeakLimiter, AMiddleBlockRampsNoHigherThanItsPeakAllows) {
    PeakLimiter limiter(kCeiling);
    auto loud = Sine(8.0f);
    limiter.Apply(loud);
    // Quieter blocks let the gain rise, then 3.0 needs it lower again, down to about 0.28.
    for (const float amplitude : {2.0f, 1.5f, 1.0f, 3.0f, 0.9f}) {
        auto block = Sine(amplitude);
        limiter.Apply(block);
        EXPECT_LE(Peak(block), kCeiling) << amplitude;
    }
}

} // namespace
