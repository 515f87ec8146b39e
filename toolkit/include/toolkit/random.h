#pragma once

#include <cstdint>
#include <memory>

namespace toolkit {

// Where Random draws from. The process has one; tests may put in a seeded or a scripted one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number r, uniformly drawn, with 0 <= r < n; n is at least 1.
    virtual int Next(int n) = 0;
    virtual void Seed(std::uint64_t seed) = 0;
};

// 0 <= r < n, uniformly; 0 when n <= 0.
int Random(int n);
// Seeds the generator from the clock, so that runs differ.
void Randomize();
void SetRandSeed(std::uint64_t seed);
std::unique_ptr<RandomSource> ReplaceRandomSource(std::unique_ptr<RandomSource> source);

} // namespace toolkit
