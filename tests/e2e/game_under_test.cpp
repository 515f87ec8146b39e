/*
 * Runs one program on an X server of its own and brings it to a chosen moment of a game. The
 * constructor starts the server, connects the test's client and then starts the program, each step
 * needing the display of the first. The waiting methods look at the screen through that client,
 * and diagnostics() gathers what the program and the server wrote for failure messages.
 * ReachMoment() builds on these to play up to the moment asked for.
 */
#include "game_under_test.h"

#include "polling.h"
#include "test_output.h"

#include <cstdlib>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

// A variable that is not set is left out rather than passed on empty. Sanitizer options are
// separated by colons, so LSAN_OPTIONS=a=1 is passed on as LSAN_OPTIONS=a=1:print_suppressions=0.
std::vector<std::string> sanitizer_environment() {
    std::vector<std::string> environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    // The tests read the program's standard error, where LeakSanitizer would list the suppressions it
    // used even when it found no leak.
    if (const char* value = std::getenv("LSAN_OPTIONS"))
        environment.push_back(std::string("LSAN_OPTIONS=") + value + ":print_suppressions=0");
    return environment;
}

// Members are destroyed in reverse order of declaration: the program first, then the client, then
// the server. Keep that order in the class, or the server would go while the others still use it.
GameUnderTest::GameUnderTest(Size screen, const std::filesystem::path& executable,
                             std::vector<std::string> environment)
    : layout_{screen}, output_dir_(test_output_dir()) {
    server_ = std::make_unique<XServer>(screen, output_dir_);
    x_ = std::make_unique<XClient>(server_->display_name());
    ChildOptions options;
    options.arguments = {executable.string()};
    options.environment = {"DISPLAY=" + server_->display_name()};
    for (auto& variable : sanitizer_environment())
        options.environment.push_back(std::move(variable));
    for (auto& variable : environment)
        options.environment.push_back(std::move(variable));
    // Both names come from the executable, so a program called game writes game.stdout and
    // game.stderr.
    options.stdout_path = output_dir_ / (executable.filename().string() + ".stdout");
    options.stderr_path = output_dir_ / (executable.filename().string() + ".stderr");
    program_ = std::make_unique<ChildProcess>(options);
}

std::vector<std::string> GameUnderTest::window_titles() {
    std::vector<std::string> titles;
    for (const auto& w : x_->titled_windows())
        titles.push_back(w.title);
    return titles;
}

std::optional<XClient::TitledWindow> GameUnderTest::wait_for_any_window(std::chrono::milliseconds timeout) {
    const auto seen = poll_until(
        [&]() -> std::optional<XClient::TitledWindow> {
            const auto windows = x_->titled_windows();
            if (windows.empty())
                return std::nullopt;
            return windows.front();
        },
        [&](const std::optional<XClient::TitledWindow>& w) { return w.has_value() || !program_->running(); },
        timeout, 20ms);
    // The poll is also satisfied when the program ends, so `satisfied` would not tell whether a
    // window came. `last` does: it is nullopt if the program ended first or the time ran out.
    return seen.last;
}

bool GameUnderTest::start_panel_shown(const Picture& screen) const {
    return layout_.start_panel_shown(screen);
}

bool GameUnderTest::wait_for_start_screen(std::chrono::milliseconds timeout) {
    return x_->wait_for_screen([this](const Picture& s) { return start_panel_shown(s); }, timeout).satisfied;
}

void GameUnderTest::save(const Picture& picture, const std::string& name) const {
    picture.write_png(output_dir_ / (name + ".png"));
}

// The log is copied before the server goes, so that diagnostics() can still quote it. After this
// call x() and server() must not be used, as their pointers are empty.
void GameUnderTest::end_display() {
    x_.reset();
    server_log_ = server_->log();
    server_.reset();
}

std::string GameUnderTest::diagnostics() const {
    std::string text = "program stderr: \"" + program_->stderr_text() + "\"";
    if (const auto status = program_->exit_status())
        text += ", program ended with " + status->describe();
    return text + ", Xvfb log: \"" + (server_ ? server_->log() : server_log_) + "\"";
}

// The moments build on each other: both later ones pass through the start screen and the press on
// the new game button. A failure names the step that was not reached.
testing::AssertionResult ReachMoment(GameUnderTest& game, Moment moment) {
    using namespace std::chrono_literals;
    XClient& x = game.x();
    if (!game.wait_for_start_screen(30s))
        return testing::AssertionFailure() << "no start screen; " << game.diagnostics();
    if (moment == Moment::start_screen)
        return testing::AssertionSuccess();
    x.click(game.layout().new_game_button().centre());
    const auto started = x.wait_for_screen([&](const Picture& s) { return !game.start_panel_shown(s); }, 5s);
    if (!started.satisfied)
        return testing::AssertionFailure() << "the game did not start; " << game.diagnostics();
    if (moment == Moment::game) {
        // The time counts from when the start panel was seen to be gone, not from the click.
        std::this_thread::sleep_for(2500ms);
        return testing::AssertionSuccess();
    }
    x.move_pointer({5, 595});
    // The score box has the same title as the game's window, so its arrival shows as a count going
    // from 1 to 2.
    const auto box =
        poll_until([&] { return x.window_count("Pluffel"); }, [](int n) { return n == 2; }, 60s, 100ms);
    if (!box.satisfied)
        return testing::AssertionFailure() << "no score box after ten misses; " << game.diagnostics();
    return testing::AssertionSuccess();
}

} // namespace e2e
