#include "piece_presets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <ranges>
#include <vector>

namespace toolkit::media {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;
constexpr std::uint8_t kBankSelect = 0;
// The player renders in steps of 64 frames, about 1.5 ms; a little more covers its rounding of ticks.
constexpr double kStepMs = 5.0;

using Presets = std::set<std::pair<int, int>>;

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

struct ProgramChange {
    std::size_t order; // in played order
    double ms;
    int track;
    Presets before;
    Presets selected;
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
        else if (event.Kind() == midi_status::kNoteOn && event.Data(1) > 0 && event.Data(0) < 128)
            commands.push_back({event.tick, track, event.Channel(), Command::NoteOn, event.Data(0)});
        else if (event.Kind() == midi_status::kSysEx || event.Kind() == midi_status::kSysExEscape)
            hasSystemExclusive = true;
    });
    std::ranges::stable_sort(commands, {}, &ChannelCommand::tick);
    return commands;
}

} // namespace

PresetKeys PiecePresets(const MidiFile& file) {
    bool hasSystemExclusive = false;
    const auto commands = CommandsInPlayedOrder(file, hasSystemExclusive);
    // Without system exclusive messages the tenth channel is the drum channel throughout, its bank
    // selects ignored, and no reset in the middle of the piece brings back the programs a channel
    // starts with. With them any channel may be switched either way, or reset: every preset may
    // sound every key played.
    const auto startingPresets = [&](int channel) {
        return hasSystemExclusive ? Presets{{0, 0}, {kDrumBank, 0}}
                                  : Presets{{channel == kDrumChannel ? kDrumBank : 0, 0}};
    };
    std::array<ChannelBanks, kChannels> banks;
    std::array<Presets, kChannels> current;
    for (int channel = 0; channel < kChannels; ++channel)
        current[static_cast<std::size_t>(channel)] = startingPresets(channel);
    std::array<std::vector<ProgramChange>, kChannels> programChanges;
    PresetKeys presets;
    for (std::size_t order = 0; order < commands.size(); ++order) {
        const auto& command = commands[order];
        if (command.command == Command::NoteOn)
            continue;
        const auto channel = static_cast<std::size_t>(command.channel);
        const double ms = file.tempo.TickToMs(command.tick);
        if (command.command == Command::BankSelect) {
            banks[channel].Select(ms, command.value);
            continue;
        }
        const bool drums = command.channel == kDrumChannel;
        Presets selected;
        if (drums || hasSystemExclusive)
            selected.insert({kDrumBank, command.value});
        if (!drums || hasSystemExclusive) {
            for (const int bank : banks[channel].AtProgramChange(ms))
                selected.insert({bank, command.value});
            selected.insert({0, command.value});
        }
        for (const auto& preset : selected)
            presets[preset];
        programChanges[channel].push_back({order, ms, command.track, current[channel], selected});
        current[channel] = selected;
    }

    // A note sounds with the presets its channel selected before it in played order; a program change
    // of another track in the same step may reach the synthesizer on its other side.
    std::bitset<128> everyKey;
    for (std::size_t order = 0; order < commands.size(); ++order) {
        const auto& note = commands[order];
        if (note.command != Command::NoteOn)
            continue;
        everyKey.set(static_cast<std::size_t>(note.value));
        const double ms = file.tempo.TickToMs(note.tick);
        const auto& changes = programChanges[static_cast<std::size_t>(note.channel)];
        // Both in played order, so by time as well.
        const auto after =
            std::ranges::partition_point(changes, [&](const auto& change) { return change.order < order; });
        Presets sounding =
            after == changes.begin() ? startingPresets(note.channel) : std::prev(after)->selected;
        const auto near = std::ranges::partition_point(
            changes, [&](const auto& change) { return change.ms <= ms - kStepMs; });
        for (const auto& change : std::ranges::subrange(near, changes.end())) {
            if (change.ms >= ms + kStepMs)
                break;
            if (change.track == note.track)
                continue;
            if (change.order < order && change.track > note.track)
                sounding.insert(change.before.begin(), change.before.end());
            if (change.order > order && change.track < note.track)
                sounding.insert(change.selected.begin(), change.selected.end());
        }
        for (const auto& preset : sounding)
            presets[preset].set(static_cast<std::size_t>(note.value));
    }
    if (hasSystemExclusive) {
        presets[{0, 0}];
        presets[{kDrumBank, 0}];
        for (auto& [preset, keys] : presets)
            keys = everyKey;
    }
    return presets;
}

PresetKeys WithEveryKey(const std::set<std::pair<int, int>>& presets) {
    PresetKeys keys;
    for (const auto& preset : presets)
        keys[preset].set();
    return keys;
}

} // namespace toolkit::media
