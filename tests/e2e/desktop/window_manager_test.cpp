#include "game_session.h"
#include "message_box.h"
#include "polling.h"
#include "start_up_failure.h"
#include "test_output.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

constexpr Size kScreen{800, 600};

// The Motif window manager hints' flags, functions and decorations, and the size hints' flags.
constexpr long kMotifFunctionsAndDecorations = 1 | 2;
constexpr long kMotifMove = 4;
constexpr long kMotifClose = 32;
constexpr long kMotifDecorResizeHandle = 4;
constexpr long kMotifDecorMinimize = 32;
constexpr long kMotifDecorMaximize = 64;
constexpr long kMinAndMaxSize = 16 | 32;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The game under openbox, as on a desktop with a window manager.
class UnderOpenbox : public testing::Test {
protected:
    UnderOpenbox()
        : output_(TestOutputDir()), server_(kScreen, output_), x_(server_.DisplayName()),
          openbox_(WindowManagerOptions{.display = server_.DisplayName(), .log_dir = output_}),
          game_(GameSessionOptions{
              .desktop = Desktop{server_.ClientEnvironment(), server_.DisplayName(), kScreen}}) {}

    bool KeyboardWith(WindowId window) {
        return PollUntil([&] { return x_.KeyboardFocus(); }, [&](WindowId w) { return w == window; }, 5s)
            .satisfied;
    }
    void PressAltF4() {
        x_.KeyDown("Alt_L");
        x_.PressKey("F4");
        x_.KeyUp("Alt_L");
    }
    std::string Diagnostics() const { return game_.Diagnostics() + ", openbox: " + openbox_.Log(); }

    std::filesystem::path output_;
    XServer server_;
    XClient x_;
    WindowManager openbox_;
    GameSession game_;
};

