#include "cursor_theme.h"
#include "game_session.h"
#include "headless_weston.h"
#include "message_box.h"
#include "nested_weston.h"
#include "ocr.h"
#include "pluffel_layout.h"
#include "process_status.h"
#include "program_environment.h"
#include "temporary_directory.h"
#include "test_output.h"
#include "x_client.h"

#include <csignal>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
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

// While the box has the focus, Weston lays its own panel over the top of the screen; it goes when the
// game has the focus again.
// Its clock stands left of "X".
bool WestonPanelGone(const Picture& screen, const PluffelLayout& layout) {
    const int clockLeft = screen.Width() - 200;
    return screen.Count({clockLeft, 0, layout.CloseButton().x - 2 - clockLeft, 28},
                        [](Rgb c) { return c != kBlack; }) == 0;
}

// GL, EGL, GLES, Mesa's DRI drivers and glapi, LLVM, Vulkan: none of it draws a picture that goes
// into shared memory anyway. (SDL itself links Mesa's small libgbm and libdrm, which load no driver
// until asked to: they are no sign of GL.)
std::vector<std::string> GraphicsLibrariesMapped(pid_t pid) {
    static const std::regex graphics(
        R"((libEGL|libGL|libGLES|libGLX|libLLVM|libvulkan|_dri\.so|libglapi)[^/]*$)");
    std::vector<std::string> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (std::regex_search(line, graphics) &&
            std::find(found.begin(), found.end(), line.substr(line.rfind(' ') + 1)) == found.end())
            found.push_back(line.substr(line.rfind(' ') + 1));
    return found;
}

std::chrono::milliseconds CpuTimeOf(pid_t pid) {
    clockid_t clock{};
    timespec time{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &time) != 0)
        return std::chrono::milliseconds::zero();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(time.tv_sec) +
                                                                 std::chrono::nanoseconds(time.tv_nsec));
}

// The surface behind `toplevel` in a WAYLAND_DEBUG=client log ("wl_surface@N"); empty when none is.
std::string SurfaceOf(const std::string& protocol, const std::string& toplevel) {
    const std::regex made(R"(get_xdg_surface\(new id (xdg_surface@[0-9]+), (wl_surface@[0-9]+)\))");
    for (auto it = std::sregex_iterator(protocol.begin(), protocol.end(), made); it != std::sregex_iterator();
         ++it)
        if (protocol.find((*it)[1].str() + ".get_toplevel(new id " + toplevel + ")") != std::string::npos)
            return (*it)[2];
    return {};
}

// Where that surface is first committed after it became `toplevel`; npos when it never is.
std::size_t FirstCommitOf(const std::string& protocol, const std::string& toplevel) {
    const std::string surface = SurfaceOf(protocol, toplevel);
    const auto made = protocol.find(".get_toplevel(new id " + toplevel + ")");
    return surface.empty() || made == std::string::npos ? std::string::npos
                                                        : protocol.find(surface + ".commit()", made);
}

// The rows of the picture that its first damage covers across the whole width: the surface's own
// buffer, or those of the sub-surfaces it is shown in, each damaged whole.
int FirstPictureRowsDamaged(const std::string& protocol, const std::string& surface, int width) {
    const auto wholeRows = [&](const std::string& shown) {
        std::smatch damage;
        const std::regex whole(shown + R"(\.damage_buffer\(0, 0, )" + std::to_string(width) +
                               R"(, ([0-9]+)\))");
        return std::regex_search(protocol, damage, whole) ? std::stoi(damage[1].str()) : 0;
    };
    if (const int rows = wholeRows(surface); rows > 0)
        return rows;
    int rows = 0;
    const std::regex part(R"(get_subsurface\(new id wl_subsurface@[0-9]+, (wl_surface@[0-9]+), )" + surface +
                          R"(\))");
    for (auto it = std::sregex_iterator(protocol.begin(), protocol.end(), part); it != std::sregex_iterator();
         ++it)
        rows += wholeRows((*it)[1]);
    return rows;
}

constexpr const char* kDisplayLost = "pluffel: Die Verbindung zum Bildschirm ist abgebrochen.\n";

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

