#include "piece_polyphony.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace toolkit::media {

namespace {

constexpr double kReleaseMs = 1000.0;
constexpr int kVoicesPerNote = 2;
constexpr int kFewestVoices = 64;
constexpr int kMostVoices = 512;
constexpr int kKeys = 128;

} // namespace

int PiecePolyphony(const MidiFile& file) {
    // (time, +1) where a note starts, (time, -1) where its release ends; at one time the ends go first.
    std::vector<std::pair<double, int>> changes;
    std::array<std::vector<double>, 16 * kKeys> sounding;
    ForEachEvent(file, [&](int, const MidiEvent& event) {
        const bool on = event.Kind() == midi_status::kNoteOn && event.Data(1) > 0;
        const bool off = event.Kind() == midi_status::kNoteOff ||
                         (event.Kind() == midi_status::kNoteOn && event.Data(1) == 0);
        if (!on && !off)
            return;
        auto& starts = sounding[static_cast<std::size_t>(event.Channel() * kKeys + event.Data(0))];
        const double ms = file.tempo.TickToMs(event.tick);
        if (on) {
            starts.push_back(ms);
            changes.push_back({ms, +1});
        } else if (!starts.empty()) {
            starts.pop_back();
            changes.push_back({ms + kReleaseMs, -1});
        }
    });
    std::ranges::sort(changes);
    int notes = 0;
    int most = 0;
    for (const auto& [ms, change] : changes) {
        notes += change;
        most = std::max(most, notes);
    }
    return std::clamp(most * kVoicesPerNote, kFewestVoices, kMostVoices);
}

} // namespace toolkit::media
