/*
 * Checks the MIDI reader and its tempo map against files built byte by byte in memory. Small
 * builders nest from numbers through events and tracks to whole files, and these feed two tables:
 * good files with their expected measures and cleaned bytes, and bad files with part of the
 * expected German error text. Parameterised tests run each row through ReadMidiFile, and another
 * test cuts a good file at every shorter length. The path tests write into a temporary folder of
 * their own, and the remaining groups cover event iteration and the conversion between ticks and
 * milliseconds.
 */
#include "midi/midi_file.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using toolkit::media::kMaxMidiFileBytes;
using toolkit::media::MidiEvent;
using toolkit::media::MidiFile;
using toolkit::media::MidiFileError;
using toolkit::media::ReadMidiFile;
using toolkit::media::TempoChange;
using toolkit::media::TempoMap;
using Bytes = std::vector<std::byte>;

// A tiny builder for MIDI files, so every fixture reads as the structure it stands for.
Bytes B(std::initializer_list<int> values) {
    // The cast keeps only the low eight bits, so callers split wider numbers into bytes before
    // they get here.
    Bytes bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<std::byte>(value));
    }
    return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

Bytes Text(std::string_view text) {
    Bytes bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

Bytes Repeat(const Bytes& part, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Numbers in the MIDI chunks are big-endian: 480 becomes 01 E0. SMPTE divisions are passed as
// their raw 16 bits, such as 0xE728, not as negative numbers.
Bytes U16(int value) {
    return B({value >> 8 & 0xFF, value & 0xFF});
}
Bytes U32(std::uint32_t v) {
    return B({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}
// RIFF sizes are little-endian, unlike the sizes inside the MIDI data they wrap, so the two need
// separate builders.
Bytes U32Le(std::uint32_t v) {
    return B({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// Variable-length quantity: seven bits per byte, highest group first, with the top bit set on all
// but the last byte. The loop works from the low end and inserts in front: 480 gives 60, then 83
// before it, so 83 60. Zero still yields one byte, because the first byte is made before the loop.
Bytes Vlq(std::uint32_t value) {
    Bytes bytes{static_cast<std::byte>(value & 0x7F)};
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), static_cast<std::byte>(0x80 | (value & 0x7F)));
    }
    return bytes;
}

Bytes Chunk(std::string_view id, const Bytes& data) {
    return Cat({Text(id), U32(static_cast<std::uint32_t>(data.size())), data});
}

Bytes Header(int format, int tracks, int division) {
    return Chunk("MThd", Cat({U16(format), U16(tracks), U16(division)}));
}
Bytes Track(const Bytes& events) {
    return Chunk("MTrk", events);
}
// The track count is given apart from the track bytes, so a fixture can declare a number that
// differs from what follows.
Bytes Smf(int format, int division, const Bytes& tracks, int trackCount) {
    return Cat({Header(format, trackCount, division), tracks});
}

// The RIFF size also counts the four bytes of the form type "RMID", hence the plus 4.
Bytes Rmid(const Bytes& riffBody) {
    return Cat(
        {Text("RIFF"), U32Le(static_cast<std::uint32_t>(riffBody.size() + 4)), Text("RMID"), riffBody});
}
Bytes RiffChunk(std::string_view id, const Bytes& data) {
    Bytes chunk = Cat({Text(id), U32Le(static_cast<std::uint32_t>(data.size())), data});
    // RIFF chunks start at even offsets, so odd data gets a pad byte that the size field leaves
    // out. A reader that ignored the padding would look for the next chunk one byte too early.
    if (data.size() % 2 == 1) {
        chunk.push_back(std::byte{0});
    }
    return chunk;
}

// The message is written as given, with no status byte added. Leaving the status out is how the
// tables below make running status.
Bytes Event(std::uint32_t delta, std::initializer_list<int> message) {
    return Cat({Vlq(delta), B(message)});
}
// Note-on and note-off together move the track on by delta plus length ticks, which is what the
// expected lengths below add up.
Bytes Note(std::uint32_t delta, int key, std::uint32_t length) {
    return Cat({Event(delta, {0x90, key, 100}), Event(length, {0x80, key, 0})});
}
Bytes EndOfTrack(std::uint32_t delta) {
    return Event(delta, {0xFF, 0x2F, 0x00});
}
// The tempo is microseconds per quarter note in three bytes, so 0xFFFFFF is the largest value that
// survives.
Bytes Tempo(std::uint32_t delta, std::uint32_t us) {
    return Event(delta, {0xFF, 0x51, 0x03, int(us >> 16), int(us >> 8 & 0xFF), int(us & 0xFF)});
}

// Returns the refusal text, or a placeholder when the file was read. The placeholder contains none
// of the expected reasons, so an unexpected success fails the comparison. Exceptions of other
// types pass through and fail the test too.
std::string ErrorOf(const Bytes& file) {
    try {
        ReadMidiFile(std::span<const std::byte>(file));
    } catch (const MidiFileError& error) {
        return error.what();
    }
    return "(keine Fehlermeldung)";
}

// --- Files that must be read, measured and cleaned ---

const Bytes kSimpleTrack = Track(Cat({Note(0, 60, 480), EndOfTrack(480)}));
// The note ends at tick 480 and the end of track follows 480 ticks later: 960 ticks, two quarters,
// or 1000 ms at the default 500 ms per quarter. It must stay below kSimpleTrack, since globals in
// one source file are initialised in the order they are written.
const Bytes kFormat0 = Smf(0, 480, kSimpleTrack, 1);

// One readable file and what the reader must report about it. The name becomes part of the test
// name, so it has to be unique and made of letters and digits.
struct GoodFile {
    std::string name;
    Bytes file;
    int format;
    int tracks;
    // The header's division as a signed number: positive for ticks per quarter, negative for
    // SMPTE. 0xE728 reads as -6360, which is -(25 << 8) + 40.
    int division;
    std::uint64_t lengthTicks;
    double lengthMs;
    // The exact bytes expected in MidiFile::smf, which equal the input where nothing had to be
    // cleaned.
    Bytes clean;
};

std::vector<GoodFile> GoodFiles() {
    // The tempo halves its quarter length at tick 960. With the melody ending at 2400, the file
    // lasts 2 quarters at 500 ms plus 3 at 250 ms, so 1750 ms. The longest track sets the length,
    // not the conductor, which stops at 1920.
    const Bytes conductor = Track(Cat({Tempo(0, 500'000), Tempo(960, 250'000), EndOfTrack(960)}));
    const Bytes melody = Track(Cat({Note(0, 60, 2400), EndOfTrack(0)}));
    const Bytes format1 = Smf(1, 480, Cat({conductor, melody}), 2);

    // The second and third note events reuse status 0x90, and velocity 0 stands for note-off. The
    // lone 6 repeats the program change, which takes a single data byte, so the reader must know
    // the data length of the status it carries on. The deltas add up to 96 + 96 + 10 = 202 ticks.
    const Bytes runningStatus =
        Track(Cat({Event(0, {0x90, 60, 100}), Event(96, {62, 100}), Event(96, {60, 0}), Event(0, {62, 0}),
                   Event(0, {0xC0, 5}), Event(10, {6}), EndOfTrack(0)}));

    // For division 0xE728: 25 frames of 40 ticks make 1000 ticks per second, so these 1500 ticks
    // last 1500 ms.
    const Bytes smpteNote = Cat({Note(0, 60, 1000), EndOfTrack(500)});
    // The clean copy says the same in ticks per quarter: division 1000 with one second per quarter
    // keeps a tick at 1 ms. The tempo event has to be put in front, because the default of 500 ms
    // would halve the length.
    const Bytes smpteTempoFixed = Tempo(0, 1'000'000);
    // For division 0xE30A: 300 ticks last 1.001 seconds, so 3000 ticks last 10010 ms whatever the
    // tempo event says. In the clean copy that event is rewritten to 1'001'000 instead of being
    // removed, which is why the expected bytes hold this tempo twice.
    const Bytes dropFrameNote = Cat({Tempo(0, 250'000), Note(0, 60, 3000), EndOfTrack(0)});

    // The length 130 counts the 129 data bytes and the closing F7, and it needs two length bytes
    // (81 02), so the multi-byte path is covered. The F7 form after it carries raw bytes.
    const Bytes sysex = Cat({Event(0, {0xF0}), Vlq(130), Repeat(B({0x11}), 129), B({0xF7}),
                             Event(5, {0xF7, 0x02, 0xF8, 0xFA}), Note(5, 60, 10), EndOfTrack(0)});
    // The F7 event turns into an empty sequencer-specific meta event at the same delta of 5.
    // Dropping it outright would pull the following note forward; this way the length stays 5 + 5
    // + 10 = 20 ticks.
    const Bytes sysexClean = Cat({Event(0, {0xF0}), Vlq(130), Repeat(B({0x11}), 129), B({0xF7}),
                                  Event(5, {0xFF, 0x7F, 0x00}), Note(5, 60, 10), EndOfTrack(0)});

    // The odd-sized LIST and DISP chunks make the RIFF walk deal with padding on both sides of the
    // data. The end-of-track rows show three repairs: a missing one is added at delta 0, bytes
    // after it are cut, and one with a payload is rewritten with length 0. In the last row the
    // tempo sits in the second track and still governs the whole file.
    return {
        {"Format0", kFormat0, 0, 1, 480, 960, 1000.0, kFormat0},
        {"Format1WithTempoChanges", format1, 1, 2, 480, 2400, 1750.0, format1},
        {"RmidWrapperAroundTheFile",
         Rmid(Cat({RiffChunk("LIST", Text("INFOabc")), RiffChunk("data", kFormat0),
                   RiffChunk("DISP", Text("x"))})),
         0, 1, 480, 960, 1000.0, kFormat0},
        {"AlienChunksAreDropped",
         Cat({Header(1, 2, 96), Chunk("XFIH", B({1, 2, 3})), Track(Cat({Note(0, 60, 96), EndOfTrack(0)})),
              Chunk("junk", Bytes{}), Track(Cat({Note(0, 64, 192), EndOfTrack(0)}))}),
         1, 2, 96, 192, 1000.0,
         Smf(1, 96,
             Cat({Track(Cat({Note(0, 60, 96), EndOfTrack(0)})),
                  Track(Cat({Note(0, 64, 192), EndOfTrack(0)}))}),
             2)},
        {"RunningStatus", Smf(0, 96, runningStatus, 1), 0, 1, 96, 202, 202 * 500.0 / 96,
         Smf(0, 96, runningStatus, 1)},
        {"SmpteDivisionBecomesTicksPerQuarter", Smf(0, 0xE728, Track(smpteNote), 1), 0, 1, -6360, 1500,
         1500.0, Smf(0, 1000, Track(Cat({smpteTempoFixed, smpteNote})), 1)},
        {"SmpteDropFrameIgnoresTempo", Smf(0, 0xE30A, Track(dropFrameNote), 1), 0, 1, -7414, 3000, 10010.0,
         Smf(0, 300, Track(Cat({Tempo(0, 1'001'000), Tempo(0, 1'001'000), Note(0, 60, 3000), EndOfTrack(0)})),
             1)},
        {"MissingEndOfTrackIsAppended", Smf(0, 480, Track(Note(0, 60, 480)), 1), 0, 1, 480, 480, 500.0,
         Smf(0, 480, Track(Cat({Note(0, 60, 480), EndOfTrack(0)})), 1)},
        {"BytesAfterEndOfTrackAreDropped",
         Smf(0, 480, Track(Cat({Note(0, 60, 480), EndOfTrack(0), Note(0, 62, 9)})), 1), 0, 1, 480, 480, 500.0,
         Smf(0, 480, Track(Cat({Note(0, 60, 480), EndOfTrack(0)})), 1)},
        {"EndOfTrackWithPayloadIsNormalised",
         Smf(0, 480, Track(Cat({Note(0, 60, 480), Event(0, {0xFF, 0x2F, 1, 7})})), 1), 0, 1, 480, 480, 500.0,
         Smf(0, 480, Track(Cat({Note(0, 60, 480), EndOfTrack(0)})), 1)},
        {"LongerHeaderIsCutToSixBytes",
         Cat({Chunk("MThd", Cat({U16(0), U16(1), U16(480), B({9, 9})})), kSimpleTrack}), 0, 1, 480, 960,
         1000.0, kFormat0},
        {"SysExOfBothKinds", Smf(0, 480, Track(sysex), 1), 0, 1, 480, 20, 20 * 500.0 / 480,
         Smf(0, 480, Track(sysexClean), 1)},
        {"TempoInAnyTrackCounts",
         Smf(1, 480,
             Cat({Track(EndOfTrack(0)), Track(Cat({Tempo(0, 1'000'000), Note(0, 60, 480), EndOfTrack(0)}))}),
             2),
         1, 2, 480, 480, 1000.0,
         Smf(1, 480,
             Cat({Track(EndOfTrack(0)), Track(Cat({Tempo(0, 1'000'000), Note(0, 60, 480), EndOfTrack(0)}))}),
             2)},
    };
}

class GoodFileTest : public testing::TestWithParam<GoodFile> {};

// The clean bytes are compared in full, so a change to how the reader writes its copy shows up
// here even if all measures stay right.
TEST_P(GoodFileTest, IsMeasuredAndCleaned) {
    const GoodFile& good = GetParam();
    const MidiFile midi = ReadMidiFile(std::span<const std::byte>(good.file));
    EXPECT_EQ(midi.format, good.format);
    EXPECT_EQ(midi.trackCount, good.tracks);
    EXPECT_EQ(midi.division, good.division);
    EXPECT_EQ(midi.lengthTicks, good.lengthTicks);
    EXPECT_NEAR(midi.lengthMs, good.lengthMs, 1e-6);
    EXPECT_EQ(midi.smf, good.clean);
}

// Cleaning must be idempotent: a second pass may find nothing left to change. The division is not
// compared, because an SMPTE file comes back in ticks per quarter (-6360 becomes 1000).
TEST_P(GoodFileTest, CleanCopyReadsBackUnchanged) {
    const MidiFile midi = ReadMidiFile(std::span<const std::byte>(GetParam().file));
    const MidiFile again = ReadMidiFile(std::span<const std::byte>(midi.smf));
    EXPECT_EQ(again.smf, midi.smf);
    EXPECT_EQ(again.lengthTicks, midi.lengthTicks);
    EXPECT_NEAR(again.lengthMs, midi.lengthMs, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(MidiFile, GoodFileTest, testing::ValuesIn(GoodFiles()),
                         [](const testing::TestParamInfo<GoodFile>& testInfo) {
                             return testInfo.param.name;
                         });

// --- Inputs that must be refused, each with its reason ---

struct BadFile {
    std::string name;
    Bytes file;
    // Only a part of the message, so a row can pin the reason without repeating the whole
    // sentence.
    std::string expected;
};

std::vector<BadFile> BadFiles() {
    const Bytes note = Note(0, 60, 10);
    // Wraps events into a one-track format 0 file with a valid header, so that the events are the
    // only thing to object to.
    const auto single = [](const Bytes& events) { return Smf(0, 480, Track(events), 1); };
    // Several rows sit right at a limit. Nine deltas of 0x0FFFFFFF reach 2415919095 ticks, while
    // eight would stay just under 2147483647. The absurd duration stays within the tick limit but
    // has one tick per quarter at almost 16.8 seconds each. RmidWithCutData promises 50 bytes and
    // supplies the 36 of kFormat0. Meta and SysEx events end running status, so the bare data
    // bytes after them must be refused.
    return {
        {"Empty", Bytes{}, "Die Datei ist keine MIDI-Datei"},
        {"PlainText", Text("Hallo Welt, ich bin keine Musik"), "Die Datei ist keine MIDI-Datei"},
        {"WaveFile", Cat({Text("RIFF"), U32Le(4), Text("WAVE")}), "Die Datei ist keine MIDI-Datei"},
        {"RmidWithoutData", Rmid(RiffChunk("LIST", Text("INFO"))), "Die RMID-Datei enthält keine MIDI-Daten"},
        {"RmidWithCutData", Cat({Text("RIFF"), U32Le(100), Text("RMID"), Text("data"), U32Le(50), kFormat0}),
         "Die MIDI-Datei ist unvollständig"},
        {"OnlyTheMagic", Text("MThd"), "Die MIDI-Datei ist unvollständig"},
        {"HeaderTooShort", Cat({Text("MThd"), U32(4), U16(0), U16(1), kSimpleTrack}),
         "Der Kopf der MIDI-Datei ist zu kurz (4 statt 6 Bytes)"},
        {"HeaderCut", Cat({Text("MThd"), U32(6), U16(0), U16(1)}), "Die MIDI-Datei ist unvollständig"},
        {"Format2", Smf(2, 480, Cat({kSimpleTrack, kSimpleTrack}), 2), "Format 2 werden nicht unterstützt"},
        {"UnknownFormat", Smf(3, 480, kSimpleTrack, 1), "unbekannte Format 3"},
        {"DivisionZero", Smf(0, 0, kSimpleTrack, 1), "Zeitbasis 0 Ticks pro Viertelnote"},
        {"SmpteRateUnknown", Smf(0, 0xE928, kSimpleTrack, 1), "ungültige SMPTE-Bildrate an (23 Bilder"},
        {"SmpteNoTicksPerFrame", Smf(0, 0xE700, kSimpleTrack, 1), "0 Ticks pro SMPTE-Bild"},
        {"NoTrackDeclared", Smf(1, 480, Bytes{}, 0), "Die MIDI-Datei enthält keine Spur"},
        {"NoTrackPresent", Smf(0, 480, Chunk("XFIH", B({1})), 1),
         "Es fehlen Spuren (angegeben: 1, vorhanden: 0)"},
        {"Format0WithTwoTracks", Smf(0, 480, Cat({kSimpleTrack, kSimpleTrack}), 2),
         "Format 0 muss genau eine Spur"},
        {"TooManyTracks", Smf(1, 480, Repeat(kSimpleTrack, 129), 129), "höchstens 128"},
        {"FewerTracksThanDeclared", Smf(1, 480, kSimpleTrack, 2),
         "Die MIDI-Datei ist unvollständig: Es fehlen Spuren (angegeben: 2, vorhanden: 1)"},
        {"TrackChunkCut", Cat({Header(0, 1, 480), Text("MTrk"), U32(40), Note(0, 60, 10)}),
         "Die MIDI-Datei ist unvollständig"},
        {"TrackWithoutEvents", Smf(1, 480, Cat({kSimpleTrack, Track(Bytes{})}), 2),
         "Spur 2 der MIDI-Datei enthält keine Ereignisse"},
        {"DataByteWithoutStatus", single(Cat({Event(0, {60, 100}), EndOfTrack(0)})), "fehlt ein Statusbyte"},
        {"RunningStatusAfterMeta",
         single(Cat({Event(0, {0x90, 60, 100}), Event(0, {0xFF, 0x01, 0}), Event(0, {60, 0})})),
         "fehlt ein Statusbyte"},
        {"RunningStatusAfterSysEx",
         single(Cat({Event(0, {0x90, 60, 100}), Event(0, {0xF0, 1, 0xF7}), Event(0, {60, 0})})),
         "fehlt ein Statusbyte"},
        {"OverlongVariableLength",
         single(Cat({B({0x81, 0x80, 0x80, 0x80, 0x00}), B({0x90, 60, 100}), EndOfTrack(0)})),
         "Zeit- oder Längenangabe mit mehr als 4 Bytes"},
        {"OverlongMetaLength",
         single(Cat({Event(0, {0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), EndOfTrack(0)})),
         "mehr als 4 Bytes"},
        {"EventCutAtChunkEnd", single(Event(0, {0x90, 60})), "Spur 1 bricht mitten in einem Ereignis ab"},
        {"SysExLongerThanTrack", single(Cat({Event(0, {0xF0, 0x7F, 1, 2}), EndOfTrack(0)})),
         "Spur 1 bricht mitten in einem Ereignis ab"},
        {"TempoZero", single(Cat({Tempo(0, 0), note, EndOfTrack(0)})),
         "In Spur 1 der MIDI-Datei steht das Tempo 0"},
        {"TempoOfTwoBytes", single(Cat({Event(0, {0xFF, 0x51, 2, 7, 0xA1}), note, EndOfTrack(0)})),
         "Tempoangabe mit falscher Länge (2 statt 3 Bytes)"},
        {"TimeSignatureOfThreeBytes", single(Cat({Event(0, {0xFF, 0x58, 3, 3, 2, 24}), note, EndOfTrack(0)})),
         "Taktangabe mit falscher Länge"},
        {"KeySignatureOfOneByte", single(Cat({Event(0, {0xFF, 0x59, 1, 0xFF}), note, EndOfTrack(0)})),
         "Tonartangabe mit falscher Länge"},
        {"SystemCommonStatus", single(Cat({Event(0, {0xF2, 0, 0}), EndOfTrack(0)})), "Statusbyte F2"},
        {"StatusInDataPosition", single(Cat({Event(0, {0x90, 60, 0x90}), EndOfTrack(0)})),
         "ungültiges Datenbyte 90"},
        {"ErrorNamesTheTrack", Smf(1, 480, Cat({kSimpleTrack, Track(Event(0, {60, 100}))}), 2),
         "In Spur 2 der MIDI-Datei fehlt ein Statusbyte"},
        {"AbsurdTickCount", single(Cat({Repeat(Event(0x0FFFFFFF, {0xFF, 0x01, 0}), 9), EndOfTrack(0)})),
         "unsinnig lang (Spur 1 reicht über 2147483647 Ticks hinaus)"},
        {"AbsurdDuration", Smf(0, 1, Track(Cat({Tempo(0, 0xFFFFFF), EndOfTrack(0x0FFFFFFF)})), 1),
         "länger als 24 Stunden"},
    };
}

class BadFileTest : public testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, IsRefusedWithItsReason) {
    const std::string message = ErrorOf(GetParam().file);
    // The message is streamed into the failure, since a missing substring alone would not tell
    // which reason came instead.
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << "message: " << message;
    EXPECT_NE(message.back(), '.') << "the program adds the full stop itself";
}

INSTANTIATE_TEST_SUITE_P(MidiFile, BadFileTest, testing::ValuesIn(BadFiles()),
                         [](const testing::TestParamInfo<BadFile>& testInfo) { return testInfo.param.name; });

TEST(MidiFile, EveryCutOfAGoodFileIsRefusedOrReadSafely) {
    // Picks Format1WithTempoChanges by its position, so new rows in GoodFiles belong after it.
    // That file ends with its last declared track, so every shorter prefix lacks something the
    // header or a chunk size promised.
    const GoodFile full = GoodFiles()[1];
    for (std::size_t size = 0; size < full.file.size(); ++size) {
        const Bytes cut(full.file.begin(), full.file.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string message = ErrorOf(cut);
        // Each cut must be refused with one of these two reasons. A cut that was read without an
        // error gives the placeholder of ErrorOf, which matches neither.
        EXPECT_TRUE(message.find("unvollständig") != std::string::npos ||
                    message.find("keine MIDI-Datei") != std::string::npos)
            << "cut at " << size << ": " << message;
    }
}

// --- Reading from a path ---

class MidiFilePathTest : public testing::Test {
protected:
    // The folder carries the test's name, so different tests running in parallel do not remove
    // each other's files.
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("midi_file_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(MidiFilePathTest, ReadsAFile) {
    const auto path = folder_ / "lied.mid";
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the reader opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(kFormat0.data()), static_cast<std::streamsize>(kFormat0.size()));
    const MidiFile midi = ReadMidiFile(path);
    EXPECT_EQ(midi.lengthTicks, 960u);
    EXPECT_EQ(midi.smf, kFormat0);
}

// The text of the error reading the file gives, or "no error".
std::string ReadError(const std::filesystem::path& path) {
    try {
        ReadMidiFile(path);
    } catch (const MidiFileError& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(MidiFilePathTest, MissingFileIsNamed) {
    const auto path = folder_ / "fehlt.mid";
    EXPECT_EQ(ReadError(path), "Die Datei wurde nicht gefunden: " + path.string());
}

TEST_F(MidiFilePathTest, FolderIsUnreadable) {
    EXPECT_EQ(ReadError(folder_), "Die Datei konnte nicht gelesen werden: " + folder_.string());
}

TEST_F(MidiFilePathTest, AFileThatCannotBeReadIsNamed) {
    // It opens, but the read of its first page fails.
    const std::filesystem::path path = "/proc/self/mem";
    EXPECT_EQ(ReadError(path), "Die Datei konnte nicht gelesen werden: " + path.string());
}

// The file starts with "MThd" and is padded with zeros by resize_file, so its header claims a
// length of 0. At exactly the limit the complaint is about that header, which proves the content
// was looked at; one byte more and the size itself is the reason.
TEST_F(MidiFilePathTest, AFileIsTooBigOnlyOverTheLimit) {
    const auto path = folder_ / "riesig.mid";
    std::ofstream(path, std::ios::binary) << "MThd";
    for (const auto& [size, expected] :
         {std::pair{kMaxMidiFileBytes, std::string("Der Kopf der MIDI-Datei ist zu kurz (0 statt 6 Bytes)")},
          std::pair{kMaxMidiFileBytes + 1, "Die Datei ist zu groß für eine MIDI-Datei: " + path.string()}}) {
        std::filesystem::resize_file(path, size);
        EXPECT_EQ(ReadError(path), expected) << size << " bytes";
    }
}

TEST_F(MidiFilePathTest, BadContentKeepsItsReason) {
    const auto path = folder_ / "text.mid";
    std::ofstream(path) << "kein MIDI";
    try {
        ReadMidiFile(path);
        FAIL() << "no error for a text file";
    } catch (const MidiFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Die Datei ist keine MIDI-Datei");
    }
}

// --- Events of the clean copy ---

TEST(MidiFile, ForEachEventResolvesRunningStatusAndTicks) {
    const Bytes file = Smf(1, 96,
                           Cat({Track(Cat({Tempo(0, 600'000), EndOfTrack(0)})),
                                Track(Cat({Event(0, {0x91, 60, 100}), Event(96, {62, 90}), Event(96, {60, 0}),
                                           EndOfTrack(5)}))}),
                           2);
    // Holds plain numbers only, because the MidiFile passed to ForEachEvent is a temporary that is
    // gone once that statement ends.
    struct Seen {
        int track;
        std::uint64_t tick;
        int status;
        int first;
    };
    std::vector<Seen> seen;
    ForEachEvent(ReadMidiFile(std::span<const std::byte>(file)), [&](int track, const MidiEvent& event) {
        // Events without data, such as the end of track, are recorded as -1, which no data byte
        // can equal.
        seen.push_back({track, event.tick, event.status, event.data.empty() ? -1 : event.Data(0)});
    });
    ASSERT_EQ(seen.size(), 6u);
    // Tracks count from 0 here, while the error messages count from 1. Ticks are absolute: 0, 96,
    // 192, then 197 from the final delta of 5. The 0x09 is the first byte of the tempo 600'000,
    // which is 0x0927C0.
    const std::vector<std::vector<int>> expected = {{0, 0, 0xFF, 0x09}, {0, 0, 0xFF, -1},
                                                    {1, 0, 0x91, 60},   {1, 96, 0x91, 62},
                                                    {1, 192, 0x91, 60}, {1, 197, 0xFF, -1}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(
            (std::vector<int>{seen[i].track, static_cast<int>(seen[i].tick), seen[i].status, seen[i].first}),
            expected[i])
            << "event " << i;
    }
}

// --- Tempo map ---

struct TempoPoint {
    std::uint64_t tick;
    double ms;
};

TEST(TempoMap, TicksAndMillisecondsAtAndBetweenTempoChanges) {
    // 480 ticks per quarter: 500 ms per quarter until tick 960, then 250 ms, then 1000 ms from tick 1920.
    const TempoMap tempo(480, {{1920, 1'000'000}, {960, 250'000}});
    const std::vector<TempoPoint> points = {
        {0, 0.0},       {240, 250.0},   {480, 500.0},   {960, 1000.0},
        {1200, 1125.0}, {1920, 1500.0}, {2400, 2500.0}, {1'000'000, 1500.0 + 998'080 * 1000.0 / 480}};
    for (const TempoPoint& point : points) {
        EXPECT_NEAR(tempo.TickToMs(point.tick), point.ms, 1e-6) << "tick " << point.tick;
        EXPECT_EQ(tempo.MsToTick(point.ms), point.tick) << "ms " << point.ms;
    }
    // Times between two ticks go to the earlier one. A tick lasts about 1.04 ms before tick 960,
    // so a hair under 1000 ms is still tick 959.
    EXPECT_EQ(tempo.MsToTick(1000.0 - 1e-3), 959u);
    EXPECT_EQ(tempo.MsToTick(1124.9), 1199u);
}

TEST(TempoMap, MsToTickInvertsTickToMsForEveryTick) {
    // From tick 101 a quarter lasts 1 microsecond, so neighbouring ticks lie only about 0.00001 ms
    // apart. Simply cutting off the fraction could then land one tick low through rounding. The
    // last change uses the largest tempo three bytes can hold.
    const TempoMap tempo(96, {{7, 123'457}, {100, 999'999}, {101, 1}, {500, 16'777'215}});
    for (std::uint64_t tick = 0; tick < 2000; ++tick) {
        ASSERT_EQ(tempo.MsToTick(tempo.TickToMs(tick)), tick);
    }
}

TEST(TempoMap, DefaultTempoAndLastChangeAtOneTickWins) {
    EXPECT_DOUBLE_EQ(TempoMap(96).TickToMs(96), 500.0);
    // Of two changes at one tick the later in the list counts: 50 ticks at 2000 ms per quarter of
    // 100 ticks give 1000 ms, and the next 100 ticks at 1000 ms bring 2000 ms.
    const TempoMap tempo(100, {{0, 100'000}, {0, 2'000'000}, {50, 400'000}, {50, 1'000'000}});
    EXPECT_DOUBLE_EQ(tempo.TickToMs(50), 1000.0);
    EXPECT_DOUBLE_EQ(tempo.TickToMs(150), 2000.0);
}

TEST(TempoMap, SmpteTimeIsFixedAndIgnoresTempo) {
    // 25 frames of 40 ticks make one tick exactly 1 ms, so ticks and milliseconds can be compared
    // directly.
    const TempoMap frames25(-(25 << 8) + 40, {{0, 100'000}});
    EXPECT_DOUBLE_EQ(frames25.TickToMs(1234), 1234.0);
    EXPECT_EQ(frames25.MsToTick(1234.5), 1234u);
    const TempoMap dropFrame(-(29 << 8) + 10);
    // 29 stands for 29.97 frames per second: 300 ticks last 1.001 seconds.
    EXPECT_NEAR(dropFrame.TickToMs(3000), 10010.0, 1e-9);
    EXPECT_EQ(dropFrame.MsToTick(10010.0), 3000u);
}

TEST(TempoMap, TimesBeforeTheStartOrNotANumberGiveTickZero) {
    const TempoMap tempo(480);
    EXPECT_EQ(tempo.MsToTick(-5.0), 0u);
    EXPECT_EQ(tempo.MsToTick(std::nan("")), 0u);
    // A time beyond any tick saturates at the largest value, since converting such a double to an
    // integer would be undefined.
    EXPECT_EQ(tempo.MsToTick(1e300), std::numeric_limits<std::uint64_t>::max());
}

TEST(TempoMap, RefusesWhatNoMidiFileMayHold) {
    // In turn: no ticks per quarter, 23 frames per second, no ticks per frame, and a tempo of 0.
    EXPECT_THROW(TempoMap(0), std::invalid_argument);
    EXPECT_THROW(TempoMap(-(23 << 8) + 10), std::invalid_argument);
    EXPECT_THROW(TempoMap(-(25 << 8)), std::invalid_argument);
    EXPECT_THROW(TempoMap(480, {{10, 0}}), std::invalid_argument);
}

} // namespace
