#include "game_session.h"
#include "message_box.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "program_environment.h"
#include "sway.h"
#include "test_output.h"
#include "x_client.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

constexpr Size kScreen{1024, 768};

Picture WithoutPointer(Picture screen) {
    screen.Fill({kScreen.width - 60, kScreen.height - 60, 60, 60}, kBlack);
    return screen;
}

// The game on sway, and the same game on an Xvfb of as many pixels for the picture it must match.
class OnSway : public testing::Test {
protected:
    void Start(int scale = 1, std::vector<std::string> config = {}) {
        sway_ = std::make_unique<Sway>(SwayOptions{
            .output = kScreen, .scale = scale, .config = std::move(config), .log_dir = output_dir_});
        // grim shows sway's pointer: it rests in a corner, which comparisons leave out.
        sway_->MovePointer({kScreen.width - 1, kScreen.height - 1});
        ChildOptions options;
        options.arguments = {PluffelExecutable().string()};
        options.environment = ProgramEnvironment({.desktop = sway_->ClientEnvironment()});
        options.stderr_path = output_dir_ / "pluffel.stderr";
        program_ = std::make_unique<ChildProcess>(options);
    }
    std::string Diagnostics() const {
        std::string text = "program stderr: \"" + (program_ ? program_->StderrText() : "") + "\"";
        if (program_ && program_->FinalStatus())
            text += ", program ended with " + program_->FinalStatus()->Describe();
        return text + ", sway's log: \"" + (sway_ ? sway_->Log() : "") + "\"";
    }
    bool WaitForStartScreen() {
        const auto shown =
            sway_->WaitForScreen([&](const Picture& s) { return layout_.StartPanelShown(s); }, 30s);
        shown.last.WritePng(output_dir_ / "start_screen.png");
        return shown.satisfied;
    }

    std::filesystem::path output_dir_ = TestOutputDir();
    PluffelLayout layout_{kScreen};
    std::unique_ptr<Sway> sway_;
    std::unique_ptr<ChildProcess> program_;
};

// The start screen is X11's, pixel for pixel.
TEST_F(OnSway, StartScreenIsTheX11One) {
    Start();
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    GameSession x11(kScreen);
    const Picture expected = WithoutPointer(x11.Screenshot("x11"));
    const auto same =
        sway_->WaitForScreen([&](const Picture& s) { return WithoutPointer(s) == expected; }, 5s);
    same.last.WritePng(output_dir_ / "sway.png");
    EXPECT_TRUE(same.satisfied) << same.last.CountDifferences(expected, expected.Bounds())
                                << " pixels differ";
    EXPECT_EQ(program_->StderrText(), "");
}

// Ten misses bring the score box; Return or OK closes it, and "X" then ends the program. sway 1.7
// gives no window that maps over a full-screen one the keyboard, a dialog of it neither; the box asks
// to be activated, which sway grants where its configuration lets windows take the focus so.
struct BoxClose {
    const char* name;
    bool key; // Return; otherwise the OK button
    std::vector<std::string> config;
};

class SwayGame : public OnSway, public testing::WithParamInterface<BoxClose> {};

TEST_P(SwayGame, TheScoreBoxHasTheKeyboardAndClosesThenXEnds) {
    Start(1, GetParam().config);
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    sway_->Click(layout_.NewGameButton().Centre());
    ASSERT_TRUE(
        sway_->WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 5s).satisfied)
        << "the press on \"Neues Spiel \" did not start a game; " << Diagnostics();
    sway_->MovePointer({5, kScreen.height - 5});
    const Rect everywhere{0, 0, kScreen.width, kScreen.height};
    const auto box = WaitForDrawnMessageBox([&] { return sway_->Capture(); }, everywhere, 60s);
    ASSERT_TRUE(box.has_value()) << "no score box after ten misses; " << Diagnostics();
    box->screen.WritePng(output_dir_ / "score_box.png");
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos) << box->text;
    if (GetParam().key) {
        sway_->PressKey("Return");
    } else {
        const auto ok = OkButtonOrItsFrame(*box);
        ASSERT_TRUE(ok.has_value()) << box->text;
        sway_->Click(*ok);
    }
    const auto closed = sway_->WaitForScreen(
        [&](const Picture& s) {
            return layout_.StartPanelShown(s) && s.Count(box->rect, IsColour(kWhite)) < box->rect.width;
        },
        10s);
    closed.last.WritePng(output_dir_ / "after_box.png");
    ASSERT_TRUE(closed.satisfied) << "the box did not close by " << GetParam().name << "; " << Diagnostics();
    sway_->Click(layout_.CloseButton().Centre());
    const auto status = program_->WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(program_->StderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Closes, SwayGame,
                         testing::Values(BoxClose{"Return", true, {"focus_on_window_activation smart"}},
                                         BoxClose{"OkButton", false, {}}),
                         [](const testing::TestParamInfo<BoxClose>& row) { return row.param.name; });

