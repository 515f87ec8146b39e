#pragma once

#include <cstdint>
#include <vector>

namespace toolkit::media {

struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 0;
};

// Converts between ticks and milliseconds, piecewise between tempo changes, or at the fixed rate of an
// SMPTE time base.
class TempoMap {
public:
    static constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500'000;

    // division as the MIDI header stores it: ticks per quarter note when positive; otherwise SMPTE, with the
    // negated frames per second (24, 25, 29 for 29.97, 30) in the high byte and ticks per frame in the low
    // byte, where tempo changes do not apply. Changes need not be sorted; of several at one tick the last
    // given wins. Throws std::invalid_argument for a division or tempo that no MIDI file may have.
    explicit TempoMap(int division, const std::vector<TempoChange>& changes = {});

    double TickToMs(std::uint64_t tick) const;
    // The tick sounding at that time: the last tick that starts at or before it.
    std::uint64_t MsToTick(double ms) const;

private:
    struct Segment {
        std::uint64_t startTick = 0;
        double startMs = 0.0;
        double msPerTick = 0.0;
    };

    std::vector<Segment> segments_; // never empty; the first starts at tick 0
};

// Frames per second of an SMPTE division as stored in the header (29 stands for 29.97), or 0 when the
// division is not a valid SMPTE one.
int SmpteFramesPerSecond(int division);
int SmpteTicksPerFrame(int division);

} // namespace toolkit::media
