/*
 * Drives TMediaPlayer through its commands and checks the state it reports, the sound it renders
 * and the notices it sends; the lookups for music files and sound fonts are called directly,
 * without a player. The fixture's OnNotify handler appends a snapshot to `heard`, and notices
 * arrive while a test pumps, so a test gives commands, pumps, then compares. Tests that measure
 * sound point SDL's disk driver at a file before they open the piece and read the samples back
 * from there. The larger rule sets are tables whose rows become parameterised tests.
 */
#include "app/program_name.h"
#include "media/media_error.h"
#include "media/media_file_lookup.h"
#include "media/soundfont_lookup.h"
#include "media_fixtures.h"
#include "platform/program_path.h"
#include "toolkit/media_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace media_fixtures;
using namespace std::chrono_literals;

constexpr int kShortNotes = 6;
constexpr int kShortNoteMs = 50; // a 300 ms piece
// Long enough that a Stop or Close still meets playing music; the short piece serves the tests
// that wait for the end.
constexpr int kLongNotes = 200;
constexpr int kLongNoteMs = 100; // a 20 s piece
// The release of the piano and the reverb after a stop fall below kSilent within about half a second;
// a note held by the pedal is still ten times louder after three seconds.
constexpr auto kReleaseTail = 1500ms;

// The player's state as read inside the handler, so that a later command cannot change what the
// test compares.
struct Heard {
    TMPNotifyValues value;
    TMPModes mode;
    int position;
};

// Returns a marker instead of failing when nothing is thrown. The marker contains none of the
// phrases the callers search for, so a command that wrongly succeeds still fails their check and
// shows up in the printed text.
std::string ErrorText(const std::function<void()>& command) {
    try {
        command();
    } catch (const EMCIDeviceError& error) {
        return error.what();
    }
    return "(kein EMCIDeviceError)";
}

class MediaPlayerTest : public testing::Test {
protected:
    void SetUp() override { Listen(); }

    // The handler belongs to one player object, so a test that replaces `player` has to call this
    // again.
    void Listen() {
        player->OnNotify = [this](toolkit::TComponent* sender) {
            EXPECT_EQ(sender, player.get());
            // Recorded before onNotice runs, because onNotice may call Play, which changes the
            // mode and the position.
            heard.push_back({player->NotifyValue(), player->Mode(), player->Position()});
            if (onNotice)
                onNotice();
        };
    }

    // Writes under one fixed name, so a second call in the same test overwrites the first piece.
    // The file is not opened here.
    std::filesystem::path Piece(int notes, int noteMs, MelodyOptions options = {}) {
        const auto path = folder / "stueck.mid";
        WriteFile(path, Melody(notes, noteMs, options));
        return path;
    }

    void OpenPiece(int notes, int noteMs, MelodyOptions options = {}) {
        player->SetFileName(Piece(notes, noteMs, options).string());
        player->Open();
    }

    // Counts from the start of the test, not from the call: with one notice already heard,
    // WaitForNotices(2) waits for one more.
    bool WaitForNotices(std::size_t count) {
        return PumpUntil([&] { return heard.size() >= count; });
    }

    // Drops mode and position so that a whole sequence of notices compares with a plain list,
    // order included.
    std::vector<TMPNotifyValues> Values() const {
        std::vector<TMPNotifyValues> values;
        for (const auto& notice : heard)
            values.push_back(notice.value);
        return values;
    }

    // Members are destroyed in reverse order: the player goes first, while the folder with its
    // files and the `heard` and `onNotice` its handler uses still exist.
    TempFolder folder;
    std::vector<Heard> heard;
    // Empty unless a test sets it; runs inside the handler, so a test can give commands from
    // within a notice.
    std::function<void()> onNotice;
    std::unique_ptr<TMediaPlayer> player = std::make_unique<TMediaPlayer>(nullptr);
};

// --- Playing, stopping, the end of the piece ---

TEST_F(MediaPlayerTest, OpenReportsTheLengthAndStopsAtTheStart) {
    EXPECT_EQ(player->Mode(), TMPModes::mpNotReady);
    OpenPiece(kShortNotes, kShortNoteMs);
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
    // 6 notes of 50 ms make 300. Close takes the length back to 0 along with the mode.
    EXPECT_EQ(player->Length(), kShortNotes * kShortNoteMs);
    EXPECT_EQ(player->Position(), 0);
    player->Close();
    EXPECT_EQ(player->Mode(), TMPModes::mpNotReady);
    EXPECT_EQ(player->Length(), 0);
}

