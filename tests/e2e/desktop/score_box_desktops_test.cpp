#include "game_session.h"
#include "message_box.h"
#include "polling.h"
#include "test_output.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

constexpr Size kScreen{800, 600};

bool FullScreen(XClient& x, WindowId window) {
    const auto state = x.AtomProperty(window, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
}

// The score box on window managers that treat a dialog differently: a stacking one with frames
// (openbox, xfwm4) and a tiling one (i3).
class ScoreBoxOn : public testing::TestWithParam<WindowManagerKind> {
protected:
    ScoreBoxOn()
        : output_(TestOutputDir()), server_(kScreen, output_), x_(server_.DisplayName()),
          window_manager_(
              WindowManagerOptions{.kind = GetParam(), .display = server_.DisplayName(), .log_dir = output_}),
          game_(GameSessionOptions{
              .desktop = Desktop{server_.ClientEnvironment(), server_.DisplayName(), kScreen}}) {}

    bool KeyboardWith(WindowId window) {
        return PollUntil([&] { return x_.KeyboardFocus(); }, [&](WindowId w) { return w == window; }, 5s)
            .satisfied;
    }
    // Whether the game covers the whole screen as a full-screen window for `time`, or from when it
    // does again within it.
    bool GameCoversTheScreen(std::chrono::milliseconds timeout) {
        return PollUntil([&] { return x_.WindowRect(game_.MainWindow()); },
                         [&](const std::optional<Rect>& rect) {
                             return rect == Rect{0, 0, kScreen.width, kScreen.height} &&
                                    FullScreen(x_, game_.MainWindow());
                         },
                         timeout)
            .satisfied;
    }
    std::optional<MessageBox> ScoreBox() {
        if (!ReachMoment(game_, Moment::score_box))
            return std::nullopt;
        return WaitForMessageBox(x_, "Pluffel", {game_.MainWindow()}, 10s);
    }
    std::string Diagnostics() const {
        return game_.Diagnostics() + "\nwindow manager: " + window_manager_.Log();
    }

    std::filesystem::path output_;
    XServer server_;
    XClient x_;
    WindowManager window_manager_;
    GameSession game_;
};

// The box takes the keyboard without costing the game its full screen, during the box and after it.
TEST_P(ScoreBoxOn, TheBoxTakesTheKeyboardAndTheGameStaysFullScreen) {
    const auto box = ScoreBox();
    ASSERT_TRUE(box) << Diagnostics();
    game_.Save(box->screen, "score_box");
    EXPECT_TRUE(KeyboardWith(box->window)) << "the keyboard is with " << x_.KeyboardFocus();
    EXPECT_TRUE(GameCoversTheScreen(2s)) << "the game left full screen for the box; " << Diagnostics();
    x_.PressKey("Return");
    ASSERT_TRUE(x_.WaitUntilGone(box->window, 5s)) << "Return did not close the box";
    EXPECT_TRUE(game_.StartScreenShown(5s)) << Diagnostics();
    EXPECT_TRUE(GameCoversTheScreen(2s)) << "the game left full screen after the box; " << Diagnostics();
    EXPECT_TRUE(KeyboardWith(game_.MainWindow())) << "the keyboard is with " << x_.KeyboardFocus();
}

// What the window managers with their focus-stealing rules (marco, muffin, mutter) ask of a request
// for the focus: the program's own (source 1) with the time of the player's last action, never 0. The
// box asks for none: the window manager gives it the focus as a dialog of the focused window.
TEST_P(ScoreBoxOn, TheGameAsksForTheFocusAsEwmhSays) {
    XClient watcher(server_.DisplayName());
    watcher.WatchWindowManagerRequests();
    const auto box = ScoreBox();
    ASSERT_TRUE(box) << Diagnostics();
    x_.PressKey("Return");
    ASSERT_TRUE(x_.WaitUntilGone(box->window, 5s)) << "Return did not close the box";
    ASSERT_TRUE(game_.StartScreenShown(5s)) << Diagnostics();
    int forTheGame = 0;
    for (const auto& request : watcher.WindowManagerRequests()) {
        if (request.message != "_NET_ACTIVE_WINDOW")
            continue;
        EXPECT_NE(request.window, box->window) << "the box asked for the focus";
        EXPECT_EQ(request.data[0], 1) << "source";
        EXPECT_NE(request.data[1], 0) << "a request without the time of the player's last action";
        forTheGame += request.window == game_.MainWindow() ? 1 : 0;
    }
    EXPECT_GE(forTheGame, 1) << "the game did not ask for the focus back after the box";
}

// The frame the window manager puts around the box is in the middle of the screen.
TEST_P(ScoreBoxOn, TheBoxsFrameIsCentred) {
    const auto box = ScoreBox();
    ASSERT_TRUE(box) << Diagnostics();
    const auto framed = x_.FramedRect(box->window);
    ASSERT_TRUE(framed) << "the box is gone";
    const Rect frame = *framed;
    EXPECT_LE(std::abs(frame.Centre().x - kScreen.width / 2), 1)
        << "frame " << frame << ", box " << box->rect;
    EXPECT_LE(std::abs(frame.Centre().y - kScreen.height / 2), 1)
        << "frame " << frame << ", box " << box->rect;
}

// openbox and xfwm4 offer to minimise any dialog; a press on the game brings a minimised box back,
// with the keyboard, so that the game does not seem dead. (openbox minimises the game with it: the
// player brings the game back from the taskbar first.)
TEST_P(ScoreBoxOn, APressOnTheGameBringsAMinimisedBoxBack) {
    if (GetParam() == WindowManagerKind::i3)
        GTEST_SKIP() << "i3 minimises no window";
    const auto box = ScoreBox();
    ASSERT_TRUE(box) << Diagnostics();
    x_.RequestIconify(box->window);
    ASSERT_TRUE(
        PollUntil([&] { return x_.Viewable(box->window); }, [](bool shown) { return !shown; }, 5s).satisfied)
        << "the window manager did not minimise the box";
    if (!x_.Viewable(game_.MainWindow())) {
        x_.RequestActivate(game_.MainWindow());
        ASSERT_TRUE(
            PollUntil([&] { return x_.Viewable(game_.MainWindow()); }, [](bool shown) { return shown; }, 5s)
                .satisfied)
            << "the game stayed minimised";
    }
    x_.Click({kScreen.width / 2, kScreen.height / 4});
    EXPECT_TRUE(
        PollUntil([&] { return x_.Viewable(box->window); }, [](bool shown) { return shown; }, 5s).satisfied)
        << "the box stayed hidden; " << Diagnostics();
    EXPECT_TRUE(KeyboardWith(box->window)) << "the keyboard is with " << x_.KeyboardFocus();
    x_.PressKey("Return");
    EXPECT_TRUE(x_.WaitUntilGone(box->window, 5s)) << "Return did not close the box";
}

// A window manager that drops the game's full-screen state (i3 did when the box asked for the focus;
// here a pager asks it to) finds the game asking for it again.
TEST(UnderI3, TheGameAsksForFullScreenAgainWhenItIsDropped) {
    const auto output = TestOutputDir();
    XServer server(kScreen, output);
    XClient x(server.DisplayName());
    WindowManager i3({.kind = WindowManagerKind::i3, .display = server.DisplayName(), .log_dir = output});
    GameSession game({.desktop = Desktop{server.ClientEnvironment(), server.DisplayName(), kScreen}});
    const WindowId window = game.MainWindow();
    const Rect screen{0, 0, kScreen.width, kScreen.height};
    ASSERT_TRUE(FullScreen(x, window));
    x.RequestState(window, "_NET_WM_STATE_FULLSCREEN", false);
    // Long enough for i3 to have tiled the window: the game's answer is what is seen then.
    std::this_thread::sleep_for(500ms);
    const auto again = PollUntil([&] { return FullScreen(x, window) && x.WindowRect(window) == screen; },
                                 [](bool full) { return full; }, 5s);
    EXPECT_TRUE(again.satisfied) << "the game stayed a window of " << *x.WindowRect(window) << "; "
                                 << game.Diagnostics() << "\ni3: " << i3.Log();
    EXPECT_TRUE(game.StartScreenShown(5s));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ScoreBoxOn,
                         testing::Values(WindowManagerKind::openbox, WindowManagerKind::xfwm4,
                                         WindowManagerKind::i3),
                         [](const testing::TestParamInfo<WindowManagerKind>& row) {
                             std::ostringstream name;
                             name << row.param;
                             return name.str();
                         });

} // namespace
} // namespace e2e
