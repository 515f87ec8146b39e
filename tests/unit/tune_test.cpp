/*
 * Reads the music file named by PLUFFEL_MUSIC_FILE once and checks the tune itself: its length,
 * key, instruments, loudness and whether it loops cleanly. SetUpTestSuite spreads the events of
 * all tracks into one list, which the tests only read. Meta picks events of one type from it,
 * TicksPerBar derives the bar length and Notes joins starts and ends into notes. The last two
 * report faulty data themselves, so a test that calls them can fail before its own checks.
 */
#include "midi/midi_file.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using toolkit::media::MidiEvent;
using toolkit::media::MidiFile;
namespace meta = toolkit::media::midi_meta;
namespace status = toolkit::media::midi_status;

// Channels count from 0 in the data, so this is the one General MIDI calls channel 10.
constexpr int kDrumChannel = 9;

// `on` and `off` are ticks from the start of the piece; `off` stays 0 until the note's end is
// found.
struct Note {
    int channel = 0;
    int key = 0;
    int velocity = 0;
    std::uint64_t on = 0;
    std::uint64_t off = 0;
};

// The music as the game plays it, read by the game's own reader.
class TuneTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the file is parsed a single time.
    static void SetUpTestSuite() {
        midi_ = new MidiFile(toolkit::media::ReadMidiFile(std::filesystem::path(PLUFFEL_MUSIC_FILE)));
        ForEachEvent(*midi_, [](int track, const MidiEvent& event) { events_.emplace_back(track, event); });
    }
    // Pointers handed out by Meta point into events_ and are invalid from here on.
    static void TearDownTestSuite() {
        events_.clear();
        delete midi_;
        midi_ = nullptr;
    }

    // The result points into events_ instead of copying, so that list must not change while a
    // caller holds it.
    static std::vector<const MidiEvent*> Meta(std::uint8_t type) {
        std::vector<const MidiEvent*> found;
        for (const auto& [track, event] : events_) {
            if (event.IsMeta(type)) {
                found.push_back(&event);
            }
        }
        return found;
    }

    static std::uint64_t TicksPerBar() {
        const auto signatures = Meta(meta::kTimeSignature);
        // A single signature at tick 0 means one bar length holds for the whole piece; the tests
        // that divide by it rely on that.
        if (signatures.size() != 1 || signatures[0]->tick != 0) {
            ADD_FAILURE() << "expected one time signature at the start, found " << signatures.size();
            // 1 and not 0, because callers compute a remainder with this value.
            return 1;
        }
        const std::uint64_t beats = signatures[0]->Data(0);
        // The signature stores the beat as a power of two, and division * 4 is a whole note. With
        // 480 ticks per quarter and a 3/4 signature holding 3 and 2: 480 * 4 >> 2 = 480 per beat,
        // 1440 per bar.
        const std::uint64_t beatTicks =
            static_cast<std::uint64_t>(midi_->division) * 4 >> signatures[0]->Data(1);
        return beats * beatTicks;
    }

    // Pairs every note-on with its note-off; an unmatched or overlapping note fails the test.
    static std::vector<Note> Notes() {
        // Open notes are kept by channel and key together, since two instruments may hold the same
        // key at once.
        std::map<std::pair<int, int>, Note> sounding;
        std::vector<Note> notes;
        for (const auto& [track, event] : events_) {
            const bool on = event.Kind() == status::kNoteOn && event.Data(1) > 0;
            // MIDI lets a note-on with velocity 0 stand for a note-off, so it ends a note here
            // too.
            const bool off = event.Kind() == status::kNoteOff || (event.Kind() == status::kNoteOn && !on);
            if (!on && !off) {
                continue;
            }
            const std::pair key{event.Channel(), static_cast<int>(event.Data(0))};
            const auto open = sounding.find(key);
            if (on) {
                EXPECT_EQ(open, sounding.end()) << "key " << key.second << " on channel " << key.first
                                                << " struck again while sounding, tick " << event.tick;
                // After an overlap has been reported, the new note replaces the open one, and the
                // earlier one is missing from the result.
                sounding[key] = Note{key.first, key.second, event.Data(1), event.tick, 0};
            } else if (open == sounding.end()) {
                ADD_FAILURE() << "note-off without note-on, key " << key.second << " tick " << event.tick;
            } else {
                open->second.off = event.tick;
                // Notes are added when they end, so the list is not sorted by start; a caller who
                // needs the first one has to search for it.
                notes.push_back(open->second);
                sounding.erase(open);
            }
        }
        // Whatever is still open never got its note-off; it is reported and left out of the
        // result.
        for (const auto& [key, note] : sounding) {
            ADD_FAILURE() << "hanging note: key " << key.second << " on channel " << key.first
                          << " from tick " << note.on;
        }
        return notes;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the parsed file is
    // to outlast them.
    static MidiFile* midi_;
    static std::vector<std::pair<int, MidiEvent>> events_;
};

MidiFile* TuneTest::midi_ = nullptr;
std::vector<std::pair<int, MidiEvent>> TuneTest::events_;

