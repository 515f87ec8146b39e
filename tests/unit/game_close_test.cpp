#include "Unit1.h"
#include "game_state.h"
#include "scripted_random.h"
#include "toolkit/application.h"
#include "toolkit/speed_button.h"
#include "toolkit/testing.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The game as the program's main form, so that closing it ends the application. The application is
// started again afterwards for the tests that follow in the same run.
class ClosingDuringAGame : public ::testing::Test {
protected:
    void SetUp() override {
        game = toolkit::Application().CreateForm<TForm1>();
        game->Show();
        toolkit::Application().ProcessMessages();
    }
    void TearDown() override {
        toolkit::Application().Shutdown();
        toolkit::Application().Initialize();
        toolkit::Application().SetTitle("Pluffel");
    }

    toolkit::testing::ManualClock clock;
    ScriptedRandomScope randomScope;
    toolkit::testing::DialogScope dialogScope;
    TForm1* game = nullptr;
};

// "X" released in the same pass of the loop in which the game timer is due for the tenth miss.
TEST_F(ClosingDuringAGame, XInTheSamePassAsTheTenthMissEndsTheProgramWithoutAScoreBox) {
    const auto newGame = game->btnNew->FormOrigin();
    toolkit::testing::ClickMouse(*game, newGame.X + 10, newGame.Y + 10);
    ASSERT_TRUE(game->Timer1->Enabled());
    while (GameState(*game).Missed() < 9)
        game->Timer1Timer(game->Timer1);
    while (GameState(*game).JumpClock() + game->Timer1->Interval() < GameState(*game).JumpInterval())
        game->Timer1Timer(game->Timer1);

    const auto close = game->SpeedButton1->FormOrigin();
    toolkit::testing::PressMouse(*game, close.X + 5, close.Y + 5);
    ASSERT_FALSE(toolkit::Application().Terminated());
    clock.Advance(std::chrono::milliseconds(game->Timer1->Interval()));
    toolkit::testing::PostMouseRelease(*game, close.X + 5, close.Y + 5);
    toolkit::Application().HandleMessage();

    EXPECT_TRUE(toolkit::Application().Terminated());
    EXPECT_TRUE(dialogScope.dialogs().shown.empty())
        << "a score box while the program closes: " << dialogScope.dialogs().shown.front().Text;
    EXPECT_EQ(GameState(*game).Missed(), 9);
}

} // namespace
