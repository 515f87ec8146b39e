/*
 * Checks that a music file changed on disk during playback does not disturb the piece already
 * opened, and that opening it again sees the change. The fixture writes a short piece and installs
 * a handler that records each end and starts the next pass until three are heard. One test
 * replaces the file during the first pass and judges the remaining ones by notice, position and
 * sound; the other closes the player and opens the changed file.
 */
#include "media_fixtures.h"
#include "toolkit/media_player.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace media_fixtures;
using namespace std::chrono_literals;

constexpr int kNotes = 6;
constexpr int kNoteMs = 50; // a 300 ms piece
// The file is replaced during the first pass, so two whole passes start after the change.
constexpr std::size_t kPasses = 3;

struct Replacement {
    const char* name;
    std::function<void(const std::filesystem::path&)> replace;
    const char* reopening_says; // nullptr: the file opens again, with `reopened_length`
    // Read when `reopening_says` is nullptr; 20 notes of 100 ms give the 2000 in the table.
    int reopened_length;
};

void PrintTo(const Replacement& row, std::ostream* out) {
    *out << row.name;
}

// Shortens the file in place, keeping its first `bytes` bytes: cut to 40 it still begins like
// MIDI, cut to 0 it no longer does.
void CutTo(const std::filesystem::path& path, std::uintmax_t bytes) {
    std::filesystem::resize_file(path, bytes);
}

// What can become of the music file while the game plays it: an update of the game, a user's
// mistake, a disk that fills up.
const Replacement kReplacements[] = {
    {"OverwrittenWithText", [](const auto& p) { WriteText(p, "Hier spielt keine Musik mehr.\n"); },
     "keine MIDI-Datei", 0},
    {"Deleted", [](const auto& p) { std::filesystem::remove(p); }, "nicht gefunden", 0},
    {"CutShort", [](const auto& p) { CutTo(p, 40); }, "unvollständig", 0},
    {"Emptied", [](const auto& p) { CutTo(p, 0); }, "keine MIDI-Datei", 0},
    {"ReplacedByALongerPiece", [](const auto& p) { WriteFile(p, Melody(20, 100)); }, nullptr, 2000},
};

// The game plays its music again whenever the piece ends; the file is read when it is opened.
class MusicFileReplaced : public testing::TestWithParam<Replacement> {
protected:
    // Sets the name without opening, so that a test can choose the audio driver first.
    MusicFileReplaced() {
        WriteFile(piece, Melody(kNotes, kNoteMs));
        player->SetFileName(piece.string());
        player->OnNotify = [this](toolkit::TComponent*) {
            // All three records are taken before Play below, which moves the position back to the
            // start.
            heard.push_back(player->NotifyValue());
            positions.push_back(player->Position());
            // Marks where in the capture this pass ended, so the sound of each later pass can be
            // cut out.
            frames.push_back(FramesWritten(capture));
            // As the game's handler does: play again at the end, and ask for the next notice.
            if (heard.size() < kPasses && player->Mode() == TMPModes::mpStopped) {
                player->Play();
                // Set after Play, so it waits for the next command: the next replay, or Close
                // after the last pass, whose own notice is not pumped and does not reach `heard`.
                player->SetNotify(true);
            }
        };
    }

    // Must come before `piece` and `capture`, which are built from it in the order of declaration.
    TempFolder folder;
    const std::filesystem::path piece = folder / "lustiges_tydl.mid";
    const std::filesystem::path capture = folder / "ton.raw";
    std::vector<TMPNotifyValues> heard;
    std::vector<int> positions;
    std::vector<std::size_t> frames;
    std::unique_ptr<TMediaPlayer> player = std::make_unique<TMediaPlayer>(nullptr);
};

TEST_P(MusicFileReplaced, PlayGoesOnAndReplaysThePieceAsOpened) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "23"); // one 1024-frame block in real time
    player->Open();
    // Kept from before the change; even where a 2000 ms piece takes the file's place, every pass
    // must end at 300.
    const int length = player->Length();
    player->Play();
    // Evaluated before the replacement but asserted after Close, so the player is closed before a
    // failure can end the test.
    const bool playing = player->Mode() == TMPModes::mpPlaying && player->Position() < length;
    GetParam().replace(piece);
    const bool ended = PumpUntil([&] { return heard.size() >= kPasses; }, 10s);
    PumpFor(100ms);
    player->Close();

    ASSERT_TRUE(playing) << "the file was to be replaced while the piece played";
    ASSERT_TRUE(ended) << "heard " << heard.size() << " end notices of " << kPasses;
    EXPECT_EQ(heard, std::vector<TMPNotifyValues>(kPasses, TMPNotifyValues::nvSuccessful));
    EXPECT_EQ(positions, std::vector<int>(kPasses, length)) << "every pass ends at the length opened";
    const auto pcm = ReadPcm(capture);
    // Starts at 1 because the first pass began before the change; pass 1 covers the frames between
    // the first and second notice.
    for (std::size_t pass = 1; pass < kPasses; ++pass)
        EXPECT_GT(Peak(pcm, frames[pass - 1], frames[pass]), kAudible)
            << "pass " << pass + 1 << " was silent";
}

TEST_P(MusicFileReplaced, OpeningAgainReadsTheFileAsItIsNow) {
    player->Open();
    player->Play();
    GetParam().replace(piece);
    // By the time this returns, the handler has already begun a second pass, so Close meets a
    // playing piece.
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }, 10s));
    player->Close();
    if (GetParam().reopening_says == nullptr) {
        player->Open();
        EXPECT_EQ(player->Length(), GetParam().reopened_length);
        return;
    }
    try {
        player->Open();
        ADD_FAILURE() << "opened a file that holds no music";
    } catch (const EMCIDeviceError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(GetParam().reopening_says), std::string::npos) << text;
        EXPECT_NE(text.find(piece.string()), std::string::npos) << text;
    }
    // A failed Open leaves the player as if closed, not in the state of the earlier piece.
    EXPECT_EQ(player->Mode(), TMPModes::mpNotReady);
}

INSTANTIATE_TEST_SUITE_P(Changes, MusicFileReplaced, testing::ValuesIn(kReplacements),
                         [](const testing::TestParamInfo<Replacement>& row) { return row.param.name; });

} // namespace
