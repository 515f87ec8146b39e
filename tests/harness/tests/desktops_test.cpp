/*
 * Checks the desktops that the game tests run on: X servers with different window managers, a
 * nested weston and an X server with two outputs. Where the display itself matters, AskSdl starts
 * a small probe program on the desktop and parses its report, so the tests compare what SDL sees
 * with what was set up. The other tests ask the X server through XClient. In each test the server
 * is declared before what runs on it, so it is destroyed last.
 */
#include "game_session.h"
#include "multi_output_x_server.h"
#include "nested_weston.h"
#include "program_under_test.h"
#include "test_output.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace harness {
namespace {

using namespace std::chrono_literals;

// What SDL reports on a desktop, from the probe program: its video driver and its displays' bounds.
struct SdlView {
    std::string driver;
    std::vector<Rect> displays;
    std::string output; // all it said, for failure messages
};

// Runs the probe to its end before reading its output, so the report is complete. Throws when the
// probe fails or still runs after 30 s, with all that it said in the message.
SdlView AskSdl(const std::vector<std::string>& desktop) {
    ProgramUnderTest probe({.executable = SDL_DISPLAY_PROBE,
                            .arguments = {},
                            .environment = {.desktop = desktop, .audio = AudioDriver::dummy, .extra = {}},
                            .log_dir = {},
                            .working_directory = {}});
    const auto status = probe.WaitForExit(30s);
    SdlView view;
    view.output = probe.StdoutText() + probe.StderrText();
    if (!status || !status->Succeeded())
        throw std::runtime_error("the SDL probe failed: " + view.output);
    std::istringstream lines(probe.StdoutText());
    // Each line starts with a keyword. "display 1 1024 0 800 600" gives the bounds {1024, 0, 800,
    // 600}; the index is read only to get past it, so the displays keep the order of the lines.
    // Lines with other keywords are skipped.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "driver")
            words >> view.driver;
        if (word != "display")
            continue;
        int index = 0;
        Rect r;
        words >> index >> r.x >> r.y >> r.width >> r.height;
        view.displays.push_back(r);
    }
    return view;
}

// The name must stand at the start and be followed by '=', so WAYLAND_DISPLAY=… does not count as
// DISPLAY.
bool HasEntry(const std::vector<std::string>& environment, const std::string& name) {
    return std::any_of(environment.begin(), environment.end(),
                       [&](const std::string& entry) { return entry.starts_with(name + "="); });
}

struct WindowManagerCase {
    WindowManagerKind kind;
    const char* name; // as it names itself on the root
};

// GoogleTest finds PrintTo by the argument's type and shows its text for the parameter instead of
// the raw bytes, so it must stay in the type's namespace.
void PrintTo(const WindowManagerCase& row, std::ostream* out) {
    *out << row.kind;
}

class WindowManagers : public testing::TestWithParam<WindowManagerCase> {};

TEST_P(WindowManagers, ManageTheScreenOnceStarted) {
    XServer server(Size{640, 480}, TestOutputDir());
    XClient x(server.DisplayName());
    // The check before the start proves that the name found later comes from this manager and was
    // not there already.
    ASSERT_EQ(x.WindowManagerName(), std::nullopt) << "a bare Xvfb has no window manager";
    {
        // The inner block ends the manager while the server and the client live on, so that the
        // root can be looked at once more.
        WindowManager manager(
            {.kind = GetParam().kind, .display = server.DisplayName(), .log_dir = TestOutputDir()});
        // The name is asked for in two ways, from the manager object and by a separate client, and
        // both must agree.
        EXPECT_EQ(manager.Name(), GetParam().name);
        EXPECT_EQ(x.WindowManagerName(), GetParam().name);
    }
    // Its check window goes with it, so the root's property no longer names a manager.
    EXPECT_EQ(x.WindowManagerName(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowManagers,
                         testing::Values(WindowManagerCase{WindowManagerKind::openbox, "Openbox"},
                                         WindowManagerCase{WindowManagerKind::xfwm4, "Xfwm4"},
                                         WindowManagerCase{WindowManagerKind::i3, "i3"}),
                         [](const testing::TestParamInfo<WindowManagerCase>& row) {
                             // The kind's printed form becomes the end of the test's name, so it
                             // must be unique and have only letters, digits and underscores.
                             std::ostringstream name;
                             name << row.param.kind;
                             return name.str();
                         });

// A session on a desktop the test started leaves the server to the test and finds the game there.
TEST(GameSessionOnADesktop, StartsTheGameOnTheTestsServer) {
    XServer server(Size{800, 600}, TestOutputDir());
    WindowManager openbox({.display = server.DisplayName(), .log_dir = TestOutputDir()});
    GameSession game({.start = StartScreen::await, .desktop = server.AsDesktop()});
    const auto window = game.X().WindowRect(game.MainWindow());
    ASSERT_TRUE(window.has_value());
    // The game's window is expected to cover the whole 800x600 screen from the origin, even under
    // a window manager.
    EXPECT_EQ(*window, (Rect{0, 0, 800, 600}));
    // The same display name must stand in the program's environment, which shows that the session
    // used this server and started none of its own.
    const auto listed = game.Program().Environment();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "DISPLAY=" + server.DisplayName()), listed.end());
}

