/*
 * Puts the game on a desktop whose bottom strip belongs to a dock window and checks, from
 * screenshots and window properties, what covers that strip. The fixture brings up the X server, a
 * client to look through, openbox where the row asks for it, and the dock, and waits until the
 * dock has taken effect. The game is left to the tests, since one needs the normal executable and
 * the other a damaged one. Both tests then compare what is on the screen with sizes computed from
 * the row's screen and the dock's height.
 */
#include "child_process.h"
#include "game_session.h"
#include "message_box.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "test_output.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// Handed to the dock program as its argument and used again for the expected work area and strip,
// so the two sides cannot drift apart.
constexpr int kDockHeight = 40;

// One row of the table. The name also becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores.
struct PanelDesktop {
    std::string name;
    bool window_manager = false;
    Size screen;
    friend std::ostream& operator<<(std::ostream& out, const PanelDesktop& desktop) {
        return out << desktop.name;
    }
};

// A desktop with a panel along its bottom edge that reserves its strip, as a taskbar does: the game's
// window still covers all of the screen, the panel's strip included.
class FullScreen : public testing::TestWithParam<PanelDesktop> {
protected:
    // The server comes first because the others connect to its display. A fatal failure in here
    // keeps the test body from running, so a test can count on the dock being in place.
    void SetUp() override {
        const PanelDesktop& desktop = GetParam();
        output_ = TestOutputDir();
        server_ = std::make_unique<XServer>(desktop.screen, output_);
        x_ = std::make_unique<XClient>(server_->DisplayName());
        const std::string display = "DISPLAY=" + server_->DisplayName();
        if (desktop.window_manager)
            window_manager_ = std::make_unique<WindowManager>(
                WindowManagerOptions{.display = server_->DisplayName(), .log_dir = output_});
        dock_ = std::make_unique<ChildProcess>(ChildOptions{
            {E2E_DOCK_WINDOW, std::to_string(kDockHeight)}, {display}, {}, output_ / "dock.err", {}});
        if (desktop.window_manager) {
            // The window manager has taken the panel's strip off the work area.
            const auto work_area =
                PollUntil([&] { return x_->CardinalProperty(0, "_NET_WORKAREA"); },
                          [&](const std::vector<long>& area) {
                              // The property lists x, y, width and height, so index 3 is the
                              // height: 1024 - 40 = 984 on the first Openbox row. The size is
                              // checked first, as the list may still be short while openbox
                              // starts.
                              return area.size() >= 4 && area[3] == desktop.screen.height - kDockHeight;
                          },
                          20s);
            std::ostringstream seen;
            for (const long value : work_area.last)
                seen << ' ' << value;
            ASSERT_TRUE(work_area.satisfied)
                << "openbox did not reserve the panel's strip: work area" << seen.str() << "\n"
                << window_manager_->Log();
        } else {
            // With no window manager there is no work area to wait for, so the dock's own window
            // is the sign that it is up.
            ASSERT_TRUE(x_->WaitForWindow("Dock", 10s)) << dock_->StderrText();
        }
    }

    // Does not wait for the start screen, which the damaged executable is not expected to reach.
    // Call it before Diagnostics(), which dereferences game_.
    void StartGame(const std::filesystem::path& executable = PluffelExecutable()) {
        game_ = std::make_unique<GameSession>(GameSessionOptions{
            .executable = executable, .start = StartScreen::dont_await, .desktop = server_->AsDesktop()});
    }

    std::string Diagnostics() const {
        return "program: " + game_->Program().StderrText() + "\nX server: " + server_->Log() +
               (window_manager_ ? "\nopenbox: " + window_manager_->Log() : "");
    }

    // Members are destroyed from the last to the first, so the game, the dock and the window
    // manager go before the server they are connected to.
    std::filesystem::path output_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<WindowManager> window_manager_;
    std::unique_ptr<ChildProcess> dock_;
    std::unique_ptr<GameSession> game_;
};

TEST_P(FullScreen, TheGameCoversThePanelAndTheWholeScreen) {
    StartGame();
    const Size screen = GetParam().screen;
    const PluffelLayout layout{screen};
    const auto window = x_->WaitForWindow("Pluffel", 30s);
    ASSERT_TRUE(window) << Diagnostics();
    const Rect strip{0, screen.height - kDockHeight, screen.width, kDockHeight};
    const auto shown = x_->WaitForScreen(
        [&](const Picture& shot) {
            // The start panel can be visible while the dock still lies over the strip, so the wait
            // also asks for a black pixel just inside the strip's top edge.
            return layout.StartPanelShown(shot) && shot.At(strip.x + strip.width / 2, strip.y + 1) == kBlack;
        },
        20s);
    shown.last.WritePng(output_ / "screen.png");
    ASSERT_TRUE(shown.satisfied) << "no start screen over the panel, see " << output_ << "\n"
                                 << Diagnostics();
    // Both ends and the middle of the strip; on 1280 x 1024 these are (0, 984), (640, 1004) and
    // (1279, 1023).
    for (const Point& at : {Point{0, strip.y}, Point{strip.width / 2, strip.y + strip.height / 2},
                            Point{strip.Right() - 1, strip.Bottom() - 1}})
        EXPECT_EQ(shown.last.At(at.x, at.y), kBlack) << "the panel shows at " << at.x << "," << at.y;

    const auto rect = x_->WindowRect(*window);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (Rect{0, 0, screen.width, screen.height}));
    // The window manager knows the window as full screen and keeps it so, above its panels.
    const auto state = x_->AtomProperty(*window, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN"), state.end())
        << "the window is not full screen to the window manager";
}

// A start-up error longer than the screen, with no game window to stand over the panel: where a
// window manager keeps the panel's strip, the box and its OK keep out of it.
TEST_P(FullScreen, ALongErrorBoxKeepsOffThePanel) {
    StartGame(PLUFFEL_DAMAGED_LONG_NAME);
    const auto box = WaitForMessageBox(*x_, "Anwendungsfehler", {}, 30s);
    ASSERT_TRUE(box.has_value()) << "no \"Anwendungsfehler\" box; " << Diagnostics();
    box->screen.WritePng(output_ / "error_box.png");
    const Size screen = GetParam().screen;
    // On 1281 x 721 under openbox the box must end by 681; without a window manager nothing
    // reserves the strip, and the full height is allowed.
    const int free_height = GetParam().window_manager ? screen.height - kDockHeight : screen.height;
    EXPECT_GE(box->rect.y, 0);
    EXPECT_LE(box->rect.Bottom(), free_height) << "the box reaches into the panel, see " << output_;
    ASSERT_TRUE(box->OkButton().has_value()) << box->text;
    EXPECT_LE(box->OkButton()->y, free_height);
}

// The odd size makes halving inexact, 1281 / 2 giving 640, so rounding in the layout is exercised
// too.
const PanelDesktop kDesktops[] = {
    {"NoWindowManager", false, {1280, 1024}},
    {"Openbox", true, {1280, 1024}},
    {"OpenboxOddSize", true, {1281, 721}},
};

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreen, testing::ValuesIn(kDesktops),
                         [](const auto& desktop) { return desktop.param.name; });

} // namespace
} // namespace e2e
