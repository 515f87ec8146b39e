/*
 * Tests the benchmark's statistics on small inputs whose results can be worked out by hand. The
 * tick tests start from Grid, a perfectly regular series of nanosecond times, and shift or append
 * single ticks, so that each deviation in the figures has one known cause.
 */
#include "statistics.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace bench {
namespace {

std::vector<std::int64_t> Grid(std::size_t count, std::int64_t periodNs,
                               std::int64_t startNs = 1'000'000'000) {
    std::vector<std::int64_t> times;
    for (std::size_t i = 0; i < count; ++i)
        times.push_back(startNs + static_cast<std::int64_t>(i) * periodNs);
    return times;
}

TEST(SpreadOf, MedianAndExtremes) {
    struct Case {
        std::vector<double> values;
        double median;
        double min;
        double max;
    };
    // Unsorted on purpose. In the third case the sorted values are 1, 2, 3, 4, and the middle two
    // give (2 + 3) / 2 = 2.5.
    const Case cases[] = {
        {{3}, 3, 3, 3},
        {{5, 1, 4}, 4, 1, 5},
        {{4, 1, 3, 2}, 2.5, 1, 4},
        {{-2, 7, 7, 0, 1}, 1, -2, 7},
    };
    for (const Case& c : cases) {
        const auto spread = SpreadOf(c.values);
        ASSERT_TRUE(spread);
        EXPECT_DOUBLE_EQ(spread->median, c.median);
        EXPECT_DOUBLE_EQ(spread->min, c.min);
        EXPECT_DOUBLE_EQ(spread->max, c.max);
        EXPECT_EQ(spread->count, static_cast<int>(c.values.size()));
    }
    EXPECT_FALSE(SpreadOf({}));
}

TEST(Percentile, NearestRank) {
    // Holds the numbers 1 to count, so the value at a rank equals the rank itself. The falling
    // order shows that Percentile does not rely on sorted input.
    const auto descending = [](int count) {
        std::vector<double> values;
        for (int i = count; i >= 1; --i)
            values.push_back(i);
        return values;
    };
    const auto hundred = descending(100);
    struct Case {
        std::vector<double> values;
        double share;
        double expected;
    };
    // The rank is share × count rounded up: 0.99 × 100 gives 99, while 0.001 × 100 = 0.1 still
    // gives rank 1.
    const Case cases[] = {
        {hundred, 0.99, 99},
        {hundred, 0.5, 50},
        {hundred, 1.0, 100},
        {hundred, 0.001, 1},
        {{7}, 0.99, 7},
        // 399 periods, as over 400 ticks: the 99th percentile is the 396th smallest, the 4th largest.
        {descending(399), 0.99, 396},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Percentile(c.values, c.share), c.expected);
    // Of 399 values rank 396 decides. With 395 small ones it falls on the first large value, 5;
    // once one of the large values is made small, it falls on the last small one.
    std::vector<double> periods(395, 0.1);
    periods.insert(periods.end(), {5, 6, 7, 8});
    EXPECT_DOUBLE_EQ(Percentile(periods, 0.99), 5);
    periods.back() = 0.1;
    EXPECT_DOUBLE_EQ(Percentile(periods, 0.99), 0.1);
}

TEST(TickFiguresOf, ExactGridHasNoDriftNorDeviation) {
    const auto figures = TickFiguresOf(Grid(400, 50'000'000), 400, 50);
    ASSERT_TRUE(figures);
    EXPECT_DOUBLE_EQ(figures->meanPeriodMs, 50);
    EXPECT_DOUBLE_EQ(figures->driftMs, 0);
    EXPECT_DOUBLE_EQ(figures->p99DeviationMs, 0);
}

TEST(TickFiguresOf, SlowGridDriftsByEveryPeriod) {
    // 10 µs late every tick: 399 periods make 3.99 ms of drift, each period 0.01 ms off.
    const auto figures = TickFiguresOf(Grid(400, 50'010'000), 400, 50);
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->meanPeriodMs, 50.01, 1e-9);
    EXPECT_NEAR(figures->driftMs, 3.99, 1e-9);
    EXPECT_NEAR(figures->p99DeviationMs, 0.01, 1e-9);
}

