#include "game_session.h"
#include "message_box.h"
#include "nested_weston.h"
#include "ocr.h"
#include "pluffel_layout.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "test_output.h"
#include "x_client.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

constexpr Size kScreen{1024, 768};

// The test's connection to the Xvfb that holds Weston's output window, once that window shows the
// desktop. It was mapped under a pointer that has not moved since, and learns that the pointer is
// inside only from a fresh enter event: without one no press reaches the game.
std::string WithPointerInside(NestedWeston& weston) {
    XClient x(weston.Server().DisplayName());
    const Size screen = weston.Server().ScreenSize();
    const auto drawn = PollUntil(
        [&] {
            return x.Capture({screen.width / 2, screen.height / 2, 1, 1}).At(0, 0);
        },
        [](Rgb c) { return c != kBlack; }, 30s, 20ms);
    if (!drawn.satisfied)
        throw std::runtime_error("Weston's desktop was not drawn; its log: " + weston.Log());
    x.RenewPointerFocus();
    return weston.Server().DisplayName();
}

// The box's OK button: where OCR read "OK", else the middle of the button's blue frame, which OCR of
// the whole box does not always take for a word.
std::optional<Point> OkButtonOf(const MessageBox& box) {
    if (const auto read = box.OkButton())
        return read;
    const auto frame = box.screen.BoundingBox(box.rect, IsColour(Rgb{0, 120, 215}));
    if (!frame)
        return std::nullopt;
    return frame->Centre();
}

// The game on a native Wayland desktop: only WAYLAND_DISPLAY, no DISPLAY.
class OnWayland : public testing::Test {
protected:
    void Start(const std::filesystem::path& executable,
               const std::vector<std::string>& extraEnvironment = {}) {
        ChildOptions options;
        options.arguments = {executable.string()};
        options.environment =
            ProgramEnvironment({.desktop = weston_.ClientEnvironment(), .extra = extraEnvironment});
        options.stdout_path = output_dir_ / "pluffel.stdout";
        options.stderr_path = output_dir_ / "pluffel.stderr";
        program_ = std::make_unique<ChildProcess>(options);
    }
    bool WaitForStartScreen(std::chrono::milliseconds timeout = 30s) {
        return X()
            .WaitForScreen([&](const Picture& s) { return layout_.StartPanelShown(s); }, timeout)
            .satisfied;
    }
    XClient& X() { return x_; }
    std::string Diagnostics() const {
        std::string text = "program stderr: \"" + (program_ ? program_->StderrText() : "") + "\"";
        if (program_ && program_->FinalStatus())
            text += ", program ended with " + program_->FinalStatus()->Describe();
        return text + ", Weston's log: \"" + weston_.Log() + "\"";
    }
    void Save(const Picture& picture, const std::string& name) const {
        picture.WritePng(output_dir_ / (name + ".png"));
    }

    std::filesystem::path output_dir_ = TestOutputDir();
    NestedWeston weston_{{.screen = kScreen, .log_dir = output_dir_}};
    XClient x_{WithPointerInside(weston_)};
    PluffelLayout layout_{kScreen};
    std::unique_ptr<ChildProcess> program_;
};

// Covers the whole output, nothing of Weston's desktop left, the panel centred with its faces and
// labels, as on X11.
TEST_F(OnWayland, StartScreenCoversTheOutputWithThePanelCentred) {
    // Weston draws the pointer into its output: it rests in a corner, out of the way.
    const Rect pointer{kScreen.width - 40, kScreen.height - 40, 40, 40};
    X().MovePointer({kScreen.width - 1, kScreen.height - 1});
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << "no start screen on Weston; " << Diagnostics();
    const Picture screen = X().CaptureScreen();
    Save(screen, "start_screen");
    Picture rest = screen;
    for (const Rect& r : {layout_.PointsCaption(), layout_.MissedCaption(), layout_.PlaceholderPoints(),
                          layout_.PlaceholderMissed(), layout_.CloseButton(), layout_.Panel(), pointer})
        rest.Fill(r, kBlack);
    EXPECT_EQ(rest.Count([](Rgb c) { return c != kBlack; }), 0)
        << "something besides the game's controls shows, e.g. Weston's panel or background";
    EXPECT_GT(screen.Count(layout_.Title(), IsColour(kYellow)), 800);
    EXPECT_EQ(ReadText(screen, layout_.Title()), "Pluffel");
    EXPECT_EQ(ReadText(screen, layout_.NewGameButton()), "Neues Spiel");
    EXPECT_EQ(ReadText(screen, layout_.PointsCaption()), "Punkte");
    EXPECT_EQ(ReadText(screen, layout_.MissedCaption()), "Verfehlt");
    EXPECT_EQ(program_->StderrText(), "") << "no library has anything to say on Wayland";
}

