#include "toolkit/random.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> Draws(int n, int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(toolkit::Random(n));
    return draws;
}

struct UniformCase {
    int n;
    int bins;
    double critical; // chi-square with bins - 1 degrees of freedom, p = 0.001
};

std::ostream& operator<<(std::ostream& out, const UniformCase& c) {
    return out << "n " << c.n << " in " << c.bins << " bins";
}

class RandomUniformTest : public ::testing::TestWithParam<UniformCase> {};

// With a fixed seed the draws are always the same, so the check is deterministic. The bins split the
// range evenly; for the large n, taking the draw modulo n without correction would give the lowest
// third twice the share of the others.
TEST_P(RandomUniformTest, DrawsStayInRangeAndFillItEvenly) {
    const auto [n, bins, critical] = GetParam();
    toolkit::SetRandSeed(20240601);
    constexpr int kDraws = 60000;
    std::vector<int> counts(static_cast<std::size_t>(bins));
    for (const int r : Draws(n, kDraws)) {
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
        ++counts[static_cast<std::size_t>(std::int64_t{r} * bins / n)];
    }
    const double expected = static_cast<double>(kDraws) / bins;
    double chiSquare = 0;
    for (const int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, critical);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomUniformTest,
                         ::testing::Values(UniformCase{2, 2, 10.83}, UniformCase{6, 6, 20.52},
                                           UniformCase{90, 9, 26.12}, UniformCase{100, 10, 27.88},
                                           UniformCase{3 << 29, 3, 13.82}, UniformCase{INT_MAX, 16, 37.70}));

TEST(Random, OneAndLessGiveZero) {
    toolkit::SetRandSeed(7);
    for (const int n : {1, 0, -1, -90, INT_MIN})
        EXPECT_EQ(Draws(n, 50), std::vector<int>(50, 0)) << "n " << n;
}

TEST(Random, SameSeedRepeatsTheSequence) {
    toolkit::SetRandSeed(12345);
    const auto first = Draws(1 << 30, 20);
    toolkit::SetRandSeed(54321);
    const auto other = Draws(1 << 30, 20);
    toolkit::SetRandSeed(12345);
    EXPECT_EQ(Draws(1 << 30, 20), first);
    EXPECT_NE(other, first);
}

TEST(Random, RandomizeGivesADifferentSequenceEachTime) {
    std::vector<std::vector<int>> sequences;
    for (int run = 0; run < 3; ++run) {
        toolkit::Randomize();
        sequences.push_back(Draws(1 << 30, 8));
    }
    EXPECT_NE(sequences[0], sequences[1]);
    EXPECT_NE(sequences[1], sequences[2]);
    EXPECT_NE(sequences[0], sequences[2]);
}

} // namespace