// sway at scale 2: the X11 picture at 192 dpi on a screen of as many pixels.
TEST_F(OnSway, AtScaleTwoTheGameIsTheX11PictureAt192Dpi) {
    Start(2);
    const auto drawn =
        sway_->WaitForScreen([&](const Picture& s) { return s.Count(IsColour(kYellow)) > 4 * 800; }, 30s);
    ASSERT_TRUE(drawn.satisfied) << Diagnostics();
    XServer server(kScreen, output_dir_);
    XClient(server.DisplayName()).SetResources("Xft.dpi: 192\n");
    GameSession x11({.start = StartScreen::dont_await, .desktop = server.AsDesktop()});
    ASSERT_TRUE(x11.X()
                    .WaitForScreen([](const Picture& s) { return s.Count(IsColour(kYellow)) > 4 * 800; }, 30s)
                    .satisfied);
    std::this_thread::sleep_for(500ms);
    const Picture expected = WithoutPointer(x11.Screenshot("x11_192dpi"));
    const auto same =
        sway_->WaitForScreen([&](const Picture& s) { return WithoutPointer(s) == expected; }, 5s);
    same.last.WritePng(output_dir_ / "sway_scale_2.png");
    EXPECT_TRUE(same.satisfied) << same.last.CountDifferences(expected, expected.Bounds())
                                << " pixels differ";
}

// The output's scale changes while the game runs: the buffers follow the new density, and the
// picture stays the one of the output's pixels, not a quarter of it doubled.
TEST_F(OnSway, AScaleChangedWhileRunningKeepsThePictureSharp) {
    Start();
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    const Picture before = WithoutPointer(sway_->Capture());
    sway_->Message({"output", "HEADLESS-1", "scale", "2"});
    std::this_thread::sleep_for(500ms);
    const auto same =
        sway_->WaitForScreen([&](const Picture& s) { return WithoutPointer(s) == before; }, 10s);
    same.last.WritePng(output_dir_ / "after_scale_change.png");
    EXPECT_TRUE(same.satisfied) << WithoutPointer(same.last).CountDifferences(before, before.Bounds())
                                << " pixels differ after the scale changed; " << Diagnostics();
}

// The output's resolution lowered and raised again while the game runs: each time the game covers it,
// its start panel in the middle.
TEST_F(OnSway, TheGameFollowsItsOutputsResolution) {
    Start();
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    for (const Size size : {Size{800, 600}, kScreen}) {
        sway_->Message(
            {"output", "HEADLESS-1", "mode", std::to_string(size.width) + "x" + std::to_string(size.height)});
        const PluffelLayout layout{size};
        const auto followed = sway_->WaitForScreen(
            [&](const Picture& s) { return s.Extent() == size && layout.StartPanelShown(s); }, 10s);
        followed.last.WritePng(output_dir_ / ("at_" + std::to_string(size.width) + ".png"));
        EXPECT_TRUE(followed.satisfied) << "no start panel in the middle of " << size.width << " x "
                                        << size.height << "; " << Diagnostics();
    }
}

// sway dies: the line that the connection to the screen broke, and exit code 1.
TEST_F(OnSway, TheCompositorDyingEndsTheGameWithTheMessage) {
    Start();
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    sway_->Process().Kill();
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the game outlived sway; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
    EXPECT_EQ(program_->StderrText(), "pluffel: Die Verbindung zum Bildschirm ist abgebrochen.\n");
}

} // namespace
} // namespace e2e