TEST(NestedWeston, ServesAWaylandClientWithoutDisplay) {
    NestedWeston weston({.screen = Size{800, 600}, .log_dir = TestOutputDir()});
    const auto environment = weston.ClientEnvironment();
    EXPECT_TRUE(HasEntry(environment, "WAYLAND_DISPLAY"));
    EXPECT_TRUE(HasEntry(environment, "XDG_RUNTIME_DIR"));
    // Without DISPLAY, SDL has no X server to fall back on, so the driver "wayland" below means
    // that weston really served the probe.
    EXPECT_FALSE(HasEntry(environment, "DISPLAY"));
    const SdlView sdl = AskSdl(environment);
    EXPECT_EQ(sdl.driver, "wayland") << sdl.output << weston.Log();
    EXPECT_EQ(sdl.displays, (std::vector<Rect>{{0, 0, 800, 600}})) << sdl.output << weston.Log();
    // Asked last, to show that weston outlived its client.
    EXPECT_TRUE(weston.Running()) << weston.Log();
}

struct OutputLayout {
    const char* name;
    std::vector<Output> outputs;
};

void PrintTo(const OutputLayout& row, std::ostream* out) {
    *out << row.name;
}

// Laptops with an external screen: the primary one never at the origin.
const OutputLayout kLayouts[] = {
    {"PrimaryRightOfTheOther", {{{0, 0, 1024, 768}, false}, {{1024, 0, 800, 600}, true}}},
    {"PrimaryBelowTheOther", {{{0, 0, 1280, 1024}, false}, {{160, 1024, 1024, 768}, true}}},
};

class TwoOutputs : public testing::TestWithParam<OutputLayout> {};

// Compares SDL's list of displays, order included, with the outputs that the server was given.
TEST_P(TwoOutputs, SdlSeesBothWithThePrimaryFirst) {
    MultiOutputXServer server({.outputs = GetParam().outputs, .log_dir = TestOutputDir()});
    const SdlView sdl = AskSdl(server.ClientEnvironment());
    // The primary output goes to the front and the others keep their order. For
    // PrimaryRightOfTheOther that gives {1024, 0, 800, 600} and then {0, 0, 1024, 768}, the
    // reverse of the layout's own order.
    std::vector<Rect> expected;
    for (const Output& output : GetParam().outputs)
        if (output.primary)
            expected.insert(expected.begin(), output.bounds);
        else
            expected.push_back(output.bounds);
    EXPECT_EQ(sdl.driver, "x11") << sdl.output;
    EXPECT_EQ(sdl.displays, expected) << sdl.output;
    XClient x(server.DisplayName());
    // The size of the whole X screen is checked too, as a client sees it and as the server object
    // states it.
    EXPECT_EQ(x.ScreenSize(), server.ScreenSize());
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwoOutputs, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<OutputLayout>& row) { return row.param.name; });

} // namespace
} // namespace harness
