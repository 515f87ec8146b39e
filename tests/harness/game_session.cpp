/*
 * Runs one game for a test and plays it from outside, through screenshots and mouse clicks. The
 * constructor brings up the X server (unless a desktop is given), then the test's connection, then
 * the program, and each step uses what the one before it made. After that the methods mostly poll:
 * they capture the screen, look for the panel, the faces or the digits in it, and stop when a
 * condition holds or the time is up. The first drawn start screen is kept as the reference for
 * later comparisons. Failures carry the program's error output and the server's log.
 */
#include "game_session.h"

#include "ocr.h"
#include "test_output.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace harness {
namespace {

using namespace std::chrono_literals;

const OcrOptions kNumber{28, 0, 7, "0123456789"};
const OcrOptions kOneDigit{28, 0, 10, "0123456789"};

// Tries the second set of options only when the first finds no text. The result can still be
// empty, which callers see as an unequal number, not as an error.
std::string ReadNumber(const Picture& screen, const Rect& area) {
    std::string text = ReadText(screen, area, kNumber);
    if (text.empty())
        text = ReadText(screen, area, kOneDigit);
    return text;
}

} // namespace

// A variable that is set but empty counts as not set.
std::filesystem::path PluffelExecutable() {
    if (const char* path = std::getenv("PLUFFEL_EXECUTABLE"); path != nullptr && *path != '\0')
        return path;
    return PLUFFEL_EXECUTABLE;
}

// copy_file throws when the target exists, so each call needs a folder without an earlier copy.
std::filesystem::path PluffelWithoutItsMusic(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "bin");
    const auto alone = folder / "bin" / "pluffel";
    std::filesystem::copy_file(PluffelExecutable(), alone);
    return alone;
}

std::filesystem::path PluffelResourceDir() {
    return PLUFFEL_RESOURCE_DIR;
}

// The pictures are read on the first call and shared by all sessions of the process.
const FacePictures& Faces() {
    static const FacePictures faces(PluffelResourceDir());
    return faces;
}

// The layout follows the desktop's screen when there is one, and options.screen is then ignored.
// If waiting for the start screen throws, the destructor body does not run, but the members are
// still destroyed in reverse order: program, connection, server.
GameSession::GameSession(GameSessionOptions options)
    : layout_{options.desktop ? options.desktop->screen : options.screen}, output_dir_(TestOutputDir()) {
    std::vector<std::string> desktop_environment;
    std::string x_display;
    if (options.desktop) {
        desktop_environment = options.desktop->client_environment;
        x_display = options.desktop->x_display;
    } else {
        server_ = std::make_unique<XServer>(
            XServerOptions{.screen = options.screen, .depth = options.depth, .log_dir = output_dir_});
        desktop_environment = server_->ClientEnvironment();
        x_display = server_->DisplayName();
    }
    x_ = std::make_unique<XClient>(x_display);
    // Must come before the program starts; otherwise the game's own windows would be taken for the
    // desktop's and an error box would go unnoticed.
    for (const auto& w : x_->TitledWindows())
        desktop_windows_.push_back(w.window);
    program_ = std::make_unique<ProgramUnderTest>(ProgramOptions{
        .executable = options.executable,
        .arguments = options.arguments,
        .environment = {.desktop = desktop_environment, .audio = options.audio, .extra = options.environment},
        .log_dir = output_dir_,
        .working_directory = {},
    });
    if (options.start == StartScreen::await)
        WaitForStartScreen();
}

// The program is stopped before its report is read, so that what a sanitizer writes at exit, such
// as a leak report, is included. ADD_FAILURE records the failure without returning or throwing,
// which suits a destructor.
GameSession::~GameSession() {
    if (program_->Running())
        program_->Stop();
    if (const std::string report = program_->SanitizerReport(); !report.empty())
        ADD_FAILURE() << "a sanitizer reported on the program's standard error:\n" << report;
}

bool GameSession::StartPanelShown(const Picture& screen) const {
    return layout_.StartPanelShown(screen);
}

// Paints the button's four edges black in copies of both pictures, so they cancel out in the
// count. Needs a start screen kept by WaitForStartScreen; the compared area reaches 2 pixels
// beyond the panel.
int GameSession::StartPanelDifferences(const Picture& screen) const {
    const Rect b = layout_.NewGameButton();
    Picture now = screen;
    Picture then = first_start_screen_;
    for (Picture* p : {&now, &then})
        for (const Rect& edge :
             {Rect{b.x, b.y, b.width, 1}, Rect{b.x, b.y, 1, b.height}, Rect{b.x, b.Bottom() - 1, b.width, 1},
              Rect{b.Right() - 1, b.y, 1, b.height}})
            p->Fill(edge, kBlack);
    return now.CountDifferences(then, layout_.Panel().Grown(2));
}

