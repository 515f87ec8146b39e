/*
 * Converts between ticks and milliseconds over a list of segments, each with a start tick, a start
 * time and a constant length per tick. The constructor builds the list, from the tempo changes or,
 * for a negative SMPTE division, as a single segment. TickToMs() and MsToTick() search it for the
 * segment that holds their argument. The first segment starts at tick 0 and 0 ms, so the step back
 * from the search result always lands on a segment.
 */
#include "midi/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace toolkit::media {

namespace {

// Absorbs the rounding of TickToMs so that MsToTick(TickToMs(t)) gives t back.
constexpr double kTickTolerance = 1e-4;

// 500000 microseconds at 480 ticks per quarter give 500000 / 480000, about 1.04 ms.
double MsPerTick(std::uint32_t microsecondsPerQuarter, int ticksPerQuarter) {
    return static_cast<double>(microsecondsPerQuarter) / (1000.0 * ticksPerQuarter);
}

double SmpteMsPerTick(int division) {
    const int framesPerSecond = SmpteFramesPerSecond(division);
    const int ticksPerFrame = SmpteTicksPerFrame(division);
    if (framesPerSecond == 0 || ticksPerFrame == 0) {
        throw std::invalid_argument("TempoMap: invalid SMPTE division");
    }
    // A rate of 29 stands for the NTSC rate of about 29.97 frames per second.
    const double realFramesPerSecond = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    return 1000.0 / (realFramesPerSecond * ticksPerFrame);
}

} // namespace

int SmpteFramesPerSecond(int division) {
    if (division >= 0 || division < -0x8000) {
        return 0;
    }
    // The high byte holds the negated frame rate, the low byte the ticks per frame: -6360 is -25 *
    // 256 + 40, so 25 frames of 40 ticks.
    const int framesPerSecond = -(division >> 8);
    const bool known =
        framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 || framesPerSecond == 30;
    return known ? framesPerSecond : 0;
}

int SmpteTicksPerFrame(int division) {
    return division < 0 ? division & 0xFF : 0;
}

TempoMap::TempoMap(int division, const std::vector<TempoChange>& changes) {
    if (division < 0) {
        segments_.push_back({0, 0.0, SmpteMsPerTick(division)});
        return;
    }
    if (division == 0 || division > 0x7FFF) {
        throw std::invalid_argument("TempoMap: ticks per quarter must be 1 to 32767");
    }
    std::vector<TempoChange> sorted = changes;
    // Stable, so that of several changes on one tick the last one given wins in the loop below.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Holds until the first change; a change at tick 0 overwrites it.
    segments_.push_back({0, 0.0, MsPerTick(kDefaultMicrosecondsPerQuarter, division)});
    for (const TempoChange& change : sorted) {
        if (change.microsecondsPerQuarter == 0) {
            throw std::invalid_argument("TempoMap: tempo 0");
        }
        const Segment& last = segments_.back();
        const double msPerTick = MsPerTick(change.microsecondsPerQuarter, division);
        if (change.tick == last.startTick) {
            segments_.back().msPerTick = msPerTick;
        } else {
            // Worked out before push_back, which may invalidate last.
            const double startMs =
                last.startMs + static_cast<double>(change.tick - last.startTick) * last.msPerTick;
            segments_.push_back({change.tick, startMs, msPerTick});
        }
    }
}

double TempoMap::TickToMs(std::uint64_t tick) const {
    // Finds the first segment starting after the tick; the one before it applies, so a tick on a
    // boundary already has the new tempo.
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                        [](std::uint64_t t, const Segment& s) { return t < s.startTick; });
    const Segment& segment = *(after - 1);
    return segment.startMs + static_cast<double>(tick - segment.startTick) * segment.msPerTick;
}

std::uint64_t TempoMap::MsToTick(double ms) const {
    // Written as a negation so that NaN also gives 0.
    if (!(ms > 0.0)) {
        return 0;
    }
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), ms,
                                        [](double m, const Segment& s) { return m < s.startMs; });
    const Segment& segment = *(after - 1);
    const double ticks = std::floor((ms - segment.startMs) / segment.msPerTick + kTickTolerance);
    constexpr double kLimit = 0x1p63;
    // Casting a double that is too large would be undefined, so such times, infinity included,
    // give the largest tick instead.
    if (!(ticks < kLimit - static_cast<double>(segment.startTick))) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    std::uint64_t tick = segment.startTick + static_cast<std::uint64_t>(ticks);
    // Within the tolerance, a time just short of the next segment's rounded start is that start.
    if (after != segments_.end()) {
        tick = std::min(tick, after->startTick);
    }
    return tick;
}

} // namespace toolkit::media