// Weston's one output of `pixels` at a scale of two: half as many logical units.
NestedWestonOptions AtScaleTwo(Size pixels, const std::filesystem::path& log_dir) {
    return {.screen = pixels,
            .log_dir = log_dir,
            .extra_arguments = {"--width=" + std::to_string(pixels.width / 2),
                                "--height=" + std::to_string(pixels.height / 2), "--scale=2"}};
}

// Moves the pointer from out of the way to `at` over the game and waits for the arrow there: `square`
// in the output's pixels with its hot spot at `at`, or where there is none (wayland-cursor's built-in
// arrow, of unknown pixels) a change right of and below `at`; nothing changes anywhere else.
// Returns the screen around `at`.
Picture ExpectArrowAt(XClient& x, Point at, Point out_of_the_way, const std::optional<CursorSquare>& square) {
    const Rect around{at.x - 60, at.y - 60, 140, 140};
    const Point inside = at - around.TopLeft();
    x.MovePointer(out_of_the_way);
    std::this_thread::sleep_for(200ms);
    const Picture before = x.Capture(around);
    x.MovePointer(at);
    Picture expected = before;
    Rect arrow{inside.x - 4, inside.y - 4, 28, 28};
    if (square) {
        arrow = {inside.x - square->hot_x, inside.y - square->hot_y, square->side, square->side};
        expected.Fill(arrow, square->colour);
    }
    const auto shown =
        PollUntil([&] { return x.Capture(around); },
                  [&](const Picture& now) {
                      return square ? now == expected : now.CountDifferences(before, now.Bounds()) > 20;
                  },
                  5s);
    EXPECT_TRUE(shown.satisfied) << "no arrow, or not the theme's at its size and hot spot";
    Picture outside_now = shown.last;
    Picture outside_before = before;
    outside_now.Fill(arrow, kBlack);
    outside_before.Fill(arrow, kBlack);
    EXPECT_EQ(outside_now, outside_before) << "the pointer drawn away from its hot spot";
    return shown.last;
}

// Over the game the pointer is the arrow of the desktop's cursor theme at the desktop's size, its hot
// spot where the pointer is; with no theme installed at all still an arrow (wayland-cursor's own).
TEST_F(OnWayland, ThePointerIsTheArrowOfTheDesktopsThemeAtItsSize) {
    const TemporaryDirectory icons;
    const CursorSquare usual{.size = 24, .side = 24, .hot_x = 3, .hot_y = 5, .colour = {200, 40, 120}};
    const CursorSquare large{.size = 32, .side = 32, .hot_x = 7, .hot_y = 2, .colour = {30, 160, 220}};
    WriteCursorTheme(icons.Path(), "squares", "left_ptr", {usual, large});
    const TemporaryDirectory no_icons;
    const std::string theme_path = "XCURSOR_PATH=" + icons.Path().string();
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::optional<CursorSquare> arrow;
    };
    const Case cases[] = {
        {"the theme at the usual size", {theme_path, "XCURSOR_THEME=squares"}, usual},
        {"the size the desktop sets", {theme_path, "XCURSOR_THEME=squares", "XCURSOR_SIZE=32"}, large},
        {"no theme installed", {"XCURSOR_PATH=" + no_icons.Path().string()}, std::nullopt},
    };
    const Point corner{kScreen.width - 1, kScreen.height - 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        X().MovePointer(corner);
        Start(PluffelExecutable(), c.environment);
        ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
        Save(ExpectArrowAt(X(), {200, 300}, corner, c.arrow),
             std::string("pointer_") + (c.arrow ? std::to_string(c.arrow->size) : "built_in"));
        program_->Stop();
        // Weston's desktop back, with Weston's own pointer: the next game is seen from its own start.
        ASSERT_TRUE(
            X().WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 10s).satisfied);
    }
}

