/*
 * Estimates the voices a piece needs by replaying its notes without sound. Note and pedal events
 * of all tracks are merged by tick, turned into timed starts and release ends, and a running sum
 * over these finds the most notes sounding together. That peak is then scaled to voices and
 * clamped.
 */
#include "piece_polyphony.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace toolkit::media {

namespace {

constexpr double kReleaseMs = 1000.0;
constexpr int kVoicesPerNote = 2;
constexpr int kFewestVoices = 16;
constexpr int kMostVoices = 512;
constexpr int kKeys = 128;
constexpr int kChannels = 16;
constexpr int kSustainPedal = 64;
constexpr int kPedalDownFrom = 64;

struct ChannelEvent {
    std::uint64_t tick;
    int channel;
    int kind;
    int data0;
    int data1;
};

} // namespace

int PiecePolyphony(const MidiFile& file) {
    std::vector<ChannelEvent> events;
    ForEachEvent(file, [&](int, const MidiEvent& event) {
        const auto kind = event.Kind();
        if (kind == midi_status::kNoteOn || kind == midi_status::kNoteOff ||
            (kind == midi_status::kControlChange && event.Data(0) == kSustainPedal))
            events.push_back({event.tick, event.Channel(), kind, event.Data(0), event.Data(1)});
    });
    // Stable, so events of one tick keep the order in which they were collected.
    std::ranges::stable_sort(events, {}, &ChannelEvent::tick);

    // (time, +1) where a note starts, (time, -1) where its release ends; at one time the ends go first.
    std::vector<std::pair<double, int>> changes;
    // One stack of open notes for each channel and key; key 60 on channel 2 is at 2 * 128 + 60 =
    // 316.
    std::array<std::vector<double>, kChannels * kKeys> sounding;
    // A held pedal keeps released notes sounding until it is let go.
    std::array<bool, kChannels> pedalDown{};
    std::array<int, kChannels> heldByPedal{};
    for (const auto& event : events) {
        const double ms = file.tempo.TickToMs(event.tick);
        const auto channel = static_cast<std::size_t>(event.channel);
        if (event.kind == midi_status::kControlChange) {
            const bool down = event.data1 >= kPedalDownFrom;
            // Letting the pedal go starts the release of every note it held, so their ends count
            // from now, not from their note-offs.
            if (pedalDown[channel] && !down)
                for (; heldByPedal[channel] > 0; --heldByPedal[channel])
                    changes.push_back({ms + kReleaseMs, -1});
            pedalDown[channel] = down;
            continue;
        }
        auto& starts = sounding[channel * kKeys + static_cast<std::size_t>(event.data0)];
        if (event.kind == midi_status::kNoteOn && event.data1 > 0) {
            starts.push_back(ms);
            changes.push_back({ms, +1});
        } else if (!starts.empty()) {
            starts.pop_back();
            if (pedalDown[channel])
                ++heldByPedal[channel];
            else
                changes.push_back({ms + kReleaseMs, -1});
        }
    }
    // Pairs compare by time, then by change, which puts -1 before +1.
    std::ranges::sort(changes);
    int notes = 0;
    int most = 0;
    for (const auto& [ms, change] : changes) {
        notes += change;
        most = std::max(most, notes);
    }
    // A peak of 5 notes gives 10 voices, raised to 16; 20 give 40; 300 give 600, cut to 512.
    return std::clamp(most * kVoicesPerNote, kFewestVoices, kMostVoices);
}

} // namespace toolkit::media