// At a desktop scale of two the compositor doubles the whole window, as Xft.dpi 192 doubles the
// layout on X11: the panel at twice its size, centred on the output.
TEST(OnAScaledWayland, TheGameIsDoubledWithThePanelCentred) {
    constexpr Size kOutput{512, 384};
    const auto output_dir = TestOutputDir();
    NestedWeston weston({.screen = {2 * kOutput.width, 2 * kOutput.height},
                         .log_dir = output_dir,
                         .extra_arguments = {"--width=" + std::to_string(kOutput.width),
                                             "--height=" + std::to_string(kOutput.height), "--scale=2"}});
    XClient x(WithPointerInside(weston));
    x.MovePointer({2 * kOutput.width - 1, 2 * kOutput.height - 1});
    ChildOptions options;
    options.arguments = {PluffelExecutable().string()};
    options.environment = ProgramEnvironment({.desktop = weston.ClientEnvironment()});
    options.stderr_path = output_dir / "pluffel.stderr";
    ChildProcess program(options);
    // Where the layout puts the panel on the logical output, in the pixels of the screen.
    const PluffelLayout logical{kOutput};
    const Rect panel = logical.Panel();
    const Point topLeft{2 * panel.x, 2 * panel.y};
    const Rect title{2 * logical.Title().x, 2 * logical.Title().y, 2 * logical.Title().width,
                     2 * logical.Title().height};
    const auto shown =
        x.WaitForScreen([&](const Picture& s) { return s.Count(title, IsColour(kYellow)) > 3200; }, 30s);
    ASSERT_TRUE(shown.satisfied) << "no doubled title; program stderr: \"" << program.StderrText() << "\"";
    const Picture& screen = shown.last;
    screen.WritePng(output_dir / "start_screen.png");
    // The compositor filters as it scales: a doubled one-pixel line is bright, not exactly white.
    const auto bright = [&](Point p) {
        const Rgb c = screen.At(p);
        return c.r > 150 && c.g > 150 && c.b > 150;
    };
    for (const Point p : {topLeft + Point{1, 1}, topLeft + Point{2 * panel.width - 9, 1},
                          topLeft + Point{1, 2 * panel.height - 9}, topLeft + Point{panel.width, 1}})
        EXPECT_TRUE(bright(p)) << "the panel's bevel, doubled, at " << p << ": " << screen.At(p);
    EXPECT_EQ(screen.At(topLeft - Point{3, 3}), kBlack);
    EXPECT_EQ(screen.At(topLeft + Point{4, 4}), kBlack) << "a one-pixel bevel doubled, not more";
    EXPECT_EQ(ReadText(screen, title), "Pluffel");
    EXPECT_EQ(program.StderrText(), "");
}

// Presses reach the game; ten misses bring the score box, centred over the game, which takes no
// press on the game while it is up and closes with OK, Return or Escape.
struct BoxClose {
    const char* name;
    const char* key; // nullptr: the OK button
};

class WaylandGame : public OnWayland, public testing::WithParamInterface<BoxClose> {};

