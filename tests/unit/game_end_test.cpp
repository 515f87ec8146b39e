#include "game_fixture.h"

#include <cstddef>
#include <vector>

namespace {

// The tenth miss shows the score box from inside MoveTarget; once the player closes it, the tick that
// led to it goes on: the target's new place, then the ball's step, on the hidden parts.
TEST_F(GameFixture, AfterTheScoreBoxTheTickPlacesTheTargetThenMovesTheBall) {
    PressNewGame(); // the fallback draws give 90 degrees: the ball falls straight down
    while (State().Missed() < 9)
        Tick();
    Game().Ball->SetLeft(1); // beyond the left bound: its step after the box draws a bounce

    std::size_t drawsBeforeTheBox = 0;
    int ballTopAtTheBox = 0;
    double ballDyAtTheBox = 0;
    Dialogs().whileShown = [&](const toolkit::DialogRequest&) {
        drawsBeforeTheBox = Random().asked.size();
        ballTopAtTheBox = Game().Ball->Top();
        ballDyAtTheBox = State().BallDy();
        Random().script = {123, 45};
    };
    for (int ticks = 0; Dialogs().shown.empty() && ticks < 100; ++ticks)
        Tick();
    ASSERT_EQ(Dialogs().shown.size(), 1u);

    const std::vector<int> drawsAfterTheBox(
        Random().asked.begin() + static_cast<std::ptrdiff_t>(drawsBeforeTheBox), Random().asked.end());
    EXPECT_EQ(drawsAfterTheBox, (std::vector<int>{Game().ClientWidth() - Game().Target->Width(),
                                                  Game().ClientHeight() - Game().Target->Height(), 100}))
        << "the target's place, horizontal first, then the ball's bounce";
    EXPECT_EQ(Game().Target->Left(), 123);
    EXPECT_EQ(Game().Target->Top(), 45);
    EXPECT_EQ(Game().Ball->Top(), ballTopAtTheBox + static_cast<int>(ballDyAtTheBox))
        << "the ball took its step";
    EXPECT_FALSE(Game().Target->Visible());
    EXPECT_FALSE(Game().Ball->Visible());
}

// A game that went the whole way (a hit, ten misses, the interval shortened twice) leaves nothing to
// the next one: its points, misses, clocks and pace start over.
TEST_F(GameFixture, ANewGameStartsOverFromTheLastOnesEnd) {
    PressNewGame();
    PressTargetAt(28, 28);
    for (int ticks = 0; Dialogs().shown.empty() && ticks < 10000; ++ticks)
        Tick();
    ASSERT_EQ(Dialogs().shown.size(), 1u);
    ASSERT_LT(State().JumpInterval(), 2000);
    ASSERT_GT(State().SpeedUpClock(), 0);

    PressNewGame();
    EXPECT_EQ(State().Points(), 0);
    EXPECT_EQ(State().Missed(), 0);
    EXPECT_EQ(State().JumpInterval(), 2000);
    EXPECT_EQ(State().JumpClock(), 0);
    EXPECT_EQ(State().SpeedUpClock(), 0);
    PressTargetAt(28, 28);
    EXPECT_EQ(Game().lbPunkte->Caption(), "500");
    EXPECT_EQ(TicksUntilJump(), 40) << "the first jump comes after 2 s of game time again";
}

} // namespace