// At a desktop scale of two the arrow is the theme's of twice the size, as many of the output's pixels.
TEST(OnAScaledWayland, ThePointerIsTheThemesArrowOfTwiceTheSize) {
    constexpr Size kPixels{1024, 768};
    const auto output_dir = TestOutputDir();
    NestedWeston weston(AtScaleTwo(kPixels, output_dir));
    XClient x(WithPointerInside(weston));
    const TemporaryDirectory icons;
    const CursorSquare usual{.size = 24, .side = 24, .hot_x = 4, .hot_y = 6, .colour = {200, 40, 120}};
    const CursorSquare doubled{.size = 48, .side = 48, .hot_x = 8, .hot_y = 12, .colour = {30, 160, 220}};
    WriteCursorTheme(icons.Path(), "squares", "left_ptr", {usual, doubled});
    const Point corner{kPixels.width - 1, kPixels.height - 1};
    x.MovePointer(corner);
    ChildProcess game({.arguments = {PluffelExecutable().string()},
                       .environment = ProgramEnvironment(
                           {.desktop = weston.ClientEnvironment(),
                            .extra = {"XCURSOR_PATH=" + icons.Path().string(), "XCURSOR_THEME=squares"}}),
                       .stderr_path = output_dir / "pluffel.stderr"});
    ASSERT_TRUE(
        x.WaitForScreen([](const Picture& s) { return s.Count(IsColour(kYellow)) > 4 * 800; }, 30s).satisfied)
        << game.StderrText() << weston.Log();
    ExpectArrowAt(x, {200, 300}, corner, doubled).WritePng(output_dir / "pointer_48.png");
}