TEST_P(WaylandGame, WholeGameEndsWithTheScoreBox) {
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    const auto started = X().WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 5s);
    ASSERT_TRUE(started.satisfied) << "the press on \"Neues Spiel \" did not start a game; " << Diagnostics();
    X().MovePointer({5, kScreen.height - 5});
    const Rect everywhere{0, 0, kScreen.width, kScreen.height};
    const auto box = WaitForDrawnMessageBox(X(), everywhere, 60s);
    if (!box)
        Save(X().CaptureScreen(), "no_score_box");
    ASSERT_TRUE(box.has_value()) << "no score box after ten misses; " << Diagnostics();
    Save(box->screen, "score_box");
    ASSERT_TRUE(box->settled);
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos) << box->text;
    // Weston's desktop shell places every new toplevel at a place of its own choosing, a box with a
    // parent too: a Wayland client cannot place its windows. The box must be whole on the output.
    EXPECT_EQ(box->rect.Intersection({0, 0, kScreen.width, kScreen.height}), box->rect);

    // Modal: "X" is not pressed while the box is up.
    X().Click(layout_.CloseButton().Centre());
    EXPECT_FALSE(program_->WaitForExit(1s).has_value()) << "\"X\" went through the modal box";

    if (GetParam().key) {
        X().MovePointer(box->rect.TopLeft() + Point{8, 8});
        X().PressKey(GetParam().key);
    } else {
        const auto ok = OkButtonOf(*box);
        ASSERT_TRUE(ok.has_value()) << box->text;
        X().Click(*ok);
    }
    const auto gone = PollUntil(
        [&] {
            const Picture s = X().CaptureScreen();
            return !WaitForDrawnMessageBox(X(), everywhere, 0ms).has_value() && layout_.StartPanelShown(s);
        },
        [](bool done) { return done; }, 10s, 100ms);
    ASSERT_TRUE(gone.satisfied) << "the box did not close for " << GetParam().name << "; " << Diagnostics();

    X().Click(layout_.CloseButton().Centre());
    const auto status = program_->WaitForExit(20s);
    if (!status)
        Save(X().CaptureScreen(), "after_x");
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(program_->StderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Closes, WaylandGame,
                         testing::Values(BoxClose{"OkButton", nullptr}, BoxClose{"Return", "Return"},
                                         BoxClose{"Escape", "Escape"}),
                         [](const testing::TestParamInfo<BoxClose>& row) { return row.param.name; });

// Weston places the box where it likes, but a compositor that keeps a dialog over its parent and
// centres it there must be told the parent: the box's toplevel names the game's.
TEST_F(OnWayland, ScoreBoxIsAChildOfTheGameWindow) {
    Start(PluffelExecutable(), {"WAYLAND_DEBUG=client"});
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    X().MovePointer({5, kScreen.height - 5});
    const auto box = WaitForDrawnMessageBox(X(), {0, 0, kScreen.width, kScreen.height}, 60s);
    ASSERT_TRUE(box.has_value()) << "no score box after ten misses; " << Diagnostics();
    const std::string protocol = program_->StderrText();
    std::vector<std::string> toplevels;
    const std::regex made(R"(get_toplevel\(new id (xdg_toplevel@[0-9]+)\))");
    for (auto it = std::sregex_iterator(protocol.begin(), protocol.end(), made); it != std::sregex_iterator();
         ++it)
        toplevels.push_back((*it)[1]);
    ASSERT_EQ(toplevels.size(), 2u) << "expected the game's window and the box";
    EXPECT_NE(protocol.find(toplevels[1] + ".set_parent(" + toplevels[0] + ")"), std::string::npos)
        << "the box does not name the game's window as its parent";
}

TEST_F(OnWayland, CloseButtonEndsTheProgram) {
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.CloseButton().Centre());
    const auto status = program_->WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(program_->StderrText(), "");
}

TEST_F(OnWayland, TerminationEndsTheProgramDuringAGame) {
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    ASSERT_TRUE(
        X().WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 5s).satisfied);
    program_->SendSignal(SIGTERM);
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(program_->StderrText(), "");
}

// The music missing is a start-up error: its box, the same text on standard error, exit code 1.
TEST_F(OnWayland, StartUpErrorBoxShowsAndEndsTheProgram) {
    TemporaryDirectory dir;
    const auto bin = dir.Path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(PluffelExecutable(), bin / "pluffel");
    Start(bin / "pluffel");
    const auto box = WaitForDrawnMessageBox(X(), {0, 0, kScreen.width, kScreen.height}, 30s);
    if (!box)
        Save(X().CaptureScreen(), "no_error_box");
    ASSERT_TRUE(box.has_value()) << "no start-up error box on Weston; " << Diagnostics();
    Save(box->screen, "error_box");
    ASSERT_TRUE(box->settled);
    EXPECT_NE(box->text.find("lustiges"), std::string::npos) << box->text;
    static const std::regex first_line(R"(^Exception EMCIDeviceError in Modul pluffel bei [0-9A-F]{16}\.\n)");
    EXPECT_TRUE(std::regex_search(program_->StderrText(), first_line)) << program_->StderrText();
    EXPECT_FALSE(program_->WaitForExit(500ms).has_value()) << "the program ended before the box was closed";
    const auto ok = OkButtonOf(*box);
    ASSERT_TRUE(ok.has_value()) << box->text;
    X().Click(*ok);
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the box was closed; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
}

} // namespace
} // namespace e2e
