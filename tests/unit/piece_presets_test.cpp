/*
 * Builds small MIDI files in memory and checks which presets, as (bank, program) pairs, and which
 * keys on them PiecePresets finds. The case tables hold tracks of events at absolute ticks; Piece
 * turns them into file bytes, ReadMidiFile parses those, and the tests look up the result. Much of
 * it turns on order. Events of different tracks follow their ticks when they lie far apart, but
 * within about one step of the player the order of the tracks may count as well, and then the
 * outcomes of both orders are expected.
 */
#include "media/piece_presets.h"
#include "media_fixtures.h"
#include "midi/midi_file.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace media_fixtures;

// The tick is absolute, counted from the start of the piece, and the bytes are one whole message
// with its status byte; Piece works out the delta times.
struct TimedEvent {
    std::uint32_t tick;
    std::vector<int> bytes;
};
using Track = std::vector<TimedEvent>;

// A format 1 file at 480 ticks per quarter and the default tempo: a tick is about a millisecond.
Bytes Piece(const std::vector<Track>& tracks) {
    Bytes file;
    Append(file, {'M', 'T', 'h', 'd'});
    AppendU32(file, 6);
    // The division goes in high byte first: 480 becomes 1 and 224, as 1 * 256 + 224 = 480. The
    // track count fills just the low byte of its field, so a piece must stay below 256 tracks.
    Append(file, {0, 1, 0, static_cast<int>(tracks.size()), 480 >> 8, 480 & 0xFF});
    for (const auto& events : tracks) {
        Bytes track;
        std::uint32_t tick = 0;
        for (const auto& event : events) {
            // The ticks are unsigned, so a track has to list its events in rising or equal order:
            // ticks 100 and 400 give the deltas 100 and 300, while a step back would wrap round to
            // a huge delta.
            AppendDelta(track, event.tick - tick);
            tick = event.tick;
            for (const int byte : event.bytes)
                track.push_back(static_cast<std::byte>(byte));
        }
        // Each track ends at tick 1000, so no event may lie beyond it; after a last event at 400
        // the end follows 600 ticks later.
        AppendDelta(track, 1000 - tick);
        Append(track, {0xFF, 0x2F, 0x00});
        Append(file, {'M', 'T', 'r', 'k'});
        // The chunk's length stands before its data, which is why the events are first encoded
        // into a buffer of their own.
        AppendU32(file, static_cast<std::uint32_t>(track.size()));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// Controller 0 selects the bank. Channels count from 0 here, so 9 is the tenth.
TimedEvent BankSelect(std::uint32_t tick, int channel, int bank) {
    return {tick, {0xB0 | channel, 0, bank}};
}
TimedEvent ProgramChange(std::uint32_t tick, int channel, int program) {
    return {tick, {0xC0 | channel, program}};
}
TimedEvent NoteOn(std::uint32_t tick, int channel, int key = 60) {
    return {tick, {0x90 | channel, key, 100}};
}
// General MIDI on: a message that may reset the channels and their kinds.
TimedEvent SystemExclusive(std::uint32_t tick) {
    // The 0x05 is the length a MIDI file puts after 0xF0: it counts the five bytes that follow,
    // the closing 0xF7 among them.
    return {tick, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
}

struct PresetCase {
    std::string name;
    std::vector<Track> tracks;
    // Tells whether {8, 5} must be found or must be missing; {0, 5} is expected either way.
    bool bank8Program5Selected;
    friend std::ostream& operator<<(std::ostream& out, const PresetCase& row) { return out << row.name; }
};

// Ticks decide before tracks do: a bank select at 100 in the second track still precedes a program
// change at 200 in the first. At equal ticks the earlier track goes first, so there the bank
// select comes too late.
const PresetCase kCases[] = {
    {"BankSelectInTheSameTrackFirst", {{BankSelect(100, 0, 8), ProgramChange(200, 0, 5)}}, true},
    {"BankSelectInALaterTrackEarlier", {{ProgramChange(200, 0, 5)}, {BankSelect(100, 0, 8)}}, true},
    {"BankSelectInAnEarlierTrackLater", {{BankSelect(300, 0, 8)}, {ProgramChange(200, 0, 5)}}, false},
    {"BankSelectInALaterTrackAtTheSameTick", {{ProgramChange(200, 0, 5)}, {BankSelect(200, 0, 8)}}, false},
    {"BankSelectOnAnotherChannel", {{ProgramChange(200, 0, 5)}, {BankSelect(100, 1, 8)}}, false},
    {"BankChangedBackBeforeTheProgramChange",
     {{ProgramChange(400, 0, 5)}, {BankSelect(100, 0, 8), BankSelect(200, 0, 0)}},
     false},
};

class PiecePresetsTest : public testing::TestWithParam<PresetCase> {};

TEST_P(PiecePresetsTest, FollowTheBankInForceWhenTheProgramChangeIsPlayed) {
    // A channel that plays before any program change of its own.
    auto tracks = GetParam().tracks;
    // Channel 1 sounds at tick 0, ahead of the bank select that one case sends it at tick 100, so
    // {0, 0} is needed in each case. Added as the last track, it leaves the order of the case's
    // own tracks alone.
    tracks.push_back({NoteOn(0, 1)});
    const auto presets = toolkit::media::PiecePresets(toolkit::media::ReadMidiFile(Piece(tracks)));
    EXPECT_EQ(presets.contains({8, 5}), GetParam().bank8Program5Selected);
    EXPECT_TRUE(presets.contains({0, 5})) << "the fallback of a bank the sound font lacks";
    EXPECT_TRUE(presets.contains({0, 0})) << "the program a channel starts with";
}

// The player may send a later track's bank select of the same step after the program change; then the
// program change still finds the bank it had before, and both are kept.
TEST(PiecePresets, KeepBothBanksWhenABankSelectOfALaterTrackFallsInTheSameStep) {
    // By ticks, bank 8 at 200 replaces bank 3 before the program change at 201, which gives {8,
    // 5}. Taken track by track within one step, the program change comes first and finds bank 3,
    // which gives {3, 5}.
    const auto presets = toolkit::media::PiecePresets(toolkit::media::ReadMidiFile(
        Piece({{BankSelect(0, 0, 3), ProgramChange(201, 0, 5)}, {BankSelect(200, 0, 8)}})));
    EXPECT_TRUE(presets.contains({8, 5}));
    EXPECT_TRUE(presets.contains({3, 5}));
}

// The row's name becomes part of the test's name, so it must be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pieces, PiecePresetsTest, testing::ValuesIn(kCases),
                         [](const auto& row) { return row.param.name; });

using Presets = std::set<std::pair<int, int>>;

// A preset listed in neither set is not checked, so a row can leave open what does not matter to
// it.
struct StartCase {
    std::string name;
    std::vector<Track> tracks;
    Presets selected;
    Presets notSelected;
    friend std::ostream& operator<<(std::ostream& out, const StartCase& row) { return out << row.name; }
};

// Ticks 1 and 2 may fall in one step, so the note may still meet program 0; ticks 0 and 100
// cannot, and {0, 0} must be missing. After a system exclusive message a channel may be melodic or
// drums, so program 7 on channel 0 is expected as both {0, 7} and {128, 7}.
const StartCase kStartCases[] = {
    {"ProgramChangeBeforeTheFirstNote",
     {{ProgramChange(0, 0, 5), NoteOn(0, 0)}},
     {{0, 5}},
     {{0, 0}, {128, 0}}},
    {"NoteBeforeTheProgramChange", {{NoteOn(0, 0), ProgramChange(10, 0, 5)}}, {{0, 0}, {0, 5}}, {{128, 0}}},
    {"ProgramChangeOfALaterTrackInTheSameStep", {{NoteOn(2, 0)}, {ProgramChange(1, 0, 5)}}, {{0, 0}}, {}},
    {"ProgramChangeOfALaterTrackStepsBefore", {{NoteOn(100, 0)}, {ProgramChange(0, 0, 5)}}, {}, {{0, 0}}},
    {"ProgramChangeOfAnEarlierTrackAtTheSameTick", {{ProgramChange(2, 0, 5)}, {NoteOn(2, 0)}}, {}, {{0, 0}}},
    {"NoNotesAtAll", {{ProgramChange(0, 0, 5)}}, {{0, 5}}, {{0, 0}, {128, 0}}},
    {"DrumChannelIgnoresItsBank",
     {{BankSelect(0, 9, 8), ProgramChange(0, 9, 5), NoteOn(0, 9)}},
     {{128, 5}},
     {{0, 5}, {8, 5}, {0, 0}, {128, 0}}},
    {"DrumNoteBeforeAnyProgramChange", {{NoteOn(0, 9)}}, {{128, 0}}, {{0, 0}}},
    {"SystemExclusiveMaySwitchAndResetChannels",
     {{SystemExclusive(0), ProgramChange(0, 9, 5), ProgramChange(0, 0, 7), NoteOn(0, 0)}},
     {{0, 0}, {128, 0}, {128, 5}, {0, 5}, {128, 7}, {0, 7}},
     {}},
};

class PieceStartPresetsTest : public testing::TestWithParam<StartCase> {};

// The program a channel starts with is loaded where it can sound; the tenth channel plays drums.
TEST_P(PieceStartPresetsTest, HoldThePresetsTheChannelsSoundWith) {
    // The tracks are used as they are, without an added note, because some rows require {0, 0} to
    // be missing.
    const auto presets = toolkit::media::PiecePresets(toolkit::media::ReadMidiFile(Piece(GetParam().tracks)));
    for (const auto& preset : GetParam().selected)
        EXPECT_TRUE(presets.contains(preset)) << preset.first << ":" << preset.second;
    for (const auto& preset : GetParam().notSelected)
        EXPECT_FALSE(presets.contains(preset)) << preset.first << ":" << preset.second;
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceStartPresetsTest, testing::ValuesIn(kStartCases),
                         [](const auto& row) { return row.param.name; });

// The same tracks can serve two rows that ask about different presets. A key in neither set is not
// checked.
struct KeysCase {
    std::string name;
    std::vector<Track> tracks;
    std::pair<int, int> preset;
    std::set<int> keys;
    std::set<int> notKeys;
    friend std::ostream& operator<<(std::ostream& out, const KeysCase& row) { return out << row.name; }
};

// A tick is a little more than a millisecond: four of them lie within the player's step and its rounding.
const KeysCase kKeysCases[] = {
    {"TheKeysPlayedWhileTheProgramIsSelected",
     {{ProgramChange(0, 0, 5), NoteOn(10, 0, 60), ProgramChange(100, 0, 7), NoteOn(110, 0, 62)}},
     {0, 5},
     {60},
     {62}},
    {"TheKeysOfTheNextProgram",
     {{ProgramChange(0, 0, 5), NoteOn(10, 0, 60), ProgramChange(100, 0, 7), NoteOn(110, 0, 62)}},
     {0, 7},
     {62},
     {60}},
    {"TheDrumSetTheDrumChannelsKeys",
     {{ProgramChange(0, 9, 0), NoteOn(10, 9, 36)}, {ProgramChange(0, 0, 5), NoteOn(10, 0, 60)}},
     {128, 0},
     {36},
     {60}},
    {"TheStartingProgramWhatComesBeforeTheFirstProgramChange",
     {{NoteOn(0, 0, 48), ProgramChange(100, 0, 5), NoteOn(110, 0, 60)}},
     {0, 0},
     {48},
     {60}},
    {"AProgramChangeOfALaterTrackJustBeforeLeavesTheNoteToTheOldProgramToo",
     {{ProgramChange(0, 0, 5), NoteOn(10, 0, 60)}, {ProgramChange(9, 0, 7)}},
     {0, 5},
     {60},
     {}},
    {"AProgramChangeOfALaterTrackJustBeforeGivesTheNoteToTheNewOne",
     {{ProgramChange(0, 0, 5), NoteOn(10, 0, 60)}, {ProgramChange(9, 0, 7)}},
     {0, 7},
     {60},
     {}},
    {"AProgramChangeOfAnEarlierTrackJustAfterMayComeFirst",
     {{ProgramChange(0, 0, 5), ProgramChange(12, 0, 7)}, {NoteOn(10, 0, 60)}},
     {0, 7},
     {60},
     {}},
    {"AProgramChangeOfTheSameTrackJustAfterComesAfter",
     {{ProgramChange(0, 0, 5), NoteOn(10, 0, 60), ProgramChange(12, 0, 7)}},
     {0, 7},
     {},
     {60}},
    {"WithSystemExclusiveEveryPresetEveryKey",
     {{SystemExclusive(0), ProgramChange(0, 0, 5), NoteOn(10, 0, 60)}, {NoteOn(10, 9, 36)}},
     {0, 5},
     {36, 60},
     {}},
};

class PieceKeysTest : public testing::TestWithParam<KeysCase> {};

TEST_P(PieceKeysTest, EachPresetHoldsTheKeysThatCanSoundOnIt) {
    const auto presets = toolkit::media::PiecePresets(toolkit::media::ReadMidiFile(Piece(GetParam().tracks)));
    const auto found = presets.find(GetParam().preset);
    // Stops the test here when the preset is missing, since the checks below dereference the
    // iterator.
    ASSERT_NE(found, presets.end());
    for (const int key : GetParam().keys)
        EXPECT_TRUE(found->second.test(static_cast<std::size_t>(key))) << key;
    for (const int key : GetParam().notKeys)
        EXPECT_FALSE(found->second.test(static_cast<std::size_t>(key))) << key;
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceKeysTest, testing::ValuesIn(kKeysCases),
                         [](const auto& row) { return row.param.name; });

} // namespace