TEST_F(TuneTest, IsAFormat1FileOfFortyToNinetySeconds) {
    EXPECT_EQ(midi_->format, 1);
    EXPECT_GE(midi_->trackCount, 5) << "a conductor track and one per instrument";
    EXPECT_GE(midi_->lengthMs, 40'000.0);
    EXPECT_LE(midi_->lengthMs, 90'000.0);
}

TEST_F(TuneTest, IsAnAlpineTuneInFOrBFlatMajor) {
    const auto keys = Meta(meta::kKeySignature);
    ASSERT_EQ(keys.size(), 1u);
    // Flats are stored as negative numbers in one byte: 0xFF must be read as -1 for F major and
    // 0xFE as -2 for B flat major.
    const auto fifths = static_cast<std::int8_t>(keys[0]->Data(0));
    EXPECT_TRUE(fifths == -1 || fifths == -2) << "key signature with " << int{fifths} << " fifths";
    EXPECT_EQ(keys[0]->Data(1), 0) << "major";
    const auto times = Meta(meta::kTimeSignature);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_TRUE(times[0]->Data(0) == 3 || times[0]->Data(0) == 2) << "a Ländler or a polka";
    EXPECT_EQ(times[0]->Data(1), 2) << "counted in quarter notes";
}

TEST_F(TuneTest, EachChannelHasItsInstrumentFromTheStart) {
    // General MIDI, counted from 0: clarinet, French horn, accordion, tuba; the drum kit on channel 10.
    const std::map<int, int> expected = {{0, 71}, {1, 60}, {2, 21}, {3, 58}, {kDrumChannel, 0}};
    std::map<int, int> programs;
    for (const auto& [track, event] : events_) {
        if (event.Kind() == status::kProgramChange) {
            EXPECT_EQ(event.tick, 0u) << "program change later in the piece on channel " << event.Channel();
            // A later program change on a channel overwrites the earlier one. The comparison below
            // is exact, so an extra or missing channel fails as well.
            programs[event.Channel()] = event.Data(0);
        }
    }
    EXPECT_EQ(programs, expected);
    std::set<int> playing;
    for (const Note& note : Notes()) {
        playing.insert(note.channel);
    }
    for (const int channel : playing) {
        EXPECT_EQ(programs.count(channel), 1u) << "channel " << channel << " plays without an instrument";
    }
}

TEST_F(TuneTest, StaysQuietEnoughToPlayForAWholeGame) {
    for (const auto& [track, event] : events_) {
        if (event.Kind() == status::kControlChange && event.Data(0) == 7) {
            EXPECT_LE(event.Data(1), 100) << "channel volume on channel " << event.Channel();
        }
    }
    for (const Note& note : Notes()) {
        EXPECT_LE(note.velocity, 120) << "key " << note.key << " at tick " << note.on;
    }
}

TEST_F(TuneTest, EveryNoteEndsByTheLastBarLine) {
    const std::vector<Note> notes = Notes();
    ASSERT_FALSE(notes.empty());
    for (const Note& note : notes) {
        // Strictly less, so a note of no length fails.
        EXPECT_LT(note.on, note.off);
        EXPECT_LE(note.off, midi_->lengthTicks) << "key " << note.key << " from tick " << note.on;
    }
}

TEST_F(TuneTest, EndsOnAWholeBarInEveryTrack) {
    const std::uint64_t bar = TicksPerBar();
    EXPECT_EQ(midi_->lengthTicks % bar, 0u) << midi_->lengthTicks << " ticks, bars of " << bar;
    const auto ends = Meta(meta::kEndOfTrack);
    // Each track closes with one end-of-track event, so equal counts show that the loop below
    // covers every track.
    ASSERT_EQ(ends.size(), static_cast<std::size_t>(midi_->trackCount));
    for (const MidiEvent* end : ends) {
        EXPECT_EQ(end->tick, midi_->lengthTicks) << "a track that ends early or late drags the loop";
    }
}

TEST_F(TuneTest, LoopsWithoutASilentGap) {
    const std::vector<Note> notes = Notes();
    // On an empty list min_element and max_element would return end(), which must not be
    // dereferenced.
    ASSERT_FALSE(notes.empty());
    const std::uint64_t beat = static_cast<std::uint64_t>(midi_->division);
    const auto first =
        std::min_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.on < b.on; });
    const auto last =
        std::max_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.off < b.off; });
    EXPECT_EQ(first->on, 0u) << "the music must start at once";
    // Up to half a beat of silence is allowed before the end, 240 ticks at a division of 480. It
    // is added on the left because subtracting unsigned ticks could wrap round.
    EXPECT_GE(last->off + beat / 2, midi_->lengthTicks) << "the last bar must sound up to the bar line";
}

TEST_F(TuneTest, MelodyIsPlayedWithAccentsAndAHumanTouch) {
    std::vector<int> downbeats;
    std::vector<int> others;
    std::set<int> velocities;
    const std::uint64_t bar = TicksPerBar();
    for (const Note& note : Notes()) {
        // Channel 0 is the clarinet, which carries the melody. A note is a downbeat when its start
        // is a whole multiple of the bar length.
        if (note.channel == 0) {
            (note.on % bar == 0 ? downbeats : others).push_back(note.velocity);
            velocities.insert(note.velocity);
        }
    }
    // Both lists need an entry, because the mean divides by their size.
    ASSERT_FALSE(downbeats.empty());
    ASSERT_FALSE(others.empty());
    const auto mean = [](const std::vector<int>& values) {
        double sum = 0;
        for (const int v : values) {
            sum += v;
        }
        return sum / static_cast<double>(values.size());
    };
    // The gap must exceed 4 velocity steps: with a mean of 90 on the other notes, 95 passes and 94
    // does not.
    EXPECT_GT(mean(downbeats), mean(others) + 4) << "the first beat of a bar carries the accent";
    EXPECT_GE(velocities.size(), 10u) << "a player never strikes every note alike";
}

} // namespace
