#include "media/piece_polyphony.h"
#include "media_fixtures.h"
#include "midi/midi_file.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace media_fixtures;

// `chords` chords of `keys` keys each, spread over the channels, each chord held `holdMs` and the next
// one `gapMs` after its note-offs. A tick is a millisecond.
Bytes Chords(int chords, int keys, int holdMs, int gapMs) {
    Bytes track;
    AppendDelta(track, 0);
    Append(track, {0xFF, 0x51, 0x03, 0x07, 0x53, 0x00});
    std::uint32_t pending = 0;
    for (int chord = 0; chord < chords; ++chord) {
        for (int key = 0; key < keys; ++key) {
            AppendDelta(track, key == 0 ? pending : 0);
            Append(track, {0x90 | (key % 16 == 9 ? 0 : key % 16), 30 + key / 16 + chord % 40, 100});
        }
        for (int key = 0; key < keys; ++key) {
            AppendDelta(track, key == 0 ? static_cast<std::uint32_t>(holdMs) : 0);
            Append(track, {0x80 | (key % 16 == 9 ? 0 : key % 16), 30 + key / 16 + chord % 40, 0});
        }
        pending = static_cast<std::uint32_t>(gapMs);
    }
    AppendDelta(track, pending);
    Append(track, {0xFF, 0x2F, 0x00});
    return FormatZeroFile(track);
}

struct PolyphonyCase {
    std::string name;
    Bytes piece;
    int atLeast;
    int atMost;
    friend std::ostream& operator<<(std::ostream& out, const PolyphonyCase& row) { return out << row.name; }
};

const PolyphonyCase kCases[] = {
    {"AMelody", Melody(50, 200), 16, 16},
    // The pedal held from the start keeps every note of the melody sounding to the end.
    {"APedalledMelody", Melody(50, 200, {.sustainPedal = true}), 100, 100},
    // Ten fresh keys every 100 ms, each still releasing for a second: about a hundred ring at once.
    {"QuickChordsReleasing", Chords(40, 10, 50, 50), 200, 240},
    {"AHundredKeysAtOnce", Chords(1, 100, 500, 0), 200, 200},
    {"MoreThanTheSynthesizerTakes", Chords(1, 400, 500, 0), 512, 512},
};

class PiecePolyphonyTest : public testing::TestWithParam<PolyphonyCase> {};

TEST_P(PiecePolyphonyTest, GivesEveryNoteThatSoundsAtOnceItsVoices) {
    const int voices = toolkit::media::PiecePolyphony(toolkit::media::ReadMidiFile(GetParam().piece));
    EXPECT_GE(voices, GetParam().atLeast);
    EXPECT_LE(voices, GetParam().atMost);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PiecePolyphonyTest, testing::ValuesIn(kCases),
                         [](const auto& row) { return row.param.name; });

// That the tune sounds the same with them is TheGamesTuneSoundsAsWithTheWholeFontAndEveryVoice.
TEST(PiecePolyphony, TheGamesTuneNeedsFewerThan64) {
    EXPECT_LT(toolkit::media::PiecePolyphony(
                  toolkit::media::ReadMidiFile(std::filesystem::path(PLUFFEL_MUSIC_FILE))),
              64);
}

} // namespace
