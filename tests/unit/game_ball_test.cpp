/*
 * Starts games with scripted random draws, ticks the timer by hand and compares the ball's place
 * and speed with worked-out values. The script has to be filled before PressNewGame, because
 * starting a game consumes it. The bounce tests then put the ball near an edge and clear the log
 * of draws, so that the log shows what a single tick asked for. Speeds are fractional while steps
 * are whole pixels, which decides many of the expected numbers.
 */
#include "game_fixture.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// StartGame draws, in order: the target's place (two draws), the ball's angle, then its place.
void ScriptBallStart(ScriptedRandom& random, int angleDraw, int left = 100, int top = 100) {
    // The angle in degrees is the draw plus 45, so a draw of 45 gives 90 degrees, straight down.
    random.script = {0, 0, angleDraw, left, top};
}

// The ball's place is the draw plus 3, so 200 and 100 give 203 and 103. Steps drop the fraction: a
// speed a hair below 4 moves the ball 3 pixels, from 103 to 106, where an exact 4.0 would move it
// 4. The tiny sideways speed left by rounding moves it 0.
TEST_F(GameFixture, AStraightDownStartStaysJustBelowFourAndStepsThreePixels) {
    ScriptBallStart(Random(), 45, 200, 100);
    PressNewGame();
    EXPECT_DOUBLE_EQ(State().BallDy(), 3.999999999999996);
    EXPECT_LT(State().BallDy(), 4.0);
    EXPECT_LT(std::abs(State().BallDx()), 1e-6);
    EXPECT_EQ(Game().Ball->Left(), 203);
    EXPECT_EQ(Game().Ball->Top(), 103);
    Tick();
    EXPECT_EQ(Game().Ball->Left(), 203);
    EXPECT_EQ(Game().Ball->Top(), 106);
}

struct AngleCase {
    int degrees;
    bool fallsStraight;
};

class BallAngleTest : public GameFixture, public ::testing::WithParamInterface<AngleCase> {};

// A sideways speed below 1 is cut to a step of 0. With a total speed of about 4, 76 degrees gives
// 4 * cos 76 = 0.97 and falls straight, while 75 degrees gives 1.04 and moves one pixel sideways.
// 104 and 105 mirror this to the left.
TEST_P(BallAngleTest, AnglesFrom76To104FallStraightDown) {
    ScriptBallStart(Random(), GetParam().degrees - 45);
    PressNewGame();
    EXPECT_EQ(std::abs(State().BallDx()) < 1.0, GetParam().fallsStraight) << "dx " << State().BallDx();
    EXPECT_GT(State().BallDy(), 0.0) << "every start goes downwards";
    const int left = Game().Ball->Left();
    Tick();
    EXPECT_EQ(Game().Ball->Left() == left, GetParam().fallsStraight);
}

INSTANTIATE_TEST_SUITE_P(Edges, BallAngleTest,
                         ::testing::Values(AngleCase{45, false}, AngleCase{75, false}, AngleCase{76, true},
                                           AngleCase{90, true}, AngleCase{104, true}, AngleCase{105, false},
                                           AngleCase{134, false}));

TEST_F(GameFixture, TheBallStartsAtLeastThreePixelsFromEveryEdge) {
    // The two draws aim at the opposite ends of the range; the second is far larger than any place
    // in the window, so it tests the far edges.
    for (const int draw : {0, 1 << 30}) {
        Random().script = {0, 0, 0, draw, draw};
        PressNewGame();
        const int left = Game().Ball->Left();
        const int top = Game().Ball->Top();
        EXPECT_GE(left, 3);
        EXPECT_GE(top, 3);
        EXPECT_LE(left + Game().Ball->Width(), Game().ClientWidth() - 4);
        EXPECT_LE(top + Game().Ball->Height(), Game().ClientHeight() - 4);
        // The first game is still running here; the panel is shown again so that the next pass can
        // press for a new one.
        Game().panGame->SetVisible(true);
    }
}

struct BounceCase {
    const char* name;
    int left;
    int top;
    bool bouncesX;
    bool bouncesY;
};

class BounceTest : public GameFixture, public ::testing::WithParamInterface<BounceCase> {};

