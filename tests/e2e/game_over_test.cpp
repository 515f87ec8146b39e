/*
 * Lets a game run out without a single press on the target, reads the message box that ends it and
 * closes the box with the key given as parameter. Afterwards the start panel must be back, pixel
 * for pixel, with one window left and the program still running.
 */
#include "message_box.h"
#include "pluffel_session.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A game left alone: ten misses, then the message box, which each of its keys closes.
class GameOverKey : public testing::TestWithParam<const char*> {
protected:
    GameOverKey() : session_(Size{800, 600}) {}
    PluffelSession session_;
};

TEST_P(GameOverKey, ClosesTheMessageBox) {
    XClient& x = session_.x();
    session_.press_new_game();
    // The pointer rests near the bottom left corner of the 800 x 600 screen and no press follows,
    // so the points stay at 0.
    x.move_pointer({10, 590});
    // The main window has the same title as the box. It is passed as known so that the wait does
    // not take it for the box.
    const auto box = wait_for_message_box(x, "Pluffel", {session_.main_window()}, 60s);
    if (!box)
        session_.screenshot("no_message_box");
    ASSERT_TRUE(box.has_value()) << "expected a message box after ten misses; " << session_.diagnostics();
    session_.save(box->screen, "game_over");
    // The box's text is read only once its pixels have settled; before that it is empty and the
    // check below would mislead.
    ASSERT_TRUE(box->settled) << "the message box " << box->rect << " appeared after "
                              << box->appeared_after.count()
                              << " ms but its pixels kept changing (or stayed one colour); see game_over.png";
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos)
        << "expected \"Spielende, Du hast 0 Punkte.\", got \"" << box->text << "\"";
    EXPECT_EQ(session_.read_points(box->screen), "0");

    // Keys go to the window under the pointer; the box's text is away from its button.
    x.move_pointer(box->rect.top_left() + Point{10, 10});
    x.press_key(GetParam());
    EXPECT_TRUE(x.wait_until_gone(box->window, 5s))
        << "expected " << GetParam() << " to close the message box";
    // Not one pixel of the panel may differ, so a remnant of the box left on it would fail the
    // wait.
    const auto start =
        x.wait_for_screen([&](const Picture& s) { return session_.start_panel_differences(s) == 0; }, 5s);
    session_.save(start.last, "back_to_start");
    EXPECT_TRUE(start.satisfied) << "expected the start panel as at the start, got "
                                 << session_.start_panel_differences(start.last) << " different pixels";
    EXPECT_EQ(x.window_count("Pluffel"), 1);
    EXPECT_TRUE(session_.program().running()) << session_.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(Keys, GameOverKey, testing::Values("Return", "Escape", "space"),
                         [](const auto& key_info) { return std::string(key_info.param); });

} // namespace
} // namespace e2e