// Checks the top row for white and the right column for the shadow colour. The corner where they
// meet is left out of both loops.
bool GameSession::BevelVisibleBeside(const Picture& screen, const Rect& cover) const {
    const Rect panel = layout_.Panel();
    int visible = 0;
    int right = 0;
    for (int x = panel.x; x < panel.Right() - 1; ++x)
        if (!cover.Contains({x, panel.y})) {
            ++visible;
            right += screen.At(x, panel.y) == kWhite ? 1 : 0;
        }
    for (int y = panel.y + 1; y < panel.Bottom(); ++y)
        if (!cover.Contains({panel.Right() - 1, y})) {
            ++visible;
            right += screen.At(panel.Right() - 1, y) == kBevelShadow ? 1 : 0;
        }
    // One wrong pixel is enough for false. At least 21 pixels must be visible, so a cover over
    // nearly everything does not pass for lack of evidence.
    return visible > 20 && right == visible;
}

// Waits in two steps, first for the window and then for the drawn panel. Each step gets the full
// timeout, so the call can take up to about twice as long.
void GameSession::WaitForStartScreen(std::chrono::milliseconds timeout) {
    // Gives up at once when the program ends or shows another window (an error box) instead.
    std::string other_windows;
    const auto window = PollUntil(
        [&]() -> std::optional<WindowId> {
            // Starts afresh on each poll, so a window that has gone again is not reported.
            other_windows.clear();
            std::optional<WindowId> main;
            for (const auto& w : x_->TitledWindows())
                if (w.title == "Pluffel")
                    main = w.window;
                else if (std::find(desktop_windows_.begin(), desktop_windows_.end(), w.window) ==
                         desktop_windows_.end())
                    other_windows += (other_windows.empty() ? "\"" : ", \"") + w.title + "\"";
            return main;
        },
        [&](const std::optional<WindowId>& w) {
            return w.has_value() || !other_windows.empty() || !program_->Running();
        },
        timeout, 20ms);
    if (!window.last) {
        const std::string seen = !other_windows.empty() ? "a window titled " + other_windows
                                 : program_->Running()  ? std::string("none")
                                                        : std::string("a program that ended");
        Save(x_->CaptureScreen(), "no_start_screen");
        throw std::runtime_error("expected a window titled \"Pluffel\" within " +
                                 std::to_string(timeout.count()) + " ms, got " + seen + "; " + Diagnostics());
    }
    main_window_ = *window.last;
    // A window can be listed before the program has drawn anything in it.
    const auto drawn = x_->WaitForScreen([this](const Picture& s) { return StartPanelShown(s); }, timeout);
    if (!drawn.satisfied) {
        Save(drawn.last, "start_screen_not_drawn");
        throw std::runtime_error("expected the start panel's bevel within " +
                                 std::to_string(timeout.count()) +
                                 " ms; screenshot start_screen_not_drawn.png; " + Diagnostics());
    }
    // The reference for StartPanelDifferences; it stays empty in a session that never got here.
    first_start_screen_ = drawn.last;
}

Picture GameSession::Screenshot(const std::string& name_for_file) {
    Picture screen = x_->CaptureScreen();
    if (!name_for_file.empty())
        Save(screen, name_for_file);
    return screen;
}

void GameSession::Save(const Picture& picture, const std::string& name) const {
    picture.WritePng(output_dir_ / (name + ".png"));
}

std::string GameSession::ReadPoints(const Picture& screen) const {
    return ReadNumber(screen, layout_.PointsValue());
}

std::string GameSession::ReadMissed(const Picture& screen) const {
    return ReadNumber(screen, layout_.MissedValue());
}

// Takes and reads a new screenshot on each poll. On a timeout the observation still holds the last
// text read, for the failure message.
Observation<std::string> GameSession::WaitForPoints(const std::string& expected,
                                                    std::chrono::milliseconds timeout) {
    return PollUntil([this] { return ReadPoints(x_->CaptureScreen()); },
                     [&](const std::string& text) { return text == expected; }, timeout, 50ms);
}

void GameSession::PressNewGame() {
    x_->Click(layout_.NewGameButton().Centre());
}

// Without an old place the first clear sighting counts. The screenshot handed back is the very one
// the target was found in, so both describe the same moment.
std::optional<GameSession::FreshTarget>
GameSession::WaitForTargetAtNewPlace(std::optional<Point> old_place, std::chrono::milliseconds timeout) {
    std::optional<FreshTarget> fresh;
    PollUntil(
        [&] {
            Picture screen = x_->CaptureScreen();
            const auto target = FindTarget(Faces(), screen);
            // An unclear face is passed over because its place is not reliable: a few pixels of
            // error would look like a jump.
            if (target && target->kind != FaceKind::unclear && (!old_place || target->top_left != *old_place))
                fresh = FreshTarget{*target, std::move(screen)};
            return fresh.has_value();
        },
        [](bool found) { return found; }, timeout, 1ms);
    return fresh;
}

