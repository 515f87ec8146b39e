/*
 * Changes the monitors of a running X server and checks that the game's window moves and resizes
 * with them. A table row gives the outputs at the start, the configurations applied in turn, and
 * the rectangle the game must cover at the end. The fixture starts the server with the first
 * outputs and the game on top; the test then waits for the window to settle after one change
 * before it makes the next. Last, it finds the start panel and clicks "X" at positions worked out
 * for the new monitor.
 */
#include "game_session.h"
#include "multi_output_x_server.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "test_output.h"
#include "window_manager.h"
#include "x_client.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct MonitorChange {
    std::string name;
    // Empty means that the row runs with no window manager at all.
    std::optional<WindowManagerKind> window_manager;
    std::vector<Output> before;
    std::vector<std::vector<Output>> changes; // one after the other
    // Must equal the primary output of the last entry in changes, because the test waits for that
    // one first.
    Rect covered;                             // where the game lies after the last
    friend std::ostream& operator<<(std::ostream& out, const MonitorChange& change) {
        return out << change.name;
    }
};

constexpr Rect kLarge{0, 0, 1280, 1024};
constexpr Rect kSmall{0, 0, 800, 600};
constexpr Rect kRightOfLarge{1280, 0, 1024, 768};

// The display settings change while the game runs, on Xorg's dummy driver with RandR: the window
// covers its monitor again, "X" at its place 3 px from the right edge, the start panel in the middle,
// and "X" still ends the program.
class MonitorChanges : public testing::TestWithParam<MonitorChange> {
protected:
    void SetUp() override {
        output_ = TestOutputDir();
        server_ = std::make_unique<MultiOutputXServer>(
            MultiOutputXServerOptions{.outputs = GetParam().before, .log_dir = output_});
        x_ = std::make_unique<XClient>(server_->DisplayName());
        if (GetParam().window_manager)
            window_manager_ = std::make_unique<WindowManager>(WindowManagerOptions{
                .kind = *GetParam().window_manager, .display = server_->DisplayName(), .log_dir = output_});
        game_ = std::make_unique<GameSession>(
            GameSessionOptions{.start = StartScreen::dont_await, .desktop = server_->AsDesktop()});
    }

    std::string Diagnostics() const {
        return "program: " + game_->Program().StderrText() + "\nX server: " + server_->Log() +
               (window_manager_ ? "\nwindow manager: " + window_manager_->Log() : "");
    }

    // Captures the monitor's rectangle alone, so the picture starts at its top left corner and a
    // layout built from its size fits without any offset.
    bool StartPanelShownOn(const Rect& monitor) {
        const PluffelLayout layout{monitor.Extent()};
        return PollUntil([&] { return x_->Capture(monitor); },
                         [&](const Picture& shot) { return layout.StartPanelShown(shot); }, 20s)
            .satisfied;
    }

    std::filesystem::path output_;
    std::unique_ptr<MultiOutputXServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<WindowManager> window_manager_;
    std::unique_ptr<GameSession> game_;
};

// Falls back to the first output if none is marked primary. The list must not be empty, as front()
// needs an element.
Rect PrimaryOf(const std::vector<Output>& outputs) {
    for (const Output& output : outputs)
        if (output.primary)
            return output.bounds;
    return outputs.front().bounds;
}

TEST_P(MonitorChanges, TheGameCoversItsMonitorAgain) {
    const auto window = x_->WaitForWindow("Pluffel", 30s);
    ASSERT_TRUE(window) << Diagnostics();
    ASSERT_TRUE(StartPanelShownOn(PrimaryOf(GetParam().before))) << Diagnostics();

    // The wait inside the loop matters for the row that goes from 1280 x 1024 to 800 x 600 and
    // back: its last rectangle equals its first, so a check at the end alone would pass for a
    // window that never moved.
    for (const auto& outputs : GetParam().changes) {
        server_->ChangeOutputs(outputs);
        const Rect now = PrimaryOf(outputs);
        ASSERT_TRUE(PollUntil([&] { return x_->WindowRect(*window); },
                              [&](const std::optional<Rect>& rect) { return rect == now; }, 10s)
                        .satisfied)
            << "the window does not cover " << now << "; " << Diagnostics();
    }
    const Rect& covered = GetParam().covered;
    // Keeps the last rectangle read, so that a window that has vanished is reported differently
    // from one in the wrong place.
    const auto followed = PollUntil([&] { return x_->WindowRect(*window); },
                                    [&](const std::optional<Rect>& rect) { return rect == covered; }, 10s);
    ASSERT_TRUE(followed.last) << "the window is gone; " << Diagnostics();
    EXPECT_EQ(*followed.last, covered) << Diagnostics();
    // Kept in a variable so that the screenshot is written whether or not the panel was found.
    const bool centred = StartPanelShownOn(covered);
    x_->CaptureScreen().WritePng(output_ / "after_the_change.png");
    EXPECT_TRUE(centred) << "no start panel in the middle of " << covered << "; " << Diagnostics();

    const PluffelLayout layout{covered.Extent()};
    // The layout counts from the monitor's corner while clicks use screen coordinates, hence the
    // shift by covered's top left corner.
    x_->Click(layout.CloseButton().Moved(covered.TopLeft()).Centre());
    const auto status = game_->Program().WaitForExit(10s);
    ASSERT_TRUE(status) << "\"X\" did not end the program; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
}

// The innermost braces hold an output, the next a configuration, and the outermost the sequence of
// them. In the rows that switch a monitor off, the game starts on the right one at x 1280 and must
// move to x 0 when only the left one remains.
const MonitorChange kChanges[] = {
    {"ResolutionLowered", std::nullopt, {{kLarge, true}}, {{{kSmall, true}}}, kSmall},
    {"ResolutionLoweredUnderOpenbox",
     WindowManagerKind::openbox,
     {{kLarge, true}},
     {{{kSmall, true}}},
     kSmall},
    {"ResolutionLoweredUnderXfwm4", WindowManagerKind::xfwm4, {{kLarge, true}}, {{{kSmall, true}}}, kSmall},
    {"ResolutionLoweredUnderI3", WindowManagerKind::i3, {{kLarge, true}}, {{{kSmall, true}}}, kSmall},
    {"ResolutionLoweredThenRaisedAgain",
     std::nullopt,
     {{kLarge, true}},
     {{{kSmall, true}}, {{kLarge, true}}},
     kLarge},
    {"ItsMonitorSwitchedOff",
     std::nullopt,
     {{kLarge, false}, {kRightOfLarge, true}},
     {{{kLarge, true}}},
     kLarge},
    {"ItsMonitorSwitchedOffUnderOpenbox",
     WindowManagerKind::openbox,
     {{kLarge, false}, {kRightOfLarge, true}},
     {{{kLarge, true}}},
     kLarge},
};

INSTANTIATE_TEST_SUITE_P(Changes, MonitorChanges, testing::ValuesIn(kChanges),
                         [](const auto& change) { return change.param.name; });

} // namespace
} // namespace e2e
