#pragma once

#include "desktop.h"
#include "faces.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "program_under_test.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// The game's executable: $PLUFFEL_EXECUTABLE when set, else the one this build made.
std::filesystem::path PluffelExecutable();
std::filesystem::path PluffelResourceDir();
// A copy of the game's executable in `folder`/bin, where it finds no music: its start fails with the
// "Anwendungsfehler" box.
std::filesystem::path PluffelWithoutItsMusic(const std::filesystem::path& folder);
const FacePictures& Faces();

// Whether the session's constructor waits for the start screen.
enum class StartScreen {
    await,      // and throws with what it saw when none comes
    dont_await, // for starts that a test means to break
};

struct GameSessionOptions {
    Size screen{800, 600};
    int depth = 24; // of the Xvfb of its own
    std::filesystem::path executable = PluffelExecutable();
    AudioDriver audio = AudioDriver::dummy;
    std::vector<std::string> environment{}; // added to ProgramEnvironment()'s, replacing its entries
    std::vector<std::string> arguments{};
    StartScreen start = StartScreen::await;
    // None: an Xvfb of its own of `screen`'s size. On a desktop, Server() is not there, and the
    // layout is that of the desktop's screen.
    std::optional<Desktop> desktop{};
};

// One game on its own X server (or on a desktop the test started): the program, the test's X
// connection, and what the tests know about where the game puts things. A sanitizer's report on
// the program's standard error fails the test.
class GameSession {
public:
    explicit GameSession(GameSessionOptions options);
    explicit GameSession(Size screen) : GameSession(GameSessionOptions{.screen = screen}) {}
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    XServer& Server() { return *server_; }
    XClient& X() { return *x_; }
    ProgramUnderTest& Program() { return *program_; }
    const PluffelLayout& Layout() const { return layout_; }
    WindowId MainWindow() const { return main_window_; }
    const std::filesystem::path& OutputDir() const { return output_dir_; }

    // Waits for the main window titled "Pluffel" and for the start panel's top-left bevel pixel;
    // gives up at once when the program ends or shows another window (an error box) instead, and
    // throws with what it saw.
    void WaitForStartScreen(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same as a yes or no, for tests that expect a start to fail.
    bool StartScreenShown(std::chrono::milliseconds timeout);
    bool StartPanelShown(const Picture& screen) const;
    // Pixels of the panel that differ from the start screen as first drawn, the button's 1-pixel edge
    // (its hover frame) left out.
    int StartPanelDifferences(const Picture& screen) const;
    // Whether the panel's top and right bevel shows wherever `cover` leaves it visible; false when
    // `cover` hides nearly all of it.
    bool BevelVisibleBeside(const Picture& screen, const Rect& cover) const;

    std::vector<std::string> WindowTitles();

    Picture Screenshot(const std::string& name_for_file = "");
    void Save(const Picture& picture, const std::string& name) const;

    std::string ReadPoints(const Picture& screen) const;
    std::string ReadMissed(const Picture& screen) const;
    Observation<std::string> WaitForPoints(const std::string& expected, std::chrono::milliseconds timeout);

    void PressNewGame();
    // The target as soon as it is seen at a new place (or for the first time), with the moment
    // it was seen, so a test has the most time to act before the next jump.
    struct FreshTarget {
        TargetSighting target;
        Picture screen;
    };
    std::optional<FreshTarget> WaitForTargetAtNewPlace(std::optional<Point> old_place,
                                                       std::chrono::milliseconds timeout);

    struct TargetPress {
        TargetSighting target; // where it was when pressed
        Point at;
        Picture before;
        Picture after; // right after the press
        int jumps_waited = 0;
    };
    // Waits for the target's next jump and presses `offset` from its top-left corner at once, so
    // the press lands long before the following jump. Skips jumps that put the ball near the
    // point, and tries again when the target jumped before the press arrived (seen by the target
    // having moved and the points not having changed). nullopt after `jumps` jumps without a press.
    std::optional<TargetPress> PressTargetAfterJump(Point offset, int jumps = 6);

    // Ends the X server under the running program, as a crash of the display server or a logout
    // would. The test's own connection goes first: Xlib ends a process whose connection breaks.
    void EndDisplay();

    // The program's stderr and the X server's log, for failure messages.
    std::string Diagnostics() const;

private:
    PluffelLayout layout_;
    std::filesystem::path output_dir_;
    std::unique_ptr<XServer> server_; // none on a desktop the test started
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ProgramUnderTest> program_;
    WindowId main_window_ = 0;
    std::vector<WindowId> desktop_windows_; // the desktop's own (a bar), there before the game
    Picture first_start_screen_;
    std::string server_log_;
};

// Where in a game a test interrupts the program.
enum class Moment { start_screen, game, score_box };

// Brings the game to that moment as a player would: the start screen, a game 2.5 s in, or the score
// box after ten misses.
testing::AssertionResult ReachMoment(GameSession& game, Moment moment);

} // namespace harness
