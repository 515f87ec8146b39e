/*
 * Plays a deliberately overloaded chord through the real media player and measures the loudest
 * sample that comes out. SDL's disk driver writes the audio to a file instead of a device, so the
 * test needs no sound hardware.
 */
#include "media_fixtures.h"
#include "toolkit/media_player.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace media_fixtures;
using namespace std::chrono_literals;

// Fifteen instruments at full velocity, six keys each, struck together and held for a second: far
// louder than any tune a game plays.
Bytes LoudestChord() {
    Bytes track;
    const int programs[] = {0, 19, 48, 61, 30, 56, 81, 16, 24, 40, 73, 65, 33, 52, 88};
    // Channel 9 is percussion in General MIDI and is skipped, so the program index runs separately
    // to use all 15 entries.
    for (int channel = 0, i = 0; channel < 16; ++channel) {
        if (channel == 9)
            continue;
        AppendDelta(track, 0);
        Append(track, {0xC0 | channel, programs[i++]});
        for (const int key : {36, 48, 55, 60, 64, 67}) {
            AppendDelta(track, 0);
            Append(track, {0x90 | channel, key, 127});
        }
    }
    AppendDelta(track, 1000);
    Append(track, {0xB0, 123, 0});
    AppendDelta(track, 0);
    Append(track, {0xFF, 0x2F, 0x00});
    return FormatZeroFile(track);
}

TEST(MusicLevel, TheLoudestChordStaysBelowMinus1DbfsAndLoud) {
    TempFolder folder;
    const auto capture = folder / "ton.raw";
    // SDL reads these variables when audio is opened, so they must be set before the player opens.
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
    const ScopedEnv pace("SDL_DISKAUDIODELAY", "0");
    WriteFile(folder / "akkord.mid", LoudestChord());
    TMediaPlayer player(nullptr);
    bool ended = false;
    player.OnNotify = [&](toolkit::TComponent*) { ended = true; };
    player.SetFileName((folder / "akkord.mid").string());
    player.Open();
    player.Play();
    ASSERT_TRUE(PumpUntil([&] { return ended; }, 60s));
    // Closed before the capture is read, so that nothing is still being written.
    player.Close();
    const auto pcm = ReadPcm(capture);
    const float peak = Peak(pcm, 0, pcm.size() / kChannels);
    // Full scale is 1.0, so the peak must lie between about 0.71 and 0.89. Silence gives minus
    // infinity and fails the lower bound.
    EXPECT_LT(20 * std::log10(peak), -1.0f);
    EXPECT_GT(20 * std::log10(peak), -3.0f) << "turned down further than the ceiling asks";
}

} // namespace
