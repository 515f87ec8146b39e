/*
 * Takes the game's numbers to their limits, first in the arithmetic helpers alone, then in a
 * running game. One game puts the ball at the end of the coordinate range, and another runs for
 * 300000 ticks with the real generator instead of the scripted one.
 */
#include "bounded_arithmetic.h"
#include "game_fixture.h"

#include <limits>

namespace {

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();

TEST(BoundedArithmetic, CountersStopAtTheirLargestValueInsteadOfWrapping) {
    struct Case {
        std::int32_t value, increment, expected;
    };
    // kMax - 50 reaches the limit exactly, while kMax - 49 would pass it by one and is held. The
    // lower end holds in the same way.
    for (const auto& [value, increment, expected] :
         {Case{0, 50, 50}, Case{kMax - 50, 50, kMax}, Case{kMax - 49, 50, kMax}, Case{kMax, 500, kMax},
          Case{kMin, -1, kMin}, Case{-5, 5, 0}})
        EXPECT_EQ(SaturatingAdd(value, increment), expected) << value << " + " << increment;
}

TEST(BoundedArithmetic, BallStepsTruncateTowardsZeroAndStayInRange) {
    struct Case {
        int position;
        double speed;
        int extent;
        int expected;
    };
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    // The speed is truncated, not the sum: 100 with -1.99 gives 99, though the sum 98.01 would
    // truncate to 98. The upper limit is the largest int less the extent, so position plus extent
    // cannot overflow: kIntMax - 31 plus 5 is held at kIntMax - 29.
    for (const auto& [position, speed, extent, expected] :
         {Case{100, 3.999999999999996, 29, 103}, Case{100, -1.99, 29, 99}, Case{100, 0.98, 29, 100},
          Case{100, -0.5, 29, 100}, Case{kIntMax - 1, 5.0, 0, kIntMax},
          Case{kIntMax - 40, 5.0, 29, kIntMax - 35}, Case{kIntMax - 31, 5.0, 29, kIntMax - 29},
          Case{kIntMin + 1, -5.0, 29, kIntMin}, Case{0, 1e300, 29, kIntMax - 29},
          Case{0, -1e300, 29, kIntMin}})
        EXPECT_EQ(MovedBy(position, speed, extent), expected) << position << " + " << speed << ", " << extent;
}

// A ball that has drifted to the end of the coordinate range keeps its far edge inside it.
TEST_F(GameFixture, ABallAtTheEndOfTheCoordinateRangeStaysWhole) {
    Random().script = {0, 0, 0, 100, 100}; // 45 degrees: right and down
    PressNewGame();
    // With one pixel of room left, a step of at least 2 is needed to pass the limit and make the
    // clamping show.
    ASSERT_GE(State().BallDx(), 2.0);
    ASSERT_GE(State().BallDy(), 2.0);
    Game().Ball->SetLeft(kMax - Game().Ball->Width() - 1);
    Game().Ball->SetTop(kMax - Game().Ball->Height() - 1);
    Tick();
    EXPECT_EQ(Game().Ball->BoundsRect().Right, kMax);
    EXPECT_EQ(Game().Ball->BoundsRect().Bottom, kMax);
    EXPECT_LT(State().BallDx(), 0.0) << "it bounces back";
    EXPECT_LT(State().BallDy(), 0.0);
}

// A long game with a hit after every jump: the interval sits at 300 ms for a long time, the clocks
// and the score grow, and the ball drifts, with the real generator.
TEST_F(GameFixture, AVeryLongGameKeepsItsRules) {
    // Keeps the scripted source aside so that it can be put back at the end for the fixture.
    auto scripted = toolkit::ReplaceRandomSource(nullptr);
    // A fixed seed makes the long run repeatable.
    toolkit::SetRandSeed(20261222);
    PressNewGame();
    PressTargetAt(28, 28);
    const int maxLeft = Game().ClientWidth() - Game().Target->Width() - 1;
    const int maxTop = Game().ClientHeight() - Game().Target->Height() - 1;
    constexpr int kTicks = 300000;
    int jumps = 0;
    for (int tick = 1; tick <= kTicks; ++tick) {
        Tick();
        // A jump clock of 0 after a tick means the target has just jumped.
        if (State().JumpClock() != 0)
            continue;
        ++jumps;
        ASSERT_GE(Game().Target->Left(), 0);
        ASSERT_GE(Game().Target->Top(), 0);
        ASSERT_LE(Game().Target->Left(), maxLeft);
        ASSERT_LE(Game().Target->Top(), maxTop);
        // Hitting the target after each jump keeps the misses at 0; ten of them would end the
        // game.
        PressTargetAt(28, 28);
    }
    EXPECT_EQ(State().Missed(), 0);
    EXPECT_EQ(State().JumpInterval(), 300);
    // The clock gains 50 per tick, counted from tick 3417: 296583 * 50 = 14829150.
    EXPECT_EQ(State().SpeedUpClock(), (kTicks - 3417) * 50);
    // The extra one is the hit made before the loop.
    EXPECT_EQ(State().Points(), 500 * (jumps + 1));
    EXPECT_TRUE(Dialogs().shown.empty());
    EXPECT_TRUE(Game().Ball->Visible());
    toolkit::ReplaceRandomSource(std::move(scripted));
}

} // namespace
