/*
 * Runs the game on two monitors with no window manager and checks that it keeps to the primary
 * one. The window and the start panel are checked first, then a game is played to its end to see
 * where the score box appears. Layout positions count from the monitor's corner, so they are
 * shifted by its origin before a click.
 */
#include "child_process.h"
#include "game_session.h"
#include "multi_output_x_server.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "test_output.h"
#include "x_client.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// Two monitors side by side, the primary one on the right and smaller: a laptop with a larger
// screen to its left.
constexpr Rect kLeftMonitor{0, 0, 1280, 1024};
// Starts where the left monitor ends and differs from it in size, so a window laid out for the
// wrong monitor cannot match.
constexpr Rect kPrimaryMonitor{1280, 0, 1024, 768};
class SeveralMonitors : public testing::Test {
protected:
    void SetUp() override {
        output_ = TestOutputDir();
        server_ = std::make_unique<MultiOutputXServer>(MultiOutputXServerOptions{
            .outputs = {{kLeftMonitor, false}, {kPrimaryMonitor, true}}, .log_dir = output_});
        x_ = std::make_unique<XClient>(server_->DisplayName());
        game_ = std::make_unique<GameSession>(
            GameSessionOptions{.start = StartScreen::dont_await, .desktop = server_->AsDesktop()});
    }

    std::string Diagnostics() const {
        return "program: " + game_->Program().StderrText() + "\nX server: " + server_->Log();
    }

    // The server is declared before its clients, so it is destroyed after them.
    std::filesystem::path output_;
    std::unique_ptr<MultiOutputXServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<GameSession> game_;
};

TEST_F(SeveralMonitors, TheGameCoversThePrimaryMonitorAndItsBoxIsCentredThere) {
    const PluffelLayout layout{{kPrimaryMonitor.width, kPrimaryMonitor.height}};
    const auto window = x_->WaitForWindow("Pluffel", 30s);
    ASSERT_TRUE(window) << Diagnostics();
    const auto shown = PollUntil([&] { return x_->Capture(kPrimaryMonitor); },
                                 [&](const Picture& shot) { return layout.StartPanelShown(shot); }, 20s);
    shown.last.WritePng(output_ / "primary_monitor.png");
    ASSERT_TRUE(shown.satisfied) << "no start panel in the middle of the primary monitor\n" << Diagnostics();
    EXPECT_EQ(x_->WindowRect(*window), kPrimaryMonitor);

    // Ten misses end the game with the score box.
    x_->Click(layout.NewGameButton().Moved({kPrimaryMonitor.x, kPrimaryMonitor.y}).Centre());
    // The game's window is excluded because the box is looked up by the same title.
    const auto box = x_->WaitForNewWindow("Pluffel", {*window}, 90s);
    ASSERT_TRUE(box) << "no score box\n" << Diagnostics();
    const auto rect = x_->WindowRect(*box);
    ASSERT_TRUE(rect);
    // No frame is added here, so the match is exact: a box 300 wide would stand at 1280 + (1024 -
    // 300) / 2 = 1642.
    EXPECT_EQ(rect->x, kPrimaryMonitor.x + (kPrimaryMonitor.width - rect->width) / 2);
    EXPECT_EQ(rect->y, kPrimaryMonitor.y + (kPrimaryMonitor.height - rect->height) / 2);
    x_->PressKey("Return");
    EXPECT_TRUE(x_->WaitUntilGone(*box, 10s));
}

} // namespace
} // namespace e2e
