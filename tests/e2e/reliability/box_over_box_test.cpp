#include "game_session.h"
#include "message_box.h"
#include "temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// An error while the score box is up, with no window manager to stack the windows: its box comes
// over the score box, and once it is closed the score box is on top again and takes its OK, which
// brings back the start screen. The error is one paint of the score box failing, made by a library
// loaded into the program (not under the sanitizers, whose runtime must come first).
TEST(BoxOverTheScoreBox, ClosingItReturnsToTheScoreBox) {
#ifdef PLUFFEL_E2E_SANITIZED
    GTEST_SKIP() << "a library loaded before the sanitizers' runtime cannot run under them";
#endif
    TemporaryDirectory dir;
    const auto fault = dir.Path() / "fail-the-next-paint";
    GameSession game({.environment = {std::string("LD_PRELOAD=") + PLUFFEL_PAINT_FAULT,
                                      "PLUFFEL_PAINT_FAULT_FILE=" + fault.string()}});
    ASSERT_TRUE(ReachMoment(game, Moment::score_box));
    XClient& x = game.X();
    const auto score = WaitForMessageBox(x, "Pluffel", {game.MainWindow()}, 10s);
    ASSERT_TRUE(score && score->OkButton()) << "no score box with an OK; " << game.Diagnostics();

    std::ofstream(fault).put('\n');
    // Under the pointer the button lights up: that paint fails.
    x.MovePointer(*score->OkButton());
    const auto error = WaitForMessageBox(x, "Pluffel", {game.MainWindow(), score->window}, 10s);
    ASSERT_TRUE(error && error->OkButton()) << "no error box over the score box; " << game.Diagnostics();
    game.Save(error->screen, "error_over_score_box");
    EXPECT_NE(error->text.find("Zeichnen"), std::string::npos) << error->text;
    x.Click(*error->OkButton());

    const auto back =
        PollUntil([&] { return x.WindowCount("Pluffel"); }, [](int n) { return n == 2; }, 10s, 50ms);
    ASSERT_TRUE(back.satisfied) << "the error box did not close; " << game.Diagnostics();
    const auto again = WaitForMessageBox(x, "Pluffel", {game.MainWindow()}, 10s);
    ASSERT_TRUE(again.has_value());
    game.Save(again->screen, "score_box_again");
    EXPECT_NE(again->text.find("Punkte"), std::string::npos)
        << "the score box is not on top once the error box closed; the screen reads \"" << again->text
        << "\"";
    x.Click(*score->OkButton());
    const auto closed =
        PollUntil([&] { return x.WindowCount("Pluffel"); }, [](int n) { return n == 1; }, 10s, 50ms);
    EXPECT_TRUE(closed.satisfied) << "the score box took no OK after the error box; " << game.Diagnostics();
    EXPECT_TRUE(game.StartScreenShown(10s)) << game.Diagnostics();
}

} // namespace
} // namespace e2e