// A bounce draws only when it fires, horizontal first; it reverses the speed and adds (r - 50) / 50.
TEST_P(BounceTest, BouncesDrawOnlyWhenTheyFireHorizontalFirst) {
    ScriptBallStart(Random(), 45 + 30); // 120 degrees: left and down
    PressNewGame();
    const auto& c = GetParam();
    Game().Ball->SetLeft(c.left);
    Game().Ball->SetTop(c.top);
    const double dx = State().BallDx();
    const double dy = State().BallDy();
    // Forgets the draws made by the start of the game, so that the log holds the tick's draws
    // alone.
    Random().asked.clear();
    // By the formula above, 0 gives an amount of -1.0 and 99 gives 0.98.
    Random().script = {0, 99};
    Tick();

    std::vector<int> expected;
    if (c.bouncesX)
        expected.push_back(100);
    if (c.bouncesY)
        expected.push_back(100);
    EXPECT_EQ(Random().asked, expected) << c.name;
    const double firstAmount = -1.0;
    // The vertical bounce gets the second draw only if a horizontal one has used up the first;
    // alone it gets the 0, hence -1.0.
    const double secondAmount = c.bouncesX ? 0.98 : -1.0;
    // At 120 degrees dx is about -2, so a bounce at the left edge gives -1 - (-2) = 1, and the
    // ball heads right.
    EXPECT_DOUBLE_EQ(State().BallDx(), c.bouncesX ? firstAmount - dx : dx) << c.name;
    EXPECT_DOUBLE_EQ(State().BallDy(), c.bouncesY ? secondAmount - dy : dy) << c.name;
}

// The bottom rows start at 768 - 29 - 4 = 735. The step of 3 leads to 738, where a ball 29 high
// leaves a gap of 1 pixel, close enough to bounce.
INSTANTIATE_TEST_SUITE_P(Edges, BounceTest,
                         ::testing::Values(BounceCase{"open field", 300, 300, false, false},
                                           BounceCase{"left edge", 2, 300, true, false},
                                           BounceCase{"bottom edge", 300, 768 - 29 - 4, false, true},
                                           BounceCase{"corner", 2, 768 - 29 - 4, true, true}));

// Where the bounds lie: a bounce fires one pixel nearer the edge than two, at every edge. Each row
// gives the ball's gap to one edge after its step; the ball falls straight down, 3 pixels a tick.
enum class Edge { Left, Right, Top, Bottom };

struct EdgeCase {
    Edge edge;
    int gap;
    bool bounces;
};

std::string EdgeCaseName(const EdgeCase& row) {
    // The order must match the enumerators of Edge, whose values index this table.
    constexpr const char* kNames[] = {"Left", "Right", "Top", "Bottom"};
    return kNames[static_cast<int>(row.edge)] + std::to_string(row.gap);
}

void PrintTo(const EdgeCase& row, std::ostream* out) {
    *out << EdgeCaseName(row);
}

class BounceEdgeTest : public GameFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BounceEdgeTest, BouncesOnlyCloserThanTwoPixels) {
    ScriptBallStart(Random(), 45); // 90 degrees: no sideways step, 3 pixels down
    PressNewGame();
    const auto& row = GetParam();
    // These are the places at which the gap to the right or bottom edge is 0.
    const int right = Game().ClientWidth() - Game().Ball->Width();
    const int bottom = Game().ClientHeight() - Game().Ball->Height();
    // The axis not under test stays in the middle, so a draw can come from the chosen edge alone.
    int left = right / 2;
    int top = bottom / 2;
    switch (row.edge) {
    case Edge::Left:
        left = row.gap;
        break;
    case Edge::Right:
        left = right - row.gap;
        break;
    case Edge::Top:
        top = row.gap;
        break;
    case Edge::Bottom:
        top = bottom - row.gap;
        break;
    }
    Game().Ball->SetLeft(left);
    // Makes up for the step of the coming tick. For a bottom gap of 1 the ball is set to bottom -
    // 4 and lands on bottom - 1; the assertions below confirm the landing place before the draws
    // are judged.
    Game().Ball->SetTop(top - 3);
    Random().asked.clear();
    Tick();
    ASSERT_EQ(Game().Ball->Left(), left);
    ASSERT_EQ(Game().Ball->Top(), top);
    EXPECT_EQ(Random().asked, row.bounces ? std::vector<int>{100} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Gaps, BounceEdgeTest,
                         ::testing::Values(EdgeCase{Edge::Left, 1, true}, EdgeCase{Edge::Left, 2, false},
                                           EdgeCase{Edge::Left, 3, false}, EdgeCase{Edge::Right, 1, true},
                                           EdgeCase{Edge::Right, 2, false}, EdgeCase{Edge::Right, 3, false},
                                           EdgeCase{Edge::Top, 1, true}, EdgeCase{Edge::Top, 2, false},
                                           EdgeCase{Edge::Top, 3, false}, EdgeCase{Edge::Bottom, 1, true},
                                           EdgeCase{Edge::Bottom, 2, false},
                                           EdgeCase{Edge::Bottom, 3, false}),
                         [](const ::testing::TestParamInfo<EdgeCase>& row) {
                             return EdgeCaseName(row.param);
                         });

} // namespace
