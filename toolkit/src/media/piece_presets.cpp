#include "piece_presets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace toolkit::media {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;
constexpr std::uint8_t kBankSelect = 0;
// The player renders in steps of 64 frames, about 1.5 ms; a little more covers its rounding of ticks.
constexpr double kStepMs = 5.0;

enum class Command { BankSelect, ProgramChange, NoteOn };

struct ChannelCommand {
    std::uint64_t tick;
    int track;
    int channel;
    Command command;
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

struct FirstProgramChange {
    double ms;
    int track;
};

// Every step the player sends each track's events up to that step, track after track: events of one
// tick come in track order, and a later tick comes after an earlier one whatever its track.
std::vector<ChannelCommand> CommandsInPlayedOrder(const MidiFile& file, bool& hasSystemExclusive) {
    std::vector<ChannelCommand> commands;
    hasSystemExclusive = false;
    ForEachEvent(file, [&](int track, const MidiEvent& event) {
        if (event.Kind() == midi_status::kControlChange && event.Data(0) == kBankSelect)
            commands.push_back({event.tick, track, event.Channel(), Command::BankSelect, event.Data(1)});
        else if (event.Kind() == midi_status::kProgramChange)
            commands.push_back({event.tick, track, event.Channel(), Command::ProgramChange, event.Data(0)});
        else if (event.Kind() == midi_status::kNoteOn && event.Data(1) > 0)
            commands.push_back({event.tick, track, event.Channel(), Command::NoteOn, 0});
        else if (event.Kind() == midi_status::kSysEx || event.Kind() == midi_status::kSysExEscape)
            hasSystemExclusive = true;
    });
    std::ranges::stable_sort(commands, {}, &ChannelCommand::tick);
    return commands;
}

} // namespace

std::set<std::pair<int, int>> PiecePresets(const MidiFile& file) {
    bool hasSystemExclusive = false;
    const auto commands = CommandsInPlayedOrder(file, hasSystemExclusive);
    // Without system exclusive messages the tenth channel is the drum channel throughout, its bank
    // selects ignored, and no reset in the middle of the piece brings back the programs a channel
    // starts with. With them any channel may be switched either way, or reset.
    std::set<std::pair<int, int>> presets;
    if (hasSystemExclusive)
        presets = {{0, 0}, {kDrumBank, 0}};
    std::array<ChannelBanks, kChannels> channels;
    std::array<std::optional<FirstProgramChange>, kChannels> firstProgramChange;
    for (const auto& command : commands) {
        const auto channel = static_cast<std::size_t>(command.channel);
        auto& banks = channels[channel];
        const bool drums = command.channel == kDrumChannel;
        const double ms = file.tempo.TickToMs(command.tick);
        switch (command.command) {
        case Command::BankSelect:
            banks.Select(ms, command.value);
            break;
        case Command::NoteOn: {
            // A program change of a later track in the same step comes after the note.
            const auto& first = firstProgramChange[channel];
            if (!first || (first->track > command.track && first->ms > ms - kStepMs))
                presets.insert({drums ? kDrumBank : 0, 0});
            break;
        }
        case Command::ProgramChange:
            if (!firstProgramChange[channel])
                firstProgramChange[channel] = FirstProgramChange{ms, command.track};
            if (drums || hasSystemExclusive)
                presets.insert({kDrumBank, command.value});
            if (!drums || hasSystemExclusive) {
                for (const int bank : banks.AtProgramChange(ms))
                    presets.insert({bank, command.value});
                presets.insert({0, command.value});
            }
            break;
        }
    }
    return presets;
}

} // namespace toolkit::media