// Each round waits for a jump, clicks, and looks at the screen again to learn whether the click
// came in time. The points are read once before the first round, which is enough because a round
// is repeated only while they are unchanged.
std::optional<GameSession::TargetPress> GameSession::PressTargetAfterJump(Point offset, int jumps) {
    const Picture start = x_->CaptureScreen();
    const std::string points_before = ReadPoints(start);
    std::optional<Point> place;
    // With no target on the screen yet, the place stays empty and the first appearance counts as a
    // jump.
    if (const auto now = FindTarget(Faces(), start))
        place = now->top_left;
    for (int jump = 1; jump <= jumps; ++jump) {
        // The 10 seconds apply to each jump, so six jumps can take up to a minute.
        auto fresh = WaitForTargetAtNewPlace(place, 10s);
        if (!fresh)
            return std::nullopt;
        place = fresh->target.top_left;
        const Point at = *place + offset;
        const auto ball = FindBall(Faces(), fresh->screen);
        // The place was already updated above, so skipping here waits for the next jump and does
        // not find the same one again.
        if (ball && ball->Grown(12).Contains(at))
            continue;
        x_->Click(at);
        Picture after = x_->CaptureScreen();
        const auto target_after = FindTarget(Faces(), after);
        // Either sign is enough: a target still in place was there for the press, and changed
        // points show that the press counted even if the target has moved since.
        if ((target_after && target_after->top_left == *place) || ReadPoints(after) != points_before)
            return TargetPress{fresh->target, at, std::move(fresh->screen), std::move(after), jump};
        // The target moved before the press. Its present place becomes the old one; otherwise the
        // next round would take it for a fresh jump and press with part of its time already gone.
        if (target_after)
            place = target_after->top_left;
    }
    return std::nullopt;
}

std::vector<std::string> GameSession::WindowTitles() {
    std::vector<std::string> titles;
    for (const auto& w : x_->TitledWindows())
        titles.push_back(w.title);
    return titles;
}

// Looks at the panel only. It sets neither the main window nor the reference picture, so it does
// not replace WaitForStartScreen for methods that need them.
bool GameSession::StartScreenShown(std::chrono::milliseconds timeout) {
    return x_->WaitForScreen([this](const Picture& s) { return StartPanelShown(s); }, timeout).satisfied;
}

// The log is copied before the server goes, so Diagnostics() still works afterwards. X() and
// Server() must not be used after this call, since both pointers are then empty. On a desktop only
// the test's connection is closed.
void GameSession::EndDisplay() {
    x_.reset();
    if (server_)
        server_log_ = server_->Log();
    server_.reset();
}

// Uses the live server's log, or the copy that EndDisplay() kept. On a desktop there is neither,
// and the log shows as empty.
std::string GameSession::Diagnostics() const {
    std::string text = "program stderr: \"" + program_->StderrText() + "\"";
    if (const auto status = program_->FinalStatus())
        text += ", program ended with " + status->Describe();
    return text + ", X server log: \"" + (server_ ? server_->Log() : server_log_) + "\"";
}

// The moments build on each other: each later one passes through the start screen and the press on
// the button. A step that does not come in time returns a failure with the diagnostics instead of
// throwing.
testing::AssertionResult ReachMoment(GameSession& game, Moment moment) {
    XClient& x = game.X();
    if (!game.StartScreenShown(30s))
        return testing::AssertionFailure() << "no start screen; " << game.Diagnostics();
    if (moment == Moment::start_screen)
        return testing::AssertionSuccess();
    x.Click(game.Layout().NewGameButton().Centre());
    // The start panel's disappearance is the sign that the game has begun.
    const auto started = x.WaitForScreen([&](const Picture& s) { return !game.StartPanelShown(s); }, 5s);
    if (!started.satisfied)
        return testing::AssertionFailure() << "the game did not start; " << game.Diagnostics();
    if (moment == Moment::game) {
        std::this_thread::sleep_for(2500ms);
        return testing::AssertionSuccess();
    }
    x.MovePointer({5, 595});
    // The main window and the score box have the same title, so a count of two means that the box
    // is open.
    const auto box =
        PollUntil([&] { return x.WindowCount("Pluffel"); }, [](int n) { return n == 2; }, 60s, 100ms);
    if (!box.satisfied)
        return testing::AssertionFailure() << "no score box after ten misses; " << game.Diagnostics();
    return testing::AssertionSuccess();
}

} // namespace harness