// The score box is a dialog of the game's window: above it, framed as a dialog, with nothing to
// resize or maximise; once it is closed, the game has the keyboard again.
TEST_F(UnderOpenbox, TheScoreBoxIsADialogOfTheGameWindow) {
    const WindowId game_window = game_.MainWindow();
    ASSERT_TRUE(ReachMoment(game_, Moment::score_box));
    const auto box = WaitForMessageBox(x_, "Pluffel", {game_window}, 10s);
    ASSERT_TRUE(box.has_value()) << Diagnostics();
    game_.Save(box->screen, "score_box");
    ASSERT_TRUE(box->settled);
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos) << box->text;

    EXPECT_EQ(x_.AtomProperty(box->window, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    EXPECT_EQ(x_.WindowListProperty(box->window, "WM_TRANSIENT_FOR"), std::vector<WindowId>{game_window});
    // What the box asks for: to be moved and closed, a frame without minimise and maximise buttons,
    // and a size it keeps.
    const auto motif = x_.NumbersProperty(box->window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3U) << "no _MOTIF_WM_HINTS on the box";
    EXPECT_EQ(motif[0] & kMotifFunctionsAndDecorations, kMotifFunctionsAndDecorations);
    EXPECT_EQ(motif[1], kMotifMove | kMotifClose) << "functions";
    EXPECT_EQ(motif[2] & (kMotifDecorResizeHandle | kMotifDecorMinimize | kMotifDecorMaximize), 0)
        << "decorations";
    const auto size = x_.NumbersProperty(box->window, "WM_NORMAL_HINTS");
    ASSERT_GE(size.size(), 9U) << "no WM_NORMAL_HINTS on the box";
    EXPECT_EQ(size[0] & kMinAndMaxSize, kMinAndMaxSize);
    EXPECT_EQ((Size{static_cast<int>(size[5]), static_cast<int>(size[6])}), box->rect.Extent())
        << "least size";
    EXPECT_EQ((Size{static_cast<int>(size[7]), static_cast<int>(size[8])}), box->rect.Extent()) << "largest";
    // What openbox makes of it, as it announces it. Minimise and full screen it offers every dialog,
    // whatever the dialog asks for.
    const auto actions = x_.AtomProperty(box->window, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE")) << "openbox announced no actions for the box";
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MOVE"));
    for (const char* offered :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE(Contains(actions, offered)) << "the box offers " << offered;
    // Centred, give or take the frame the window manager puts around it.
    const Point centre = box->rect.Centre();
    EXPECT_LE(std::abs(centre.x - kScreen.width / 2), 2) << box->rect;
    EXPECT_LE(std::abs(centre.y - kScreen.height / 2), 30) << box->rect;

    ASSERT_TRUE(box->OkButton().has_value()) << box->text;
    x_.Click(*box->OkButton());
    ASSERT_TRUE(x_.WaitUntilGone(box->window, 5s)) << "OK did not close the box";
    EXPECT_TRUE(KeyboardWith(game_window))
        << "the keyboard is with window " << x_.KeyboardFocus() << ", the game's is " << game_window;
    // The window manager names the active window after it has moved the focus.
    const auto active = PollUntil(
        [&] { return x_.WindowListProperty(0, "_NET_ACTIVE_WINDOW"); },
        [&](const std::vector<WindowId>& windows) { return windows == std::vector<WindowId>{game_window}; },
        5s);
    EXPECT_TRUE(active.satisfied) << "the active window is " << ::testing::PrintToString(active.last)
                                  << ", the game's is " << game_window;
    EXPECT_TRUE(game_.StartScreenShown(5s)) << "no start screen after the box";
}

// Alt+F4 on the box closes the box, as its OK does: the game goes on at its start screen.
TEST_F(UnderOpenbox, AltF4OnTheScoreBoxClosesOnlyTheBox) {
    ASSERT_TRUE(ReachMoment(game_, Moment::score_box));
    const auto box = x_.WaitForNewWindow("Pluffel", {game_.MainWindow()}, 10s);
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(KeyboardWith(*box)) << "the box did not get the keyboard";
    PressAltF4();
    EXPECT_TRUE(x_.WaitUntilGone(*box, 5s)) << "Alt+F4 did not close the box";
    EXPECT_TRUE(game_.StartScreenShown(5s));
    EXPECT_FALSE(game_.Program().WaitForExit(500ms).has_value()) << Diagnostics();
}

enum class Request { close_button, alt_f4, taskbar_close };

struct CloseCase {
    const char* name;
    Moment moment;
    Request request;
};

void PrintTo(const CloseCase& row, std::ostream* out) {
    *out << row.name;
}

class CloseRequest : public UnderOpenbox, public testing::WithParamInterface<CloseCase> {};

// A close request from the window manager on the game's window ends the program as "X" does, whatever
// it is doing: exit code 0, nothing on standard error, and no box after it.
TEST_P(CloseRequest, EndsTheProgramAsItsCloseButtonDoes) {
    const WindowId game_window = game_.MainWindow();
    ASSERT_TRUE(ReachMoment(game_, GetParam().moment));
    const auto before = x_.WindowsTitled("Pluffel");
    switch (GetParam().request) {
    case Request::close_button:
        x_.Click(game_.Layout().CloseButton().Centre());
        break;
    case Request::alt_f4:
        ASSERT_TRUE(KeyboardWith(game_window)) << "the game did not get the keyboard";
        PressAltF4();
        break;
    case Request::taskbar_close:
        x_.RequestClose(game_window);
        break;
    }
    std::set<WindowId> appeared;
    const auto ended = PollUntil(
        [&] {
            for (const WindowId w : x_.WindowsTitled("Pluffel"))
                if (std::find(before.begin(), before.end(), w) == before.end())
                    appeared.insert(w);
            return game_.Program().WaitForExit(0ms);
        },
        [](const std::optional<ExitStatus>& status) { return status.has_value(); }, 10s, 20ms);
    ASSERT_TRUE(ended.satisfied) << "the program still runs 10 s after the request; " << Diagnostics();
    EXPECT_EQ(ended.last->Describe(), "exit code 0") << Diagnostics();
    EXPECT_EQ(game_.Program().StderrText(), "");
    EXPECT_TRUE(appeared.empty()) << appeared.size() << " window(s) appeared after the request";
}

const CloseCase kCloseCases[] = {
    {"CloseButtonOnTheStartScreen", Moment::start_screen, Request::close_button},
    {"CloseButtonDuringAGame", Moment::game, Request::close_button},
    {"AltF4OnTheStartScreen", Moment::start_screen, Request::alt_f4},
    {"AltF4DuringAGame", Moment::game, Request::alt_f4},
    {"TaskbarCloseDuringAGame", Moment::game, Request::taskbar_close},
    {"TaskbarCloseWhileTheScoreBoxIsUp", Moment::score_box, Request::taskbar_close},
};

INSTANTIATE_TEST_SUITE_P(Requests, CloseRequest, testing::ValuesIn(kCloseCases),
                         [](const testing::TestParamInfo<CloseCase>& row) { return row.param.name; });

// Without its music the game cannot start: under a window manager the "Anwendungsfehler" box is a
// dialog of no window, centred, and its OK ends the program with exit code 1.
TEST(StartUpErrorUnderOpenbox, TheBoxIsADialogAndItsOkEndsTheProgram) {
    const auto output = TestOutputDir();
    XServer server(kScreen, output);
    XClient x(server.DisplayName());
    WindowManager openbox(WindowManagerOptions{.display = server.DisplayName(), .log_dir = output});
    StartWithoutItsMusic start(Desktop{server.ClientEnvironment(), server.DisplayName(), kScreen});
    GameSession& game = start.Game();

    const auto box = start.ErrorBox(x);
    ASSERT_TRUE(box.has_value()) << game.Diagnostics() << ", openbox: " << openbox.Log();
    game.Save(box->screen, "error_box");
    ASSERT_TRUE(box->settled);
    EXPECT_NE(box->text.find("lustiges"), std::string::npos) << box->text;
    EXPECT_EQ(x.AtomProperty(box->window, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    const Point centre = box->rect.Centre();
    EXPECT_LE(std::abs(centre.x - kScreen.width / 2), 2) << box->rect;
    EXPECT_LE(std::abs(centre.y - kScreen.height / 2), 30) << box->rect;
    EXPECT_FALSE(game.Program().WaitForExit(500ms).has_value())
        << "the program ended before the box was closed";

    ASSERT_TRUE(box->OkButton().has_value()) << box->text;
    x.Click(*box->OkButton());
    const auto status = game.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after OK; " << game.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
}

} // namespace
} // namespace e2e