TEST(TickFiguresOf, OneLateTickCostsTwoPeriodsButNoDrift) {
    auto times = Grid(400, 50'000'000);
    // The period before tick 200 grows to 53 ms and the one after it shrinks to 47 ms. First and
    // last tick stay put, so the drift remains 0.
    times[200] += 3'000'000;
    const auto figures = TickFiguresOf(times, 400, 50);
    ASSERT_TRUE(figures);
    EXPECT_DOUBLE_EQ(figures->driftMs, 0);
    // Two of 399 periods are 3 ms off: fewer than the four the 99th percentile may leave out.
    EXPECT_DOUBLE_EQ(figures->p99DeviationMs, 0);
    // Three more late ticks spoil six more periods. Sorted, the deviations are now 391 zeros, six
    // of 2 ms and two of 3 ms, so rank 396 lands on a 2.
    for (const std::size_t late : {std::size_t{100}, std::size_t{150}, std::size_t{250}})
        times[late] += 2'000'000;
    EXPECT_DOUBLE_EQ(TickFiguresOf(times, 400, 50)->p99DeviationMs, 2);
}

TEST(TickFiguresOf, UsesOnlyTheFirstTicks) {
    auto times = Grid(400, 50'000'000);
    // The extra tick, 900 ms late in the series, would upset mean and drift if it were counted.
    times.push_back(times.back() + 900'000'000);
    const auto figures = TickFiguresOf(times, 400, 50);
    ASSERT_TRUE(figures);
    EXPECT_DOUBLE_EQ(figures->driftMs, 0);
    EXPECT_FALSE(TickFiguresOf(Grid(399, 50'000'000), 400, 50));
    // One tick satisfies the requested count but leaves no period to average, so the result must
    // be empty too.
    EXPECT_FALSE(TickFiguresOf(Grid(1, 50'000'000), 1, 50));
}

TEST(StallFiguresOf, CountsTheTicksAroundTheStall) {
    const std::int64_t stopped = 2'000'000'000;
    const std::int64_t continued = stopped + 300'000'000;
    const std::int64_t window = 40'000'000;
    struct Case {
        const char* what;
        std::vector<std::int64_t> times;
        int whileStopped;
        int rightAfter;
    };
    // Ticks before the stop belong to neither count. The window after the stall is open at its
    // end: a tick at exactly continued + window is no longer counted. In the first case the third
    // tick comes 50.1 ms after the stall, outside the 40 ms window.
    const Case cases[] = {
        {"one due tick, then the grid from there",
         {stopped - 50'000'000, continued + 100'000, continued + 50'100'000},
         0,
         1},
        {"a burst of the six missed ticks",
         {continued + 100'000, continued + 200'000, continued + 300'000, continued + 400'000,
          continued + 500'000, continued + 600'000},
         0,
         6},
        {"no tick after the stall", {stopped - 10'000'000}, 0, 0},
        {"ticks while stopped", {stopped + 1'000'000, stopped + 51'000'000, continued + 1'000'000}, 2, 1},
        {"the window ends before the next tick", {continued + window, continued + window + 1}, 0, 0},
    };
    for (const Case& c : cases) {
        const StallFigures figures = StallFiguresOf(c.times, stopped, continued, window);
        // The case's text is printed on failure, as the loop alone would not tell which case
        // broke.
        EXPECT_EQ(figures.ticksWhileStopped, c.whileStopped) << c.what;
        EXPECT_EQ(figures.ticksRightAfter, c.rightAfter) << c.what;
    }
}

TEST(PeriodsMs, GapsOfTheFirstTicks) {
    // The gaps are 50, 51 and 49 ms. Three ticks span two gaps, a count beyond the four entries
    // uses what is there, and a single tick has no gap.
    const std::vector<std::int64_t> times{0, 50'000'000, 101'000'000, 150'000'000};
    EXPECT_EQ(PeriodsMs(times, 3), (std::vector<double>{50, 51}));
    EXPECT_EQ(PeriodsMs(times, 10), (std::vector<double>{50, 51, 49}));
    EXPECT_TRUE(PeriodsMs(times, 1).empty());
}

} // namespace
} // namespace bench
