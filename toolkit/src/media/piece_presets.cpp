#include "piece_presets.h"

#include <array>

namespace toolkit::media {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;
constexpr std::uint8_t kBankSelect = 0;

} // namespace

std::set<std::pair<int, int>> PiecePresets(const MidiFile& file) {
    std::set<std::pair<int, int>> presets{{0, 0}, {kDrumBank, 0}};
    std::array<int, kChannels> banks{};
    ForEachEvent(file, [&](int, const MidiEvent& event) {
        const int channel = event.Channel();
        if (event.Kind() == midi_status::kControlChange && event.Data(0) == kBankSelect) {
            banks[static_cast<std::size_t>(channel)] = event.Data(1);
        } else if (event.Kind() == midi_status::kProgramChange) {
            const int program = event.Data(0);
            presets.insert({banks[static_cast<std::size_t>(channel)], program});
            presets.insert({channel == kDrumChannel ? kDrumBank : 0, program});
            presets.insert({0, program});
        }
    });
    return presets;
}

} // namespace toolkit::media
