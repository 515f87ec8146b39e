#pragma once

#include "child_process.h"
#include "pluffel_layout.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A game program under its own Xvfb, started with exactly the environment a test gives it (and
// DISPLAY and the sanitizers' options), from any executable: for starts that a test means to break,
// where the usual session's fixed SDL_AUDIODRIVER=dummy or its one executable would be in the way.
class GameUnderTest {
public:
    GameUnderTest(Size screen, const std::filesystem::path& executable, std::vector<std::string> environment);

    XServer& server() { return *server_; }
    XClient& x() { return *x_; }
    ChildProcess& program() { return *program_; }
    const PluffelLayout& layout() const { return layout_; }
    const std::filesystem::path& output_dir() const { return output_dir_; }

    std::vector<std::string> window_titles();
    // The first viewable window with a title, whatever the title; nullopt when none came or the
    // program ended first.
    std::optional<XClient::TitledWindow> wait_for_any_window(std::chrono::milliseconds timeout);
    bool start_panel_shown(const Picture& screen) const;
    bool wait_for_start_screen(std::chrono::milliseconds timeout);
    void save(const Picture& picture, const std::string& name) const;
    // Ends the X server under the running program, as a crash of the display server or a logout
    // would. The test's own connection goes first: Xlib ends a process whose connection breaks.
    void end_display();
    std::string diagnostics() const;

private:
    PluffelLayout layout_;
    std::filesystem::path output_dir_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ChildProcess> program_;
    std::string server_log_;
};

// Where in a game a test interrupts the program.
enum class Moment { start_screen, game, score_box };

// Brings the game to that moment as a player would: the start screen, a game 2.5 s in, or the score
// box after ten misses.
testing::AssertionResult ReachMoment(GameUnderTest& game, Moment moment);

// The environment variables of the sanitizers that this test process has, to pass on.
std::vector<std::string> sanitizer_environment();

} // namespace e2e
