#include "game_fixture.h"

#include <cstddef>
#include <vector>

namespace {

// The tenth miss shows the score box from inside MoveTarget; once the player closes it, the tick that
// led to it goes on: the target's new place, then the ball's step, on the hidden parts.
TEST_F(GameFixture, AfterTheScoreBoxTheTickPlacesTheTargetThenMovesTheBall) {
    PressNewGame(); // the fallback draws give 90 degrees: the ball falls straight down
    while (game().Missed() < 9)
        Tick();
    game().Ball->SetLeft(1); // beyond the left bound: its step after the box draws a bounce

    std::size_t drawsBeforeTheBox = 0;
    int ballTopAtTheBox = 0;
    double ballDyAtTheBox = 0;
    dialogs().whileShown = [&](const toolkit::DialogRequest&) {
        drawsBeforeTheBox = random().asked.size();
        ballTopAtTheBox = game().Ball->Top();
        ballDyAtTheBox = game().BallDy();
        random().script = {123, 45};
    };
    for (int ticks = 0; dialogs().shown.empty() && ticks < 100; ++ticks)
        Tick();
    ASSERT_EQ(dialogs().shown.size(), 1u);

    const std::vector<int> drawsAfterTheBox(
        random().asked.begin() + static_cast<std::ptrdiff_t>(drawsBeforeTheBox), random().asked.end());
    EXPECT_EQ(drawsAfterTheBox, (std::vector<int>{game().ClientWidth() - game().Target->Width(),
                                                  game().ClientHeight() - game().Target->Height(), 100}))
        << "the target's place, horizontal first, then the ball's bounce";
    EXPECT_EQ(game().Target->Left(), 123);
    EXPECT_EQ(game().Target->Top(), 45);
    EXPECT_EQ(game().Ball->Top(), ballTopAtTheBox + static_cast<int>(ballDyAtTheBox))
        << "the ball took its step";
    EXPECT_FALSE(game().Target->Visible());
    EXPECT_FALSE(game().Ball->Visible());
}

} // namespace
