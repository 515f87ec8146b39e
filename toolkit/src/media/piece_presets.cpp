#include "piece_presets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace toolkit::media {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumBank = 128;
constexpr std::uint8_t kBankSelect = 0;
// The player renders in steps of 64 frames, about 1.5 ms; a little more covers its rounding of ticks.
constexpr double kStepMs = 5.0;

struct ChannelCommand {
    std::uint64_t tick;
    int channel;
    bool isBankSelect;
    int value;
};

struct BankChange {
    double ms;
    int bank;
};

// A bank select of a later track a little before a program change can still reach the synthesizer
// after it, in the same step: then the program change takes the bank before. Both banks count.
class ChannelBanks {
public:
    void Select(double ms, int bank) { recent_.push_back({ms, bank}); }

    std::set<int> AtProgramChange(double ms) {
        while (!recent_.empty() && recent_.front().ms <= ms - kStepMs) {
            settled_ = recent_.front().bank;
            recent_.pop_front();
        }
        std::set<int> banks{settled_};
        for (const auto& change : recent_)
            banks.insert(change.bank);
        return banks;
    }

private:
    int settled_ = 0;
    std::deque<BankChange> recent_;
};

// Every step the player sends each track's events up to that step, track after track: events of one
// tick come in track order, and a later tick comes after an earlier one whatever its track.
std::vector<ChannelCommand> CommandsInPlayedOrder(const MidiFile& file) {
    std::vector<ChannelCommand> commands;
    ForEachEvent(file, [&](int, const MidiEvent& event) {
        if (event.Kind() == midi_status::kControlChange && event.Data(0) == kBankSelect)
            commands.push_back({event.tick, event.Channel(), true, event.Data(1)});
        else if (event.Kind() == midi_status::kProgramChange)
            commands.push_back({event.tick, event.Channel(), false, event.Data(0)});
    });
    std::ranges::stable_sort(commands, {}, &ChannelCommand::tick);
    return commands;
}

} // namespace

std::set<std::pair<int, int>> PiecePresets(const MidiFile& file) {
    std::set<std::pair<int, int>> presets{{0, 0}, {kDrumBank, 0}};
    std::array<ChannelBanks, kChannels> channels;
    for (const auto& command : CommandsInPlayedOrder(file)) {
        auto& banks = channels[static_cast<std::size_t>(command.channel)];
        const double ms = file.tempo.TickToMs(command.tick);
        if (command.isBankSelect) {
            banks.Select(ms, command.value);
            continue;
        }
        for (const int bank : banks.AtProgramChange(ms))
            presets.insert({bank, command.value});
        // A channel other than the tenth can be a drum channel too, switched by a system exclusive message.
        presets.insert({kDrumBank, command.value});
        presets.insert({0, command.value});
    }
    return presets;
}

} // namespace toolkit::media
