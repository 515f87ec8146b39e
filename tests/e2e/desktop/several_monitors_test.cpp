#include "child_process.h"
#include "game_session.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "program_under_test.h"
#include "test_output.h"
#include "x_client.h"
#include "x_server.h"

#include <fstream>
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
constexpr Rect kPrimaryMonitor{1280, 0, 1024, 768};
constexpr Size kDesktop{2304, 1024};

// Xvfb has one RandR output whatever its screens, and SDL reads outputs, not RandR's monitors. Xorg's
// dummy driver has sixteen outputs, of which xrandr switches on two.
std::unique_ptr<XServer> start_two_output_server(const std::filesystem::path& dir) {
    const auto config = dir / "xorg.conf";
    std::ofstream(config) << R"(Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2304 1024
    EndSubSection
EndSection
)";
    std::filesystem::create_directories(dir / "xorg.conf.d");
    return std::make_unique<XServer>(
        XServerOptions{.screen = kDesktop,
                       .log_dir = dir,
                       .command = {"Xorg", "-config", config.string(), "-configdir",
                                   (dir / "xorg.conf.d").string(), "-logfile", (dir / "xorg.log").string(),
                                   "-nolisten", "tcp", "-noreset", "-background", "none"}});
}

void arrange_monitors(const std::string& display) {
    const std::vector<std::string> environment{"DISPLAY=" + display};
    const std::vector<std::vector<std::string>> steps{
        {"xrandr", "--newmode", "left", "108.00", "1280", "1328", "1440", "1688", "1024", "1025", "1028",
         "1066", "+hsync", "+vsync"},
        {"xrandr", "--addmode", "DUMMY1", "left"},
        {"xrandr", "--fb", "2304x1024", "--output", "DUMMY0", "--mode", "1024x768", "--pos", "1280x0",
         "--primary", "--output", "DUMMY1", "--mode", "left", "--pos", "0x0"},
    };
    for (const auto& step : steps) {
        const CommandResult result = RunCommand(step, 20s, environment);
        ASSERT_TRUE(result.status.exited && result.status.code == 0) << step[1] << ": " << result.err;
    }
}

class SeveralMonitors : public testing::Test {
protected:
    void SetUp() override {
        output_ = TestOutputDir();
        server_ = start_two_output_server(output_);
        ASSERT_NO_FATAL_FAILURE(arrange_monitors(server_->DisplayName()));
        x_ = std::make_unique<XClient>(server_->DisplayName());
        program_ = std::make_unique<ProgramUnderTest>(ProgramOptions{
            .executable = PluffelExecutable(),
            .arguments = {},
            .environment = {.desktop = server_->ClientEnvironment(),
                            .audio = AudioDriver::dummy,
                            .extra = {}},
            .log_dir = output_,
            .working_directory = {},
        });
    }
    std::string Diagnostics() const {
        return "program: " + program_->StderrText() + "\nX server: " + server_->Log();
    }

    std::filesystem::path output_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ProgramUnderTest> program_;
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
    const auto box = x_->WaitForNewWindow("Pluffel", {*window}, 90s);
    ASSERT_TRUE(box) << "no score box\n" << Diagnostics();
    const auto rect = x_->WindowRect(*box);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, kPrimaryMonitor.x + (kPrimaryMonitor.width - rect->width) / 2);
    EXPECT_EQ(rect->y, kPrimaryMonitor.y + (kPrimaryMonitor.height - rect->height) / 2);
    x_->PressKey("Return");
    EXPECT_TRUE(x_->WaitUntilGone(*box, 10s));
}

} // namespace
} // namespace e2e
