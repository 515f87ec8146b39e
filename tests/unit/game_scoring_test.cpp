#include "game_fixture.h"

using toolkit::TMouseButton;

namespace {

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
    EXPECT_EQ(game().Points(), points) << "press at (" << x << ", " << y << ")";
    EXPECT_EQ(game().lbPunkte->Caption(), std::to_string(points));
    EXPECT_TRUE(game().Hit());
    EXPECT_EQ(game().Target->Picture().Bitmap(), game().Image2->Picture().Bitmap()) << "the hit face shows";
}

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
        TicksUntilJump();
        const int before = game().Points();
        PressTargetAt(28, 28, button);
        EXPECT_EQ(game().Points(), before + 500);
    }
}

TEST_F(GameFixture, SecondPressAfterAHitChangesNothingUntilTheJump) {
    PressNewGame();
    PressTargetAt(28, 28);
    PressTargetAt(28, 28);
    PressTargetAt(0, 0, TMouseButton::mbRight);
    EXPECT_EQ(game().Points(), 500);
    EXPECT_EQ(game().Target->Picture().Bitmap(), game().Image2->Picture().Bitmap());

    TicksUntilJump();
    EXPECT_FALSE(game().Hit());
    EXPECT_EQ(game().Target->Picture().Bitmap(), game().Image1->Picture().Bitmap())
        << "the normal face is back";
    PressTargetAt(28, 28);
    EXPECT_EQ(game().Points(), 1000);
}

TEST_F(GameFixture, TheFirstGameReplacesThePlaceholders) {
    EXPECT_EQ(game().lbPunkte->Caption(), ".");
    EXPECT_EQ(game().lbMissed->Caption(), ".");
    PressNewGame();
    EXPECT_EQ(game().lbPunkte->Caption(), "0");
    EXPECT_EQ(game().lbMissed->Caption(), "0");
    EXPECT_FALSE(game().panGame->Visible());
    EXPECT_TRUE(game().Target->Visible());
    EXPECT_TRUE(game().Ball->Visible());
    EXPECT_TRUE(game().Timer1->Enabled());
}

TEST_F(GameFixture, AJumpCountsAMissOnlyWhenTheTargetWasNotHit) {
    PressNewGame();
    PressTargetAt(28, 28);
    TicksUntilJump();
    EXPECT_EQ(game().Missed(), 0) << "hit, then jump";
    TicksUntilJump();
    EXPECT_EQ(game().Missed(), 1) << "no hit, then jump";
    EXPECT_EQ(game().lbMissed->Caption(), "1");
}

TEST_F(GameFixture, BallPressesAddFivePointsEachAndADoubleClickCountsTwice) {
    PressNewGame();
    game().Target->SetLeft(0);
    game().Target->SetTop(game().ClientHeight() - game().Target->Height());
    const int x = game().Ball->Left() + 14;
    const int y = game().Ball->Top() + 14;
    toolkit::testing::PressMouse(game(), x, y);
    toolkit::testing::ReleaseMouse(game(), x, y);
    toolkit::testing::PressMouse(game(), x, y, TMouseButton::mbLeft, 2);
    toolkit::testing::ReleaseMouse(game(), x, y);
    EXPECT_EQ(game().Points(), 10);
    EXPECT_FALSE(game().Hit()) << "the ball leaves the target's state alone";
}

TEST_F(GameFixture, WhereTheTargetLiesOverTheBallThePressGoesToTheTarget) {
    PressNewGame();
    game().Ball->SetLeft(game().Target->Left() + 20);
    game().Ball->SetTop(game().Target->Top() + 20);
    PressTargetAt(28, 28);
    EXPECT_EQ(game().Points(), 500);
}

TEST_F(GameFixture, TheTargetOverTheCloseButtonTakesThePress) {
    PressNewGame();
    game().Target->SetLeft(game().SpeedButton1->Left() - 10);
    game().Target->SetTop(0);
    toolkit::testing::ClickMouse(game(), game().SpeedButton1->Left() + 5, 10);
    EXPECT_FALSE(game().Closed());
    EXPECT_EQ(game().Points(), 100);
}

TEST_F(GameFixture, AHeldLeftButtonSendsEveryPressToTheTargetMeasuredFromWhereItIsNow) {
    PressNewGame();
    const int startLeft = game().Target->Left();
    const int startTop = game().Target->Top();
    toolkit::testing::PressMouse(game(), startLeft + 28, startTop + 28);
    EXPECT_EQ(game().Points(), 500);

    random().script = {5, 7};
    TicksUntilJump();
    ASSERT_EQ(game().Target->Left(), 5);
    ASSERT_EQ(game().Target->Top(), 7);
    // The left button is still down: a right press far away scores on the target, from its new corner.
    toolkit::testing::PressMouse(game(), 5 + 30, 7 + 40, TMouseButton::mbRight);
    EXPECT_EQ(game().Points(), 700);
    toolkit::testing::ReleaseMouse(game(), 5 + 30, 7 + 40, TMouseButton::mbRight);
    toolkit::testing::ReleaseMouse(game(), startLeft + 28, startTop + 28);

    TicksUntilJump();
    const int beforeFarPress = game().Points();
    toolkit::testing::PressMouse(game(), game().ClientWidth() - 1, game().ClientHeight() - 1,
                                 TMouseButton::mbRight);
    EXPECT_EQ(game().Points(), beforeFarPress) << "once released, a press off the target misses it";
}

} // namespace
