/*
 * Supplies random integers from one process-wide source that can be exchanged. The first use makes
 * a Xoshiro seeded with 0, so a program that never seeds it draws the same sequence in each run.
 * Random, Randomize and SetRandSeed all act on whichever source is current.
 */
#include "toolkit/random.h"

#include <chrono>

namespace toolkit {

namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// xoshiro256**, drawn into a range without bias by Lemire's multiply-and-reject.
class Xoshiro final : public RandomSource {
public:
    Xoshiro() { Seed(0); }

    // The parameter doubles as SplitMix's running state, so the four words all differ; the
    // generator would be stuck at zero if all of them were zero, which therefore cannot happen
    // even for seed 0.
    void Seed(std::uint64_t seed) override {
        for (auto& word : state_)
            word = SplitMix(seed);
    }

    int Next(int n) override {
        const auto range = static_cast<std::uint32_t>(n);
        std::uint64_t product = std::uint64_t{Next32()} * range;
        auto low = static_cast<std::uint32_t>(product);
        if (low < range) {
            // This is 2^32 mod range, the number of low halves to reject so that each result is
            // equally likely: for 6 it is 4, so low values 0 to 3 are drawn again. It is always
            // below range, which is why the check above can skip the division.
            const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
            while (low < threshold) {
                product = std::uint64_t{Next32()} * range;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<int>(product >> 32);
    }

private:
    std::uint32_t Next32() {
        const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
        const std::uint64_t shifted = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= shifted;
        state_[3] = RotateLeft(state_[3], 45);
        return static_cast<std::uint32_t>(result >> 32);
    }

    std::uint64_t state_[4] = {};
};

std::unique_ptr<RandomSource>& Source() {
    static std::unique_ptr<RandomSource> source = std::make_unique<Xoshiro>();
    return source;
}

} // namespace

int Random(int n) {
    return n <= 0 ? 0 : Source()->Next(n);
}

void Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    SetRandSeed(static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(steady) << 1));
}

void SetRandSeed(std::uint64_t seed) {
    Source()->Seed(seed);
}

// The caller gets the previous source to own; passing null installs a new Xoshiro with seed 0.
std::unique_ptr<RandomSource> ReplaceRandomSource(std::unique_ptr<RandomSource> source) {
    auto previous = std::move(Source());
    Source() = source ? std::move(source) : std::make_unique<Xoshiro>();
    return previous;
}

} // namespace toolkit
