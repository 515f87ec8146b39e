/*
 * Plays the start of a game with SDL writing its audio to a file, then measures the RMS and peak
 * of that recording in dBFS. The capture object and the game's environment share one file path, so
 * what SDL writes is what the test reads back. Samples are read once the program has exited, so
 * the recording no longer grows while it is measured.
 */
#include "audio_capture.h"
#include "game_session.h"
#include "polling.h"
#include "temporary_directory.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// Equals -60 dBFS, since 20 * log10(0.001) = -60; anything quieter counts as silence before the
// tune.
constexpr float kAudible = 1e-3f;

double Dbfs(double level) {
    // The floor keeps log10 away from zero, so pure silence gives -240 instead of minus infinity.
    return 20.0 * std::log10(std::max(level, 1e-12));
}

// The game's tune, heard through SDL's disk driver for the first seconds of a game, plays as loud as a
// desktop's other sounds without clipping its loudest chord.
TEST(MusicLevel, TheTunePlaysAtAboutMinus20DbfsWithPeaksBelowMinus1) {
    TemporaryDirectory folder;
    AudioCapture capture(folder.Path() / "ton.pcm");
    GameSession game({.audio = AudioDriver::programs_own,
                      .environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture.Path().string()},
                      .start = StartScreen::dont_await});
    ASSERT_TRUE(game.StartScreenShown(30s)) << "no start screen; " << game.Diagnostics();
    game.X().Click(game.Layout().NewGameButton().Centre());
    game.X().MovePointer({5, 595});
    constexpr auto kHeard = 8s;
    // The extra second covers the silence allowed before the tune, so a full 8 s remain to
    // measure.
    const auto heard = PollUntil([&] { return capture.Frames(); },
                                 [&](std::size_t frames) { return frames >= FramesOf(kHeard + 1s); }, 30s);
    game.X().Click(game.Layout().CloseButton().Centre());
    ASSERT_TRUE(game.Program().WaitForExit(20s).has_value());
    ASSERT_TRUE(heard.satisfied) << "the game played " << capture.Frames() << " frames; "
                                 << game.Diagnostics();

    const auto samples = capture.Samples();
    // An index into interleaved samples, not frames, hence the kChannels factor below; an
    // all-silent recording gives samples.size().
    const auto first = static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= kAudible; }) -
        samples.begin());
    ASSERT_LT(first, FramesOf(1s) * AudioCapture::kChannels) << "no sound in the game's first second";
    const std::size_t end = std::min(samples.size(), first + FramesOf(kHeard) * AudioCapture::kChannels);
    double squares = 0;
    float peak = 0;
    for (std::size_t i = first; i < end; ++i) {
        squares += double{samples[i]} * samples[i];
        peak = std::max(peak, std::fabs(samples[i]));
    }
    const double rms = std::sqrt(squares / static_cast<double>(end - first));
    EXPECT_NEAR(Dbfs(rms), -20.0, 3.0) << "RMS of the first " << kHeard.count() << " s";
    EXPECT_LT(Dbfs(peak), -1.0) << "the loudest sample";
}

} // namespace
} // namespace e2e
