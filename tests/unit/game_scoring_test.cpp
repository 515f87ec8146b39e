/*
 * Presses the mouse in a running game and checks what a press is worth: 500, 200 or 100 points on
 * the target by its distance to the nose, 5 on the ball. A hit swaps the target's face and makes
 * it ignore further presses until the next jump, which clears the hit and brings the normal face
 * back. The later tests settle which control gets a press when the target overlaps another one or
 * a button is held down.
 */
#include "game_fixture.h"
#include "toolkit/font.h"
#include "toolkit/label.h"

using toolkit::TMouseButton;

namespace {

// x and y count from the target's top left corner; points is the whole score after this single
// press in a new game.
struct ScoringCase {
    int x;
    int y;
    int points;
};

class ScoringTest : public GameFixture, public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(ScoringTest, PressOnTheTargetScoresByItsDistanceToTheNose) {
    PressNewGame();
    const auto [x, y, points] = GetParam();
    PressTargetAt(x, y);
    EXPECT_EQ(State().Points(), points) << "press at (" << x << ", " << y << ")";
    EXPECT_EQ(Game().lbPunkte->Caption(), std::to_string(points));
    EXPECT_TRUE(State().Hit());
    EXPECT_EQ(Game().Target->Picture().Bitmap(), Game().Image2->Picture().Bitmap()) << "the hit face shows";
    const toolkit::TLabel& score = *Game().lbPunkte;
    EXPECT_EQ(score.Width(), toolkit::MeasureText(score.Font(), score.Caption()).Width)
        << "the score's label fits its new text";
    // The two faces differ in colour at (28, 28), so this one pixel tells which of them was really
    // painted, not just assigned.
    const auto nose =
        toolkit::testing::PixelAt(Game(), Game().Target->Left() + 28, Game().Target->Top() + 28);
    EXPECT_EQ(nose, Game().Image2->Picture().Bitmap()->Pixel(28, 28)) << "the hit face is painted";
}

// A press has to lie inside a square on both axes: (42, 26) is within 26..30 by y but not by x, so
// it falls back to 200. The target is 63 wide and its picture 58, which leaves x = 58..62 as part
// of the target without any picture.
INSTANTIATE_TEST_SUITE_P(Regions, ScoringTest,
                         ::testing::Values(
                             // The 500 square, 26..30 on both axes, with its corners.
                             ScoringCase{26, 26, 500}, ScoringCase{30, 30, 500}, ScoringCase{26, 30, 500},
                             ScoringCase{30, 26, 500}, ScoringCase{28, 28, 500},
                             // Just outside it, inside the 200 square 16..42.
                             ScoringCase{25, 28, 200}, ScoringCase{31, 28, 200}, ScoringCase{28, 25, 200},
                             ScoringCase{16, 16, 200}, ScoringCase{42, 42, 200}, ScoringCase{16, 42, 200},
                             ScoringCase{42, 26, 200},
                             // The rest of the rectangle, its transparent corners included.
                             ScoringCase{15, 28, 100}, ScoringCase{43, 28, 100}, ScoringCase{28, 15, 100},
                             ScoringCase{28, 43, 100}, ScoringCase{0, 0, 100}, ScoringCase{57, 57, 100},
                             // The 5-pixel strip right of the picture.
                             ScoringCase{58, 30, 100}, ScoringCase{62, 30, 100}, ScoringCase{62, 0, 100}));

TEST_F(GameFixture, EveryButtonScoresOnTheTarget) {
    PressNewGame();
    for (const auto button : {TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        // Each round needs a jump first, because a target that is already hit gives no points. The
        // jump before the first press counts a miss but leaves the points alone.
        TicksUntilJump();
        const int before = State().Points();
        PressTargetAt(28, 28, button);
        EXPECT_EQ(State().Points(), before + 500);
    }
}

TEST_F(GameFixture, SecondPressAfterAHitChangesNothingUntilTheJump) {
    PressNewGame();
    PressTargetAt(28, 28);
    PressTargetAt(28, 28);
    // If all three presses counted, the score would be 500 + 500 + 100 = 1100.
    PressTargetAt(0, 0, TMouseButton::mbRight);
    EXPECT_EQ(State().Points(), 500);
    EXPECT_EQ(Game().Target->Picture().Bitmap(), Game().Image2->Picture().Bitmap());

    TicksUntilJump();
    EXPECT_FALSE(State().Hit());
    EXPECT_EQ(Game().Target->Picture().Bitmap(), Game().Image1->Picture().Bitmap())
        << "the normal face is back";
    PressTargetAt(28, 28);
    EXPECT_EQ(State().Points(), 1000);
}

TEST_F(GameFixture, TheFirstGameReplacesThePlaceholders) {
    EXPECT_EQ(Game().lbPunkte->Caption(), ".");
    EXPECT_EQ(Game().lbMissed->Caption(), ".");
    PressNewGame();
    EXPECT_EQ(Game().lbPunkte->Caption(), "0");
    EXPECT_EQ(Game().lbMissed->Caption(), "0");
    EXPECT_FALSE(Game().panGame->Visible());
    EXPECT_TRUE(Game().Target->Visible());
    EXPECT_TRUE(Game().Ball->Visible());
    EXPECT_TRUE(Game().Timer1->Enabled());
}

TEST_F(GameFixture, AJumpCountsAMissOnlyWhenTheTargetWasNotHit) {
    PressNewGame();
    PressTargetAt(28, 28);
    TicksUntilJump();
    EXPECT_EQ(State().Missed(), 0) << "hit, then jump";
    // The jump before this one cleared the hit, so this one finds the target unhit and counts.
    TicksUntilJump();
    EXPECT_EQ(State().Missed(), 1) << "no hit, then jump";
    EXPECT_EQ(Game().lbMissed->Caption(), "1");
}

TEST_F(GameFixture, BallPressesAddFivePointsEachAndADoubleClickCountsTwice) {
    PressNewGame();
    // Moves the target to the bottom left corner, out of the ball's way, since it would take the
    // press wherever the two overlap.
    Game().Target->SetLeft(0);
    Game().Target->SetTop(Game().ClientHeight() - Game().Target->Height());
    const int x = Game().Ball->Left() + 14;
    const int y = Game().Ball->Top() + 14;
    toolkit::testing::PressMouse(Game(), x, y);
    toolkit::testing::ReleaseMouse(Game(), x, y);
    toolkit::testing::PressMouse(Game(), x, y, TMouseButton::mbLeft, 2);
    toolkit::testing::ReleaseMouse(Game(), x, y);
    EXPECT_EQ(State().Points(), 10);
    EXPECT_FALSE(State().Hit()) << "the ball leaves the target's state alone";
}

TEST_F(GameFixture, WhereTheTargetLiesOverTheBallThePressGoesToTheTarget) {
    PressNewGame();
    // The ball now starts 20 pixels inside the target, so the press at (28, 28) is also 8 pixels
    // into the ball. Were both to score, the result would be 505.
    Game().Ball->SetLeft(Game().Target->Left() + 20);
    Game().Ball->SetTop(Game().Target->Top() + 20);
    PressTargetAt(28, 28);
    EXPECT_EQ(State().Points(), 500);
}

TEST_F(GameFixture, TheTargetOverTheCloseButtonTakesThePress) {
    PressNewGame();
    Game().Target->SetLeft(Game().SpeedButton1->Left() - 10);
    Game().Target->SetTop(0);
    // The click lands at (15, 10) on the target, outside the 200 square that starts at 16, hence
    // the 100 points below.
    toolkit::testing::ClickMouse(Game(), Game().SpeedButton1->Left() + 5, 10);
    EXPECT_FALSE(Game().Closed());
    EXPECT_EQ(State().Points(), 100);
}

TEST_F(GameFixture, AHeldLeftButtonSendsEveryPressToTheTargetMeasuredFromWhereItIsNow) {
    PressNewGame();
    const int startLeft = Game().Target->Left();
    const int startTop = Game().Target->Top();
    toolkit::testing::PressMouse(Game(), startLeft + 28, startTop + 28);
    EXPECT_EQ(State().Points(), 500);

    Random().script = {5, 7};
    TicksUntilJump();
    ASSERT_EQ(Game().Target->Left(), 5);
    ASSERT_EQ(Game().Target->Top(), 7);
    // The left button is still down: a right press far away scores on the target, from its new corner.
    toolkit::testing::PressMouse(Game(), 5 + 30, 7 + 40, TMouseButton::mbRight);
    // Seen from the new corner (5, 7) the press lies at (30, 40), inside the 200 square but
    // outside the 500 one: 500 + 200 = 700.
    EXPECT_EQ(State().Points(), 700);
    toolkit::testing::ReleaseMouse(Game(), 5 + 30, 7 + 40, TMouseButton::mbRight);
    toolkit::testing::ReleaseMouse(Game(), startLeft + 28, startTop + 28);

    // The jump clears the hit; on a target still hit, a press that wrongly reached it would add
    // nothing and go unnoticed. The corner pixel pressed next is free wherever the target lands,
    // as its last place ends one pixel short of the edge.
    TicksUntilJump();
    const int beforeFarPress = State().Points();
    toolkit::testing::PressMouse(Game(), Game().ClientWidth() - 1, Game().ClientHeight() - 1,
                                 TMouseButton::mbRight);
    EXPECT_EQ(State().Points(), beforeFarPress) << "once released, a press off the target misses it";
}

} // namespace
