#include "game_fixture.h"
#include "media_fixtures.h"
#include "toolkit/media_player.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;
using namespace media_fixtures;
using toolkit::TMPModes;

// The game's music through its own player and its own notice handler, on SDL's dummy output: silent,
// but in real time, so pieces end and notices come as they would with sound.
class GameMusicTest : public GameFixture {
protected:
    toolkit::TMediaPlayer& music() { return *game().MediaPlayer1; }

    void PlayToTheScoreBox() {
        for (int ticks = 0; dialogs().shown.empty() && ticks < 1000; ++ticks)
            Tick();
        ASSERT_EQ(dialogs().shown.size(), 1u);
    }
};

// EndGame's stop aborts the play that asked for a notice; that notice, and any other, comes while the
// game is over and must start nothing, neither while the box is up nor at the start screen.
TEST_F(GameMusicTest, TheMusicStopsWithTheGameAndTheNextGameGoesOnFromThere) {
    PressNewGame();
    ASSERT_EQ(music().Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(PumpUntil([&] { return music().Position() >= 200; }));

    int stoppedAt = -1;
    bool stillWhileTheBoxIsUp = false;
    dialogs().whileShown = [&](const toolkit::DialogRequest&) {
        stoppedAt = music().Position();
        PumpFor(300ms);
        stillWhileTheBoxIsUp = music().Mode() == TMPModes::mpStopped && music().Position() == stoppedAt;
    };
    PlayToTheScoreBox();
    EXPECT_TRUE(stillWhileTheBoxIsUp) << "mode " << static_cast<int>(music().Mode()) << ", position "
                                      << music().Position() << " ms, stopped at " << stoppedAt << " ms";
    PumpFor(300ms);
    EXPECT_EQ(music().Mode(), TMPModes::mpStopped) << "the music plays on at the start screen";
    EXPECT_EQ(music().Position(), stoppedAt);
    ASSERT_GT(stoppedAt, 0);
    ASSERT_LT(stoppedAt, music().Length());

    PressNewGame();
    EXPECT_EQ(music().Mode(), TMPModes::mpPlaying);
    EXPECT_GE(music().Position(), stoppedAt) << "the next game goes on where the last one stopped";
}

// A 300 ms piece ends many times in a game; each end starts it over from the beginning.
TEST_F(GameMusicTest, APieceShorterThanTheGameStartsOverAtEveryEnd) {
    const TempFolder folder;
    WriteFile(folder / "kurz.mid", Melody(6, 50));
    music().Close();
    music().SetFileName((folder / "kurz.mid").string());
    music().Open();
    ASSERT_EQ(music().Length(), 300);

    PressNewGame();
    int passes = 1;
    int last = music().Position();
    const bool repeated = PumpUntil(
        [&] {
            const int now = music().Position();
            if (now < last)
                ++passes;
            last = now;
            return passes >= 4;
        },
        10s);
    EXPECT_TRUE(repeated) << "heard " << passes << " passes; mode " << static_cast<int>(music().Mode());
    EXPECT_EQ(music().Mode(), TMPModes::mpPlaying);
}

} // namespace