TEST_F(MediaPlayerTest, PlayReturnsAtOnceSoundsAndEndsStoppedAtTheLength) {
    const auto capture = folder / "ton.raw";
    // SDL reads these variables when it starts the audio driver and opens the output, so they have
    // to be in place before the player is opened.
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    // The disk driver waits this many milliseconds per block; 1024 frames last about 23 ms at 44.1
    // kHz.
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "23"); // one 1024-frame block in real time
    OpenPiece(kShortNotes, kShortNoteMs);

    player->Play();
    // If Play blocked until the end, the mode would already be mpStopped here and the position
    // 300.
    EXPECT_EQ(player->Mode(), TMPModes::mpPlaying);
    EXPECT_LT(player->Position(), player->Length());
    EXPECT_TRUE(heard.empty()) << "a notice never comes inside the command";

    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(heard[0].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[0].mode, TMPModes::mpStopped);
    EXPECT_EQ(heard[0].position, kShortNotes * kShortNoteMs);
    // Keeps pumping after the expected notice so that a surplus second one would be counted.
    PumpFor(100ms);
    EXPECT_EQ(heard.size(), 1u);
    player->Close();

    const auto pcm = ReadPcm(capture);
    EXPECT_GT(Peak(pcm, 0, pcm.size()), kAudible);
}

TEST_F(MediaPlayerTest, StopSilencesKeepsThePositionAndPlayGoesOnFromThere) {
    const auto capture = folder / "ton.raw";
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "0");            // as fast as it renders
    OpenPiece(kLongNotes, kLongNoteMs, {.sustainPedal = true}); // even a held pedal lets go at the stop

    player->Play();
    // One second into a piece of twenty: something has sounded by now and plenty is left for the
    // second Play.
    ASSERT_TRUE(PumpUntil([&] { return player->Position() >= 1000; }));
    player->Stop();
    const int stoppedAt = player->Position();
    // Taken straight after Stop, as the mark that the count 300 ms later must still equal.
    const std::size_t framesAtStop = FramesWritten(capture);
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
    // With no delay the piece renders faster than real time and could run out before Stop; without
    // a remainder the rest of the test would mean nothing.
    ASSERT_LT(stoppedAt, player->Length());

    // A stopped output renders nothing more: not a block is written while the music is stopped.
    const auto waitedUntil = std::chrono::steady_clock::now() + 300ms;
    // Pumps instead of sleeping, so the notice of the aborted play is delivered during the wait.
    // The result is not needed, since the clock ends the loop.
    PumpUntil([&] { return std::chrono::steady_clock::now() >= waitedUntil; });
    // Read before the next Play, so that the first stretch is judged apart from what the reopened
    // output writes.
    const auto pcmAtStop = ReadPcm(capture);
    EXPECT_EQ(FramesWritten(capture), framesAtStop);
    EXPECT_EQ(player->Position(), stoppedAt);
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
    // One notice, not two: Play asks for one by default and is aborted, while Stop asks for none
    // unless told.
    EXPECT_EQ(Values(), std::vector{TMPNotifyValues::nvAborted});
    EXPECT_GT(Peak(pcmAtStop, 0, framesAtStop), kAudible);

    // The output opens again for the next play, which goes on from where the stop left it.
    player->Play();
    // The lowest position seen during the whole second play. A restart from 0 would show here even
    // if the position later passed the old stop.
    int lowest = player->Position();
    ASSERT_TRUE(PumpUntil([&] {
        lowest = std::min(lowest, player->Position());
        return heard.size() >= 2;
    }));
    EXPECT_GE(lowest, stoppedAt);
    EXPECT_EQ(heard[1].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[1].position, player->Length());
    player->Close();
    const auto pcm = ReadPcm(capture);
    EXPECT_GT(Peak(pcm, 0, pcm.size() / 2), kAudible) << "the rest of the piece sounds";
}

