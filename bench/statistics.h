#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    int count = 0;
};

// The median (the mean of the middle two for an even count), with the extremes. Empty without values.
std::optional<Spread> SpreadOf(std::vector<double> values);

// The smallest value that at least the given share of the values does not exceed (nearest rank).
double Percentile(std::vector<double> values, double share);

struct TickFigures {
    double meanPeriodMs = 0;
    // Last tick − first − (ticks − 1) × interval: how far the grid has walked off.
    double driftMs = 0;
    double p99DeviationMs = 0;

    friend bool operator==(const TickFigures&, const TickFigures&) = default;
};

// The figures of the first `ticks` entries of times (ns, ascending); empty when there are fewer.
std::optional<TickFigures> TickFiguresOf(const std::vector<std::int64_t>& times, std::size_t ticks,
                                         double intervalMs);

struct StallFigures {
    // Ticks while the program was stopped: a stopped program cannot tick, so anything but 0 is a fault.
    int ticksWhileStopped = 0;
    // Ticks within `window` after SIGCONT: 1 is the tick that was due; more is a burst of catch-up ticks.
    int ticksRightAfter = 0;

    friend bool operator==(const StallFigures&, const StallFigures&) = default;
};

StallFigures StallFiguresOf(const std::vector<std::int64_t>& times, std::int64_t stoppedNs,
                            std::int64_t continuedNs, std::int64_t windowNs);

// The gaps between successive entries, in ms.
std::vector<double> PeriodsMs(const std::vector<std::int64_t>& times, std::size_t ticks);

} // namespace bench
