/*
 * Plays a game without a single hit and checks the message box that ends it, then the way back to
 * the start screen. The test runs once for each key, each time in a new session. The order
 * matters: the box must be found and its picture settled before its text is read, and the pointer
 * must be over it before the key is pressed.
 */
#include "game_session.h"
#include "message_box.h"

#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// A game left alone: ten misses, then the message box, which each of its keys closes.
class GameOverKey : public testing::TestWithParam<const char*> {
protected:
    GameOverKey() : session_(Size{800, 600}) {}
    GameSession session_;
};

TEST_P(GameOverKey, ClosesTheMessageBox) {
    XClient& x = session_.X();
    session_.PressNewGame();
    x.MovePointer({10, 590});
    // The game's main window is passed along so that it is not taken for the box, which is looked
    // for under the same title.
    const auto box = WaitForMessageBox(x, "Pluffel", {session_.MainWindow()}, 60s);
    // Saved before the ASSERT below leaves the test, so that a failure has a picture.
    if (!box)
        session_.Screenshot("no_message_box");
    ASSERT_TRUE(box.has_value()) << "expected a message box after ten misses; " << session_.Diagnostics();
    session_.Save(box->screen, "game_over");
    ASSERT_TRUE(box->settled) << "the message box " << box->rect << " appeared after "
                              << box->appeared_after.count()
                              << " ms but its pixels kept changing (or stayed one colour); see game_over.png";
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos)
        << "expected \"Spielende, Du hast 0 Punkte.\", got \"" << box->text << "\"";
    EXPECT_EQ(session_.ReadPoints(box->screen), "0");

    // Keys go to the window under the pointer; the box's text is away from its button.
    x.MovePointer(box->rect.TopLeft() + Point{10, 10});
    x.PressKey(GetParam());
    EXPECT_TRUE(x.WaitUntilGone(box->window, 5s)) << "expected " << GetParam() << " to close the message box";
    // Polls because the panel may be redrawn only after the box has gone; not one pixel may
    // differ.
    const auto start =
        x.WaitForScreen([&](const Picture& s) { return session_.StartPanelDifferences(s) == 0; }, 5s);
    session_.Save(start.last, "back_to_start");
    EXPECT_TRUE(start.satisfied) << "expected the start panel as at the start, got "
                                 << session_.StartPanelDifferences(start.last) << " different pixels";
    // Only the game's own window may be left under this title.
    EXPECT_EQ(x.WindowCount("Pluffel"), 1);
    EXPECT_TRUE(session_.Program().Running()) << session_.Diagnostics();
}

INSTANTIATE_TEST_SUITE_P(Keys, GameOverKey, testing::Values("Return", "Escape", "space"),
                         [](const auto& key_info) { return std::string(key_info.param); });

} // namespace
} // namespace e2e