// At a desktop scale of two the buffers are drawn at the output's real density: the picture is the
// one X11 shows at 192 dpi on a screen of as many pixels, pixel for pixel, not a doubled and filtered
// one at 96 dpi.
TEST(OnAScaledWayland, TheGameIsTheX11PictureAt192Dpi) {
    constexpr Size kPixels{1024, 768};
    const auto output_dir = TestOutputDir();
    NestedWeston weston(AtScaleTwo(kPixels, output_dir));
    XClient x(WithPointerInside(weston));
    // Weston draws its pointer: it rests in a corner, which the comparison leaves out.
    const Rect pointer{kPixels.width - 60, kPixels.height - 60, 60, 60};
    x.MovePointer({kPixels.width - 1, kPixels.height - 1});
    ChildProcess wayland({.arguments = {PluffelExecutable().string()},
                          .environment = ProgramEnvironment({.desktop = weston.ClientEnvironment()}),
                          .stderr_path = output_dir / "wayland.stderr"});

    XServer server(kPixels, output_dir);
    XClient(server.DisplayName()).SetResources("Xft.dpi: 192\n");
    GameSession x11({.start = StartScreen::dont_await, .desktop = server.AsDesktop()});
    // The doubled title is there; a moment later all of the start screen.
    ASSERT_TRUE(x11.X()
                    .WaitForScreen([](const Picture& s) { return s.Count(IsColour(kYellow)) > 4 * 800; }, 30s)
                    .satisfied)
        << x11.Program().StderrText();
    std::this_thread::sleep_for(500ms);
    Picture expected = x11.Screenshot("x11_192dpi");
    expected.Fill(pointer, kBlack);

    const auto shown = x.WaitForScreen(
        [&](const Picture& s) {
            Picture masked = s;
            masked.Fill(pointer, kBlack);
            return masked == expected;
        },
        30s);
    shown.last.WritePng(output_dir / "wayland_scale_2.png");
    Picture masked = shown.last;
    masked.Fill(pointer, kBlack);
    EXPECT_TRUE(shown.satisfied) << masked.CountDifferences(expected, expected.Bounds())
                                 << " pixels differ from X11 at 192 dpi; program stderr: \""
                                 << wayland.StderrText() << "\"";
    EXPECT_EQ(wayland.StderrText(), "");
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
    // All of the panel went, not only what the compositor was told of as changed.
    std::this_thread::sleep_for(200ms);
    const Picture playing = X().CaptureScreen();
    EXPECT_EQ(playing.Count(layout_.Panel(), IsColour(kYellow)), 0) << "the panel's title still shows";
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
        const auto ok = OkButtonOrItsFrame(*box);
        ASSERT_TRUE(ok.has_value()) << box->text;
        X().Click(*ok);
    }
    const auto gone = PollUntil(
        [&] {
            const Picture s = X().CaptureScreen();
            return !WaitForDrawnMessageBox(X(), everywhere, 0ms).has_value() && layout_.StartPanelShown(s) &&
                   WestonPanelGone(s, layout_);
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

// After a whole game (the panel gone, the face and the ball moving, the counters changing, the box
// over the game and gone again) the picture is the one X11 shows in the same state: each of the two
// buffers caught up on what changed while the other was shown, and each change reached the
// compositor as the rectangle it was.
TEST_F(OnWayland, AfterAGameThePictureIsTheX11One) {
    Start(PluffelExecutable());
    GameSession x11(kScreen);
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    x11.X().Click(layout_.NewGameButton().Centre());
    const Rect corner{kScreen.width - 40, kScreen.height - 40, 40, 40};
    const auto parked = [&](Picture screen) {
        screen.Fill(corner, kBlack);
        return screen;
    };
    X().MovePointer({kScreen.width - 1, kScreen.height - 1});
    x11.X().MovePointer({kScreen.width - 1, kScreen.height - 1});
    const Rect everywhere{0, 0, kScreen.width, kScreen.height};
    const auto box = WaitForDrawnMessageBox(X(), everywhere, 60s);
    ASSERT_TRUE(box.has_value()) << "no score box on Wayland; " << Diagnostics();
    const auto x11Box = WaitForDrawnMessageBox(x11.X(), everywhere, 30s);
    ASSERT_TRUE(x11Box.has_value()) << "no score box on X11";
    X().Click(*OkButtonOrItsFrame(*box));
    x11.X().Click(*OkButtonOrItsFrame(*x11Box));
    X().MovePointer({kScreen.width - 1, kScreen.height - 1});
    x11.X().MovePointer({kScreen.width - 1, kScreen.height - 1});
    const auto x11Back = x11.X().WaitForScreen(
        [&](const Picture& s) {
            return layout_.StartPanelShown(s) &&
                   !WaitForDrawnMessageBox(x11.X(), everywhere, 0ms).has_value();
        },
        10s);
    ASSERT_TRUE(x11Back.satisfied);
    std::this_thread::sleep_for(300ms);
    const Picture expected = parked(x11.Screenshot("x11_after_game"));
    const auto same = X().WaitForScreen([&](const Picture& s) { return parked(s) == expected; }, 10s);
    Save(same.last, "wayland_after_game");
    EXPECT_TRUE(same.satisfied) << parked(same.last).CountDifferences(expected, expected.Bounds())
                                << " pixels differ from X11's picture; " << Diagnostics();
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
    const auto parent = protocol.find(toplevels[1] + ".set_parent(" + toplevels[0] + ")");
    ASSERT_NE(parent, std::string::npos) << "the box does not name the game's window as its parent";
    // Before its first commit, or a compositor has placed it as a window of its own already.
    EXPECT_LT(parent, FirstCommitOf(protocol, toplevels[1])) << "the box names its parent too late";
}

// The game's window says it is full screen before its first commit, so the compositor's first
// configure already makes it so: the output's size, not a size of the client's choosing.
TEST_F(OnWayland, TheGameIsFullScreenFromItsFirstConfigure) {
    Start(PluffelExecutable(), {"WAYLAND_DEBUG=client"});
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    const std::string protocol = program_->StderrText();
    std::smatch made;
    ASSERT_TRUE(
        std::regex_search(protocol, made, std::regex(R"(get_toplevel\(new id (xdg_toplevel@[0-9]+)\))")));
    const std::string toplevel = made[1];
    const auto fullScreen = protocol.find(toplevel + ".set_fullscreen(");
    ASSERT_NE(fullScreen, std::string::npos) << "the game's window never asks for full screen";
    EXPECT_LT(fullScreen, FirstCommitOf(protocol, toplevel));
    std::smatch configure;
    const std::string rest = protocol.substr(fullScreen);
    ASSERT_TRUE(
        std::regex_search(rest, configure, std::regex(toplevel + R"(\.configure\(([0-9]+), ([0-9]+), )")));
    EXPECT_EQ(configure[1].str() + "x" + configure[2].str(),
              std::to_string(kScreen.width) + "x" + std::to_string(kScreen.height))
        << "the first configure is not the output's size";
    // The first picture is new everywhere: it damages all of its buffer, the width first.
    EXPECT_EQ(FirstPictureRowsDamaged(protocol, SurfaceOf(protocol, toplevel), std::stoi(configure[1].str())),
              std::stoi(configure[2].str()))
        << "no damage of the whole first picture";
}

// A Wayland desktop that also runs an X server for X11 programs sets both variables: the game takes
// Wayland then, and X11 only when SDL_VIDEODRIVER asks for it.
TEST_F(OnWayland, WithBothDisplaysWaylandComesFirstUnlessX11IsAsked) {
    const std::string display = "DISPLAY=" + weston_.Server().DisplayName();
    Start(PluffelExecutable(), {display});
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    EXPECT_FALSE(X().WaitForWindow("Pluffel", 500ms).has_value()) << "the game took X11";
    program_->Stop();
    Start(PluffelExecutable(), {display, "SDL_VIDEODRIVER=x11"});
    EXPECT_TRUE(X().WaitForWindow("Pluffel", 20s).has_value())
        << "SDL_VIDEODRIVER=x11 did not choose X11; " << Diagnostics();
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
    Start(PluffelWithoutItsMusic(dir.Path()));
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
    const auto ok = OkButtonOrItsFrame(*box);
    ASSERT_TRUE(ok.has_value()) << box->text;
    X().Click(*ok);
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the box was closed; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
}

// No EGL, GL, Mesa or LLVM in the game on Wayland: its pictures are in shared memory.
TEST_F(OnWayland, NoGraphicsLibraryIsMapped) {
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    ASSERT_TRUE(
        X().WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 5s).satisfied);
    const std::vector<std::string> mapped = GraphicsLibrariesMapped(program_->Pid());
    std::string names;
    for (const std::string& name : mapped)
        names += " " + name;
    EXPECT_TRUE(mapped.empty()) << "mapped:" << names;
    // The maps read are the game's on Wayland.
    std::ifstream maps("/proc/" + std::to_string(program_->Pid()) + "/maps");
    const std::string all{std::istreambuf_iterator<char>(maps), {}};
    EXPECT_NE(all.find("libwayland-client"), std::string::npos);
}

// The compositor dies during a game: as on X11, a line that the connection to the screen broke,
// and exit code 1.
TEST_F(OnWayland, TheCompositorDyingEndsTheGameWithTheMessage) {
    Start(PluffelExecutable());
    ASSERT_TRUE(WaitForStartScreen()) << Diagnostics();
    X().Click(layout_.NewGameButton().Centre());
    ASSERT_TRUE(
        X().WaitForScreen([&](const Picture& s) { return !layout_.StartPanelShown(s); }, 5s).satisfied);
    weston_.Process().Kill();
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the game outlived its compositor; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
    EXPECT_EQ(program_->StderrText(), kDisplayLost);
}

// The compositor stops answering while the game's window waits for its first configure, then dies:
// the game waits without spinning and then ends as above.
TEST_F(OnWayland, TheCompositorDyingWhileTheWindowIsFirstShownEndsTheGame) {
    Start(PluffelExecutable(), {"WAYLAND_DEBUG=client"});
    const auto asked =
        PollUntil([&] { return program_->StderrText().find(".get_toplevel(") != std::string::npos; },
                  [](bool found) { return found; }, 20s, 1ms);
    weston_.Process().SendSignal(SIGSTOP);
    ASSERT_TRUE(asked.satisfied) << "the game made no toplevel; " << Diagnostics();
    const auto before = CpuTimeOf(program_->Pid());
    std::this_thread::sleep_for(1s);
    const auto spent = CpuTimeOf(program_->Pid()) - before;
    EXPECT_LT(spent, 200ms) << "the game spins while the compositor does not answer";
    weston_.Process().Kill();
    const auto status = program_->WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the game outlived its compositor; " << Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
    const std::string stderrText = program_->StderrText();
    EXPECT_TRUE(stderrText.ends_with(kDisplayLost))
        << stderrText.substr(stderrText.size() > 400 ? stderrText.size() - 400 : 0);
}

// Weston's headless backend has no seat: nothing to play with, said plainly, no crash.
TEST(OnWaylandWithoutASeat, TheGameSaysSoAndEndsWithOne) {
    const auto output_dir = TestOutputDir();
    HeadlessWeston weston({1024, 768}, output_dir);
    ChildProcess program({.arguments = {PluffelExecutable().string()},
                          .environment = ProgramEnvironment({.desktop = weston.ClientEnvironment()})});
    const auto status = program.WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the game waits on a compositor without a seat";
    EXPECT_EQ(status->Describe(), "exit code 1");
    EXPECT_NE(program.StderrText().find("keinen Sitz (wl_seat)"), std::string::npos) << program.StderrText();
}

} // namespace
} // namespace e2e