TEST_F(MediaPlayerTest, AtTheEndEvenAHangingNoteFallsSilent) {
    const auto capture = folder / "ton.raw";
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "0");
    // The last note gets no release of its own and the pedal is down, so the silence has to come
    // from the player at the end of the piece.
    OpenPiece(kShortNotes, kShortNoteMs, {.sustainPedal = true, .lastNoteHangs = true});

    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(heard[0].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[0].position, player->Length());
    const std::size_t framesAtNotice = FramesWritten(capture);
    // After a natural end the output goes on rendering, unlike after Stop. The wait counts frames,
    // not time, because with no delay the output runs ahead of the clock; two tails are 3000 ms of
    // sound.
    ASSERT_TRUE(
        PumpUntil([&] { return FramesWritten(capture) >= framesAtNotice + 2 * FramesOf(kReleaseTail); }));
    player->Close();

    // The output ran before the music started; the first sound marks the start of the piece.
    const auto pcm = ReadPcm(capture);
    // Samples are interleaved, so frame `start` begins at start * kChannels; the first channel
    // alone decides where sound begins. The bound ends the search in a capture that stays silent.
    std::size_t start = 0;
    while (start * kChannels < pcm.size() && std::fabs(pcm[start * kChannels]) < kAudible)
        ++start;
    const std::size_t end = start + FramesOf(std::chrono::milliseconds(player->Length()));
    ASSERT_LT(end * kChannels, pcm.size());
    EXPECT_LT(Peak(pcm, end + FramesOf(kReleaseTail), end + 2 * FramesOf(kReleaseTail)), kSilent);
}

TEST_F(MediaPlayerTest, AtTheEndPlayStartsOverWithAutoRewind) {
    OpenPiece(kShortNotes, kShortNoteMs);
    // Optional, so that a handler that never ran is told apart from a position of 0.
    std::optional<int> positionAfterReplay;
    std::optional<TMPModes> modeAfterReplay;
    onNotice = [&] {
        // Replays after the first notice alone; without this the second notice would start a third
        // pass, and so on.
        if (heard.size() != 1)
            return;
        player->Play();
        positionAfterReplay = player->Position();
        modeAfterReplay = player->Mode();
    };

    player->Play();
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(heard[0].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[0].mode, TMPModes::mpStopped);
    // Still the full length although Play ran in the same handler, because the snapshot was taken
    // first.
    EXPECT_EQ(heard[0].position, player->Length());
    ASSERT_TRUE(positionAfterReplay.has_value());
    // Read right after the replay began. Without the rewind it would be 300, and the limit is 150.
    EXPECT_LT(*positionAfterReplay, player->Length() / 2);
    EXPECT_EQ(modeAfterReplay, TMPModes::mpPlaying);
    EXPECT_EQ(heard[1].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[1].position, player->Length());
}

TEST_F(MediaPlayerTest, AtTheEndPlayWithoutAutoRewindEndsAtOnce) {
    // Rewinding is on by default, as the test before this relies on, so it has to be switched off
    // here.
    player->SetAutoRewind(false);
    OpenPiece(kShortNotes, kShortNoteMs);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));

    // The position is still at the end, so there is nothing left to play: the player is stopped as
    // soon as Play returns, yet the notice of success comes later, through the pump.
    player->Play();
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() >= 2; }, 1s));
    EXPECT_EQ(heard[1].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(heard[1].mode, TMPModes::mpStopped);
    EXPECT_EQ(heard[1].position, player->Length());
}

// --- Which command asks for a notice, and which uses up the pending notify setting ---

enum class Step { Open, Play, Stop, Close, NotifyOn, NotifyOff, Query, Finish };

// One sequence of commands and the notices it must produce. Rows with Finish use the short piece,
// the others the 20 s piece, so that Stop and Close act before its end.
struct NotifyCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    bool shortPiece;
    // Run in order without pumping between them, except in Finish; notices therefore pile up and
    // are delivered afterwards.
    std::vector<Step> steps;
    // In order of delivery. Open, Play, Play, Stop gives {R, A}: both notices wait until the pump
    // runs, and each still carries its own value.
    std::vector<TMPNotifyValues> expected;
};

