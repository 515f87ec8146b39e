/*
 * Reduces measured samples to figures: spreads, percentiles, and the regularity of ticks whose
 * times are in nanoseconds. Lists that get sorted are taken by value, so the caller's order is
 * kept.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>

namespace bench {

std::optional<Spread> SpreadOf(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count has no middle value, so the two around it are averaged: 1, 2, 4, 9 gives 3.
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return Spread{median, values.front(), values.back(), static_cast<int>(values.size())};
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, counted from 1: for 399 values and a share of 0.99, 395.01 rounds up to the
    // 396th. The clamp lets a share of 0 give the smallest.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

std::vector<double> PeriodsMs(const std::vector<std::int64_t>& times, std::size_t ticks) {
    std::vector<double> periods;
    // 400 ticks give 399 periods, and fewer than two give none.
    for (std::size_t i = 1; i < std::min(ticks, times.size()); ++i)
        periods.push_back(static_cast<double>(times[i] - times[i - 1]) / 1e6);
    return periods;
}

std::optional<TickFigures> TickFiguresOf(const std::vector<std::int64_t>& times, std::size_t ticks,
                                         double intervalMs) {
    if (ticks < 2 || times.size() < ticks)
        return std::nullopt;
    const double spanMs = static_cast<double>(times[ticks - 1] - times[0]) / 1e6;
    const auto periods = static_cast<double>(ticks - 1);
    std::vector<double> deviations;
    for (const double period : PeriodsMs(times, ticks))
        deviations.push_back(std::abs(period - intervalMs));
    // With 400 ticks over 19960 ms at 50 ms, the mean is about 50.025 and the drift 19960 - 19950
    // = 10 ms.
    return TickFigures{spanMs / periods, spanMs - periods * intervalMs, Percentile(deviations, 0.99)};
}

StallFigures StallFiguresOf(const std::vector<std::int64_t>& times, std::int64_t stoppedNs,
                            std::int64_t continuedNs, std::int64_t windowNs) {
    StallFigures figures;
    for (const std::int64_t time : times) {
        // A tick exactly at continuedNs belongs to the window after the stall, whose own end is
        // excluded.
        if (time > stoppedNs && time < continuedNs)
            ++figures.ticksWhileStopped;
        else if (time >= continuedNs && time < continuedNs + windowNs)
            ++figures.ticksRightAfter;
    }
    return figures;
}

} // namespace bench
