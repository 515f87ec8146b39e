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
    toolkit::TMediaPlayer& Music() { return *Game().MediaPlayer1; }

    void PlayToTheScoreBox() {
        for (int ticks = 0; Dialogs().shown.empty() && ticks < 1000; ++ticks)
            Tick();
        ASSERT_EQ(Dialogs().shown.size(), 1u);
    }
};

// EndGame's stop aborts the play that asked for a notice; that notice, and any other, comes while the
// game is over and must start nothing, neither while the box is up nor at the start screen.
TEST_F(GameMusicTest, TheMusicStopsWithTheGameAndTheNextGameGoesOnFromThere) {
    PressNewGame();
    ASSERT_EQ(Music().Mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(PumpUntil([&] { return Music().Position() >= 200; }));

    int stoppedAt = -1;
    bool stillWhileTheBoxIsUp = false;
    Dialogs().whileShown = [&](const toolkit::DialogRequest&) {
        stoppedAt = Music().Position();
        PumpFor(300ms);
        stillWhileTheBoxIsUp = Music().Mode() == TMPModes::mpStopped && Music().Position() == stoppedAt;
    };
    PlayToTheScoreBox();
    EXPECT_TRUE(stillWhileTheBoxIsUp) << "mode " << static_cast<int>(Music().Mode()) << ", position "
                                      << Music().Position() << " ms, stopped at " << stoppedAt << " ms";
    PumpFor(300ms);
    EXPECT_EQ(Music().Mode(), TMPModes::mpStopped) << "the music plays on at the start screen";
    EXPECT_EQ(Music().Position(), stoppedAt);
    ASSERT_GT(stoppedAt, 0);
    ASSERT_LT(stoppedAt, Music().Length());

    PressNewGame();
    EXPECT_EQ(Music().Mode(), TMPModes::mpPlaying);
    EXPECT_GE(Music().Position(), stoppedAt) << "the next game goes on where the last one stopped";
}

// A 300 ms piece ends many times in a game; each end starts it over from the beginning.
TEST_F(GameMusicTest, APieceShorterThanTheGameStartsOverAtEveryEnd) {
    const TempFolder folder;
    WriteFile(folder / "kurz.mid", Melody(6, 50));
    Music().Close();
    Music().SetFileName((folder / "kurz.mid").string());
    Music().Open();
    ASSERT_EQ(Music().Length(), 300);

    PressNewGame();
    int passes = 1;
    int last = Music().Position();
    const bool repeated = PumpUntil(
        [&] {
            const int now = Music().Position();
            if (now < last)
                ++passes;
            last = now;
            return passes >= 4;
        },
        10s);
    EXPECT_TRUE(repeated) << "heard " << passes << " passes; mode " << static_cast<int>(Music().Mode());
    EXPECT_EQ(Music().Mode(), TMPModes::mpPlaying);
}

} // namespace