// GoogleTest finds this by its name and the argument's type; without it a failing row would be
// printed as raw bytes.
void PrintTo(const NotifyCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr auto S = TMPNotifyValues::nvSuccessful;
constexpr auto A = TMPNotifyValues::nvAborted;
constexpr auto R = TMPNotifyValues::nvSuperseded;
using enum Step;

// NotifyOn and NotifyOff hold for the next Open, Play, Stop or Close and are then used up; with
// nothing set, Play asks for a notice and the other three do not. In OpenUsesUpTheSettingOff, Open
// takes the Off, Play falls back to asking, and Stop turns that into A. In
// RewindInPlayLeavesTheSettingOff the second Play starts at the end and rewinds first; if that
// rewind used up the Off, Play would ask again and an A would follow the S.
const NotifyCase kNotifyCases[] = {
    {"OpenAsksNothingByDefault", false, {Open}, {}},
    {"OpenAsksWhenTold", false, {NotifyOn, Open}, {S}},
    {"OpenAsksNothingWhenToldNot", false, {NotifyOff, Open}, {}},
    {"OpenUsesUpTheSettingOn", false, {NotifyOn, Open, Stop}, {S}},
    {"OpenUsesUpTheSettingOff", false, {NotifyOff, Open, Play, Stop}, {A}},
    {"PlayAsksByDefault", false, {Open, Play, Stop}, {A}},
    {"PlayAsksWhenTold", false, {Open, NotifyOn, Play, Stop}, {A}},
    {"PlayAsksNothingWhenToldNot", false, {Open, NotifyOff, Play, Stop}, {}},
    {"PlayUsesUpTheSettingOff", false, {Open, NotifyOff, Play, Play, Stop}, {A}},
    {"PlayReplacedByPlayIsSuperseded", false, {Open, Play, Play, Stop}, {R, A}},
    {"PlayToTheEndSucceeds", true, {Open, Play, Finish}, {S}},
    {"PlayToTheEndToldNotIsQuiet", true, {Open, NotifyOff, Play, Finish}, {}},
    {"StopAsksNothingByDefault", false, {Open, NotifyOff, Play, Stop}, {}},
    {"StopAsksWhenTold", false, {Open, NotifyOff, Play, NotifyOn, Stop}, {S}},
    {"StopAbortsThePlayBeforeItsOwnNotice", false, {Open, Play, NotifyOn, Stop}, {A, S}},
    {"StopUsesUpTheSettingOn", false, {Open, NotifyOn, Stop, Stop}, {S}},
    {"StopUsesUpTheSettingOff", false, {Open, NotifyOff, Stop, Play, Stop}, {A}},
    {"CloseAsksNothingByDefault", false, {Open, Close}, {}},
    {"CloseAsksWhenTold", false, {Open, NotifyOn, Close}, {S}},
    {"CloseAbortsThePlay", false, {Open, Play, Close}, {A}},
    {"CloseUsesUpTheSettingOff", false, {Open, NotifyOff, Close, Open, Play, Stop}, {A}},
    {"QueriesLeaveTheSettingOff", false, {Open, NotifyOff, Query, Play, Stop}, {}},
    {"QueriesLeaveTheSettingOn", false, {Open, NotifyOn, Query, Stop}, {S}},
    {"RewindInPlayLeavesTheSettingOff", true, {Open, Play, Finish, NotifyOff, Play, Stop}, {S}},
    {"RewindInPlayAsksForNothing", true, {Open, Play, Finish, NotifyOn, Play, Stop}, {S, A}},
};

class NotifyRulesTest : public MediaPlayerTest, public testing::WithParamInterface<NotifyCase> {
protected:
    // ASSERT_TRUE in a void function leaves just that function, so after a failed Finish the test
    // records the failure and still runs the remaining steps.
    void Run(Step step) {
        switch (step) {
        case Open:
            player->Open();
            break;
        case Play:
            player->Play();
            break;
        case Stop:
            player->Stop();
            break;
        case Close:
            player->Close();
            break;
        case NotifyOn:
            player->SetNotify(true);
            break;
        case NotifyOff:
            player->SetNotify(false);
            break;
        // Expects a piece that is open, stopped and at its start, so a row may place this after
        // Open but not after a Play.
        case Query:
            EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
            EXPECT_EQ(player->Position(), 0);
            EXPECT_GT(player->Length(), 0);
            break;
        // Waits for the mode, not for a notice, because a play that was told not to notify has to
        // finish here too.
        case Finish:
            ASSERT_TRUE(PumpUntil([&] { return player->Mode() == TMPModes::mpStopped; }));
            break;
        }
    }
};

TEST_P(NotifyRulesTest, NoticesAsTheSettingSays) {
    const NotifyCase& row = GetParam();
    const auto piece = row.shortPiece ? Piece(kShortNotes, kShortNoteMs) : Piece(kLongNotes, kLongNoteMs);
    // The name is set once up front; Open is a step of its own, and a row may close and open the
    // same file again.
    player->SetFileName(piece.string());
    for (const Step step : row.steps) {
        const std::size_t before = heard.size();
        Run(step);
        // Finish is exempt because it pumps, which is when notices are delivered.
        if (step != Finish) {
            EXPECT_EQ(heard.size(), before) << "a notice came inside the command";
        }
    }
    // The result is ignored, since a missing notice shows in the comparison below. A row that
    // expects none returns at once, and the 100 ms that follow give an unwanted notice time to
    // arrive.
    PumpUntil([&] { return heard.size() >= row.expected.size(); }, 5s);
    PumpFor(100ms);
    EXPECT_EQ(Values(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, NotifyRulesTest, testing::ValuesIn(kNotifyCases),
                         [](const testing::TestParamInfo<NotifyCase>& row) { return row.param.name; });

// --- Opening ---

struct OpenFailure {
    const char* name;
    // Takes the folder as an argument because the table is built before any test has created one.
    std::function<std::string(const TempFolder&)> prepare; // returns the FileName to open
    // A part of the error text, enough to tell one cause from another.
    const char* says;
};

void PrintTo(const OpenFailure& row, std::ostream* out) {
    *out << row.name;
}

const OpenFailure kOpenFailures[] = {
    {"MissingFile", [](const TempFolder& f) { return (f / "fehlt.mid").string(); }, "nicht gefunden"},
    {"TextNamedMid",
     [](const TempFolder& f) {
         // The extension is right and the content wrong, the reverse of the rows with musik.wav
         // and musik.
         WriteText(f / "brief.mid", "Liebe Oma, hier ist keine Musik.\n");
         return (f / "brief.mid").string();
     },
     "keine MIDI-Datei"},
    {"Truncated",
     [](const TempFolder& f) {
         auto bytes = Melody(kShortNotes, kShortNoteMs);
         // Loses the last 10 bytes and nothing else, so the start still looks like MIDI and the
         // error must come from what is missing at the end.
         bytes.resize(bytes.size() - 10);
         WriteFile(f / "halb.mid", bytes);
         return (f / "halb.mid").string();
     },
     "unvollständig"},
    {"NothingToPlay",
     [](const TempFolder& f) {
         // No notes make 0 x 50 = 0 ms: a complete file that is refused because of its length.
         WriteFile(f / "leer.mid", Melody(0, kShortNoteMs));
         return (f / "leer.mid").string();
     },
     "0 ms"},
    {"UnknownExtension",
     [](const TempFolder& f) {
         // Holds a playable piece, so the extension alone causes the refusal.
         WriteFile(f / "musik.wav", Melody(kShortNotes, kShortNoteMs));
         return (f / "musik.wav").string();
     },
     "Kein Gerät"},
    {"NoExtension",
     [](const TempFolder& f) {
         WriteFile(f / "musik", Melody(kShortNotes, kShortNoteMs));
         return (f / "musik").string();
     },
     "Kein Gerät"},
    {"BareNameNowhereBesideTheProgram", [](const TempFolder&) { return std::string("pluffel-fehlt.mid"); },
     "nicht gefunden"},
    {"NoFileName", [](const TempFolder&) { return std::string(); }, "keine Datei"},
};

class OpenFailureTest : public MediaPlayerTest, public testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, RaisesTheMediaSystemsTextNamingTheFile) {
    const std::string fileName = GetParam().prepare(folder);
    player->SetFileName(fileName);
    // Open asks for no notice by default. Asking here makes the empty `heard` at the end prove
    // that a failed Open sends none.
    player->SetNotify(true);
    const std::string text = ErrorText([&] { player->Open(); });
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_NE(text.find(fileName), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << "the error box adds the full stop";
    EXPECT_EQ(player->Mode(), TMPModes::mpNotReady);
    PumpFor(50ms);
    EXPECT_TRUE(heard.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailureTest, testing::ValuesIn(kOpenFailures),
                         [](const testing::TestParamInfo<OpenFailure>& row) { return row.param.name; });

TEST_F(MediaPlayerTest, BareNameNotFoundSaysWhereItWasLookedFor) {
    player->SetFileName("pluffel-fehlt.mid");
    const std::string text = ErrorText([&] { player->Open(); });
    // The expected folders are computed from the running test program, since its location differs
    // from one build to another. Each of them must appear in the text.
    for (const auto& place :
         toolkit::media::MediaFolders(toolkit::ProgramFile().parent_path(), toolkit::ProgramName()))
        EXPECT_NE(text.find(place.string()), std::string::npos) << text;
}

class SequencerExtensionTest : public MediaPlayerTest, public testing::WithParamInterface<const char*> {};

// The same bytes go under every name, so the extension is all that varies. D.MID shows that its
// case does not matter, and c.rmi holds plain MIDI data as well.
TEST_P(SequencerExtensionTest, OpensOnTheSequencer) {
    const auto path = folder / GetParam();
    WriteFile(path, Melody(kShortNotes, kShortNoteMs));
    player->SetFileName(path.string());
    player->Open();
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);
    EXPECT_EQ(player->Length(), kShortNotes * kShortNoteMs);
}

INSTANTIATE_TEST_SUITE_P(Extensions, SequencerExtensionTest,
                         testing::Values("a.mid", "b.midi", "c.rmi", "D.MID"));

TEST_F(MediaPlayerTest, PlayAndStopNeedAnOpenDevice) {
    // The file does not exist, so a Play that tried to open it by itself would report "nicht
    // gefunden" instead of "nicht geöffnet".
    player->SetFileName((folder / "nie.mid").string());
    EXPECT_NE(ErrorText([&] { player->Play(); }).find("nicht geöffnet"), std::string::npos);
    EXPECT_NE(ErrorText([&] { player->Stop(); }).find("nicht geöffnet"), std::string::npos);
    // Unlike the commands, the queries do not throw without a device; they answer 0.
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(player->Length(), 0);
}

TEST_F(MediaPlayerTest, LoadedOpensOnlyWithAutoOpen) {
    player->SetFileName(Piece(kShortNotes, kShortNoteMs).string());
    player->Loaded();
    EXPECT_EQ(player->Mode(), TMPModes::mpNotReady);

    player->SetAutoOpen(true);
    player->Loaded();
    EXPECT_EQ(player->Mode(), TMPModes::mpStopped);

    // From here on AutoOpen stays set, so Loaded tries the missing file and lets the error of Open
    // through to its caller.
    player->Close();
    player->SetFileName((folder / "fehlt.mid").string());
    EXPECT_THROW(player->Loaded(), EMCIDeviceError);
}

TEST_F(MediaPlayerTest, GoingAwayClosesTheDeviceAndDropsItsNotices) {
    OpenPiece(kLongNotes, kLongNoteMs);
    player->Play();
    // Destroyed in the middle of playing. A notice delivered after this would reach a handler that
    // reads through `player`, which is now null.
    player.reset();
    PumpFor(100ms);
    EXPECT_TRUE(heard.empty());

    // The audio system was left as found: a new player opens and plays.
    player = std::make_unique<TMediaPlayer>(nullptr);
    // The new player has no handler yet.
    Listen();
    OpenPiece(kShortNotes, kShortNoteMs);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(heard[0].value, TMPNotifyValues::nvSuccessful);
}

// --- Without a usable audio output the music plays silently, in time, and says nothing ---

struct Output {
    const char* name;
    const char* driver;
    // Names the device for SDL's drivers that open one by name.
    const char* device; // AUDIODEV
};

void PrintTo(const Output& row, std::ostream* out) {
    *out << row.name;
}

// Three ways to have no sound: a driver SDL does not know, a real driver with a device that does
// not exist, and SDL's dummy driver, which discards what it is given.
const Output kOutputs[] = {
    {"UnknownDriver", "pluffel-kein-treiber", ""},
    {"AlsaWithoutTheDevice", "alsa", "pluffel-kein-geraet"},
    {"Dummy", "dummy", ""},
};

class SilentOutputTest : public MediaPlayerTest, public testing::WithParamInterface<Output> {};

TEST_P(SilentOutputTest, PlaysToTheEndWithoutAWordOnStandardError) {
    const ScopedEnv driver("SDL_AUDIODRIVER", GetParam().driver);
    const ScopedEnv device("AUDIODEV", GetParam().device);
    // Starts before the piece is opened, so that messages from starting the audio driver are
    // caught too.
    testing::internal::CaptureStderr();
    OpenPiece(kShortNotes, kShortNoteMs);
    player->Play();
    // Kept in a variable and asserted after the capture is fetched. An ASSERT here would leave the
    // test with the capture still running, and GoogleTest allows one at a time.
    const bool ended = WaitForNotices(1);
    player->Close();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(heard[0].value, TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, SilentOutputTest, testing::ValuesIn(kOutputs),
                         [](const testing::TestParamInfo<Output>& row) { return row.param.name; });

// --- Where files are looked for ---

class CurrentFolder {
public:
    // The old folder is stored before the change. If the change throws, the destructor does not
    // run, and nothing has to be put back.
    explicit CurrentFolder(const std::filesystem::path& path) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder() { std::filesystem::current_path(old_); }
    // The current folder belongs to the whole process; a copy would restore it a second time,
    // possibly in the middle of another test.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path old_;
};

struct Lookup {
    const char* name;
    bool besideProgram;
    bool inDataFolder;
    bool inCurrentFolder;
    // Also decides which half of the test runs: nullptr expects a MediaError.
    const char* foundIn; // "bin", "share" or nullptr for not found
};

void PrintTo(const Lookup& row, std::ostream* out) {
    *out << row.name;
}

// The rows take away one place after the other, so each shows what comes next in the order; the
// last two differ in the current folder alone.
const Lookup kLookups[] = {
    {"BesideTheProgramFirst", true, true, true, "bin"},
    {"ThenTheDataFolder", false, true, true, "share"},
    {"NeverTheCurrentFolder", false, false, true, nullptr},
    {"NowhereAtAll", false, false, false, nullptr},
};

class LookupTest : public testing::TestWithParam<Lookup> {};

TEST_P(LookupTest, LooksBesideTheProgramThenInTheDataFolder) {
    const TempFolder prefix;
    const auto bin = prefix / "bin";
    // Built by hand to match what MediaFolders derives from `bin`: its parent, then share, then
    // the program's name.
    const auto share = prefix.Path() / "share" / "pluffel";
    const auto work = prefix / "arbeit";
    for (const auto& place : {bin, share, work})
        std::filesystem::create_directories(place);
    const Lookup& row = GetParam();
    if (row.besideProgram)
        WriteText(bin / "musik.mid", "bin");
    if (row.inDataFolder)
        WriteText(share / "musik.mid", "share");
    if (row.inCurrentFolder)
        WriteText(work / "musik.mid", "work");
    // Declared after `prefix`, so it is destroyed first and the process has left the temporary
    // folder before that goes away.
    const CurrentFolder current(work);

    if (row.foundIn) {
        const auto found =
            toolkit::media::LookUpMediaFile("musik.mid", toolkit::media::MediaFolders(bin, "pluffel"));
        EXPECT_EQ(found, (std::string(row.foundIn) == "bin" ? bin : share) / "musik.mid");
    } else {
        // Both searched folders must be named in the error, so that a user can see where the file
        // belongs.
        try {
            toolkit::media::LookUpMediaFile("musik.mid", toolkit::media::MediaFolders(bin, "pluffel"));
            ADD_FAILURE() << "found a file that is in no media folder";
        } catch (const toolkit::media::MediaError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("musik.mid"), std::string::npos) << text;
            EXPECT_NE(text.find(bin.string()), std::string::npos) << text;
            EXPECT_NE(text.find(share.string()), std::string::npos) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LookupTest, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<Lookup>& row) { return row.param.name; });

TEST(MediaFileLookup, ANameWithAFolderIsTakenAsGiven) {
    const TempFolder prefix;
    std::filesystem::create_directories(prefix / "bin" / "lieder");
    WriteText(prefix / "bin" / "lieder" / "musik.mid", "bin");
    // The file exists under the given folder, yet the name comes back unchanged: a name with a
    // folder part is not searched for. No file is created for the absolute name either.
    EXPECT_EQ(toolkit::media::LookUpMediaFile("lieder/musik.mid", {prefix / "bin"}), "lieder/musik.mid");
    EXPECT_EQ(toolkit::media::LookUpMediaFile("/opt/musik.mid", {prefix / "bin"}), "/opt/musik.mid");
}

TEST(MediaFileLookup, TheDataFolderSitsBesideTheProgramsFolderNamedAfterTheProgram) {
    using Folders = std::vector<std::filesystem::path>;
    EXPECT_EQ(toolkit::media::MediaFolders("/opt/pluffel/bin", "pluffel"),
              (Folders{"/opt/pluffel/bin", "/opt/pluffel/share/pluffel"}));
    // The last part of the program's folder is replaced whatever it is called: /usr/games gives
    // /usr, then share/spiel.
    EXPECT_EQ(toolkit::media::MediaFolders("/usr/games", "spiel"),
              (Folders{"/usr/games", "/usr/share/spiel"}));
    EXPECT_EQ(toolkit::media::MediaFolders("/opt/pluffel/bin", ""), (Folders{"/opt/pluffel/bin"}))
        << "a program without a name has no data folder";
}

// --- The sound font ---

TEST(SoundFontLookup, TakesTheFirstThatExists) {
    const TempFolder fonts;
    WriteText(fonts / "zweite.sf2", "x");
    WriteText(fonts / "dritte.sf2", "x");
    const std::vector<std::filesystem::path> candidates = {fonts / "erste.sf2", fonts / "zweite.sf2",
                                                           fonts / "dritte.sf2"};
    // The first candidate is missing and the other two exist, so the order of the list decides.
    EXPECT_EQ(toolkit::media::FindSoundFont(candidates), fonts / "zweite.sf2");
}

// What a Debian system may hold (files, and links to them as update-alternatives makes them), and
// which font the game takes from it.
struct InstalledSoundFonts {
    const char* name;
    std::vector<std::string> files;
    // Pairs of link and target, both relative to the test's root.
    std::vector<std::pair<std::string, std::string>> links;
    std::string expected;
};
void PrintTo(const InstalledSoundFonts& fonts, std::ostream* out) {
    *out << fonts.name;
}

class SoundFontOrder : public ::testing::TestWithParam<InstalledSoundFonts> {};

TEST_P(SoundFontOrder, TakesTheUsersAlternativeFirstThenTheSmallSetThenTheLargeOne) {
    // Stands in for the root of the file system, so the fonts installed on the machine play no
    // part.
    const TempFolder root;
    for (const auto& folder : {"usr/share/sounds/sf2", "usr/share/soundfonts", "etc/alternatives"})
        std::filesystem::create_directories(root / folder);
    for (const auto& file : GetParam().files)
        WriteText(root / file, "x");
    // create_symlink takes the target first and the new link second, and the target need not
    // exist; the row with the removed font depends on that. A relative target would be read from
    // the link's own folder, hence the root in front.
    for (const auto& [link, target] : GetParam().links)
        std::filesystem::create_symlink(root / target, root / link);
    // Compares the path of the candidate itself, so where a link wins the link is expected, not
    // the font behind it.
    EXPECT_EQ(toolkit::media::FindSoundFont(toolkit::media::SoundFontCandidates(root.Path())),
              root / GetParam().expected);
}

// These four stand in the order of preference that the rows below check.
const std::string kDefaultGm = "usr/share/sounds/sf2/default-GM.sf2";
const std::string kTimGm = "usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string kFluidR3 = "usr/share/sounds/sf2/FluidR3_GM.sf2";
const std::string kFluidR3Elsewhere = "usr/share/soundfonts/FluidR3_GM.sf2";

// In AlternativeOnARemovedFont the link exists but leads nowhere, so it counts as missing and the
// next candidate wins. AlternativeThroughEtc needs two links followed in a row.
INSTANTIATE_TEST_SUITE_P(
    SoundFontLookup, SoundFontOrder,
    ::testing::Values(
        InstalledSoundFonts{"AlternativeOnFluidR3", {kTimGm, kFluidR3}, {{kDefaultGm, kFluidR3}}, kDefaultGm},
        InstalledSoundFonts{"AlternativeOnAnotherFont",
                            {kTimGm, "usr/share/sounds/sf2/Eigene.sf2"},
                            {{kDefaultGm, "usr/share/sounds/sf2/Eigene.sf2"}},
                            kDefaultGm},
        InstalledSoundFonts{
            "AlternativeThroughEtc",
            {kTimGm, kFluidR3},
            {{"etc/alternatives/default-GM.sf2", kFluidR3}, {kDefaultGm, "etc/alternatives/default-GM.sf2"}},
            kDefaultGm},
        InstalledSoundFonts{"AlternativeOnARemovedFont",
                            {kTimGm, kFluidR3},
                            {{kDefaultGm, "usr/share/sounds/sf2/weg.sf2"}},
                            kTimGm},
        InstalledSoundFonts{"NoAlternative", {kTimGm, kFluidR3}, {}, kTimGm},
        InstalledSoundFonts{"OnlyFluidR3", {kFluidR3, kFluidR3Elsewhere}, {}, kFluidR3},
        InstalledSoundFonts{"FluidR3InTheOtherFolder", {kFluidR3Elsewhere}, {}, kFluidR3Elsewhere}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SoundFontLookup, NoneFoundSaysWhatWasLookedForAndWhereItComesFrom) {
    // Left empty, so neither candidate exists.
    const TempFolder fonts;
    const std::vector<std::filesystem::path> candidates = {fonts / "erste.sf2", fonts / "zweite.sf2"};
    try {
        toolkit::media::FindSoundFont(candidates);
        ADD_FAILURE() << "found a sound font that does not exist";
    } catch (const toolkit::media::MediaError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Keine SoundFont-Datei gefunden"), std::string::npos) << text;
        for (const auto& candidate : candidates)
            EXPECT_NE(text.find(candidate.string()), std::string::npos) << text;
        // The text must also name the Debian package that provides a font, so the user knows what
        // to install.
        EXPECT_NE(text.find("timgm6mb-soundfont"), std::string::npos) << text;
    }
}

} // namespace
