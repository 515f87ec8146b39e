/*
 * Runs one game on an X server of its own and turns what is on that screen into answers a test can
 * check. The constructor brings up the server, the X client and the program, and
 * wait_for_start_screen then records the main window and the first start screen, which later
 * comparisons use. From there a capture comes from the client, the layout or the face pictures say
 * where to look, and OCR or pixel comparison gives the result. Methods that take a Picture make no
 * capture of their own, so several questions can be put to the same moment.
 */
#include "pluffel_session.h"

#include "ocr.h"
#include "test_output.h"

#include <cstdlib>
#include <stdexcept>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const OcrOptions kNumber{28, 0, 7, "0123456789"};
const OcrOptions kOneDigit{28, 0, 10, "0123456789"};

// Tries kOneDigit only when kNumber reads nothing, so a first reading is never overruled. The
// result is still empty when both find no digit.
std::string read_number(const Picture& screen, const Rect& area) {
    std::string text = read_text(screen, area, kNumber);
    if (text.empty())
        text = read_text(screen, area, kOneDigit);
    return text;
}

} // namespace

// A variable that is set but empty counts as unset and gives the compile-time path.
std::filesystem::path pluffel_executable() {
    if (const char* path = std::getenv("PLUFFEL_EXECUTABLE"); path != nullptr && *path != '\0')
        return path;
    return PLUFFEL_EXECUTABLE;
}

std::filesystem::path pluffel_resource_dir() {
    return PLUFFEL_RESOURCE_DIR;
}

// Loaded on the first call and shared by all sessions in the process; the reference stays valid
// between tests.
const FacePictures& face_pictures() {
    static const FacePictures faces(pluffel_resource_dir());
    return faces;
}

PluffelSession::PluffelSession(Size screen, const std::vector<std::string>& extra_environment,
                               bool wait_for_start)
    : layout_{screen}, output_dir_(test_output_dir()) {
    // The server comes first because the client and the program both need its display name.
    // Members are destroyed in reverse order of declaration, so the program and the client go
    // before the server they are connected to.
    server_ = std::make_unique<XServer>(screen, output_dir_);
    x_ = std::make_unique<XClient>(server_->display_name());
    program_ = std::make_unique<ProgramProcess>(pluffel_executable(), server_->display_name(), output_dir_,
                                                extra_environment);
    if (wait_for_start)
        wait_for_start_screen();
}

bool PluffelSession::start_panel_shown(const Picture& screen) const {
    return layout_.start_panel_shown(screen);
}

// Blackens the button's edge in copies of both pictures, so a hover frame in either one counts as
// no difference. On an 800x600 screen the panel starts at (182, 214) and the button at (296, 309),
// so columns 296 and 488 and rows 309 and 370 are masked along the button. Needs a
// wait_for_start_screen that succeeded, as the picture to compare with is set there.
int PluffelSession::start_panel_differences(const Picture& screen) const {
    const Rect b = layout_.new_game_button();
    Picture now = screen;
    Picture then = first_start_screen_;
    for (Picture* p : {&now, &then})
        for (const Rect& edge :
             {Rect{b.x, b.y, b.width, 1}, Rect{b.x, b.y, 1, b.height}, Rect{b.x, b.bottom() - 1, b.width, 1},
              Rect{b.right() - 1, b.y, 1, b.height}})
            p->fill(edge, kBlack);
    return now.count_differences(then, layout_.panel().grown(2));
}

// Walks the top row and the right column of the panel; the corner they share is left out of both,
// since white and grey meet there. That makes 434 + 170 = 604 pixels when nothing is covered. Each
// uncovered pixel must have its bevel colour, and more than 20 must be uncovered, or a cover over
// the whole panel would pass with nothing checked.
bool PluffelSession::bevel_visible_beside(const Picture& screen, const Rect& cover) const {
    const Rect panel = layout_.panel();
    int visible = 0;
    int right = 0;
    for (int x = panel.x; x < panel.right() - 1; ++x)
        if (!cover.contains({x, panel.y})) {
            ++visible;
            right += screen.at(x, panel.y) == kWhite ? 1 : 0;
        }
    for (int y = panel.y + 1; y < panel.bottom(); ++y)
        if (!cover.contains({panel.right() - 1, y})) {
            ++visible;
            right += screen.at(panel.right() - 1, y) == kBevelShadow ? 1 : 0;
        }
    return visible > 20 && right == visible;
}

// The timeout applies to each of the two waits, first for the window and then for its bevel, so
// the default can take up to about 60 s in all.
void PluffelSession::wait_for_start_screen(std::chrono::milliseconds timeout) {
    // Gives up at once when the program ends or shows another window (an error box) instead.
    std::string other_windows;
    const auto window = poll_until(
        [&]() -> std::optional<WindowId> {
            // Cleared on each poll, so that the error message names the windows of the last look
            // and not those that have since closed.
            other_windows.clear();
            std::optional<WindowId> main;
            for (const auto& w : x_->titled_windows())
                if (w.title == "Pluffel")
                    main = w.window;
                else
                    other_windows += (other_windows.empty() ? "\"" : ", \"") + w.title + "\"";
            return main;
        },
        [&](const std::optional<WindowId>& w) {
            return w.has_value() || !other_windows.empty() || !program_->running();
        },
        timeout, 20ms);
    // A main window wins even if other windows are open beside it; those count as a failure only
    // while it is missing.
    if (!window.last) {
        const std::string seen = !other_windows.empty() ? "a window titled " + other_windows
                                 : program_->running()  ? std::string("none")
                                                        : std::string("a program that ended");
        save(x_->capture_screen(), "no_start_screen");
        throw std::runtime_error("expected a window titled \"Pluffel\" within " +
                                 std::to_string(timeout.count()) + " ms, got " + seen + "; " + diagnostics());
    }
    main_window_ = *window.last;
    // A window can be listed before its contents are painted, so the bevel is awaited separately.
    // The capture that satisfied this check becomes the reference picture.
    const auto drawn =
        x_->wait_for_screen([this](const Picture& s) { return start_panel_shown(s); }, timeout);
    if (!drawn.satisfied) {
        save(drawn.last, "start_screen_not_drawn");
        throw std::runtime_error("expected the start panel's bevel within " +
                                 std::to_string(timeout.count()) +
                                 " ms; screenshot start_screen_not_drawn.png; " + diagnostics());
    }
    first_start_screen_ = drawn.last;
}

Picture PluffelSession::screenshot(const std::string& name_for_file) {
    Picture screen = x_->capture_screen();
    if (!name_for_file.empty())
        save(screen, name_for_file);
    return screen;
}

void PluffelSession::save(const Picture& picture, const std::string& name) const {
    picture.write_png(output_dir_ / (name + ".png"));
}

std::string PluffelSession::read_points(const Picture& screen) const {
    return read_number(screen, layout_.points_value());
}

std::string PluffelSession::read_missed(const Picture& screen) const {
    return read_number(screen, layout_.missed_value());
}

// Compares OCR text, not numbers, on a new capture for each poll.
Observation<std::string> PluffelSession::wait_for_points(const std::string& expected,
                                                         std::chrono::milliseconds timeout) {
    return poll_until([this] { return read_points(x_->capture_screen()); },
                      [&](const std::string& text) { return text == expected; }, timeout, 50ms);
}

void PluffelSession::press_new_game() {
    x_->click(layout_.new_game_button().centre());
}

// "New" means different from `old_place` only: a target that left and came back between two looks
// is not noticed. Sightings of unclear kind are passed over, and the returned picture is the very
// one the target was found in.
std::optional<PluffelSession::FreshTarget>
PluffelSession::wait_for_target_at_new_place(std::optional<Point> old_place,
                                             std::chrono::milliseconds timeout) {
    std::optional<FreshTarget> fresh;
    poll_until(
        [&] {
            Picture screen = x_->capture_screen();
            const auto target = find_target(face_pictures(), screen);
            if (target && target->kind != FaceKind::unclear && (!old_place || target->top_left != *old_place))
                fresh = FreshTarget{*target, std::move(screen)};
            return fresh.has_value();
        },
        [](bool found) { return found; }, timeout, 1ms);
    return fresh;
}

// Each round waits up to 10 s for a jump, so six jumps can take about a minute.
std::optional<PluffelSession::TargetPress> PluffelSession::press_target_after_jump(Point offset, int jumps) {
    const Picture start = x_->capture_screen();
    const std::string points_before = read_points(start);
    std::optional<Point> place;
    // A target already on screen may be about to jump, so its place counts as old and the first
    // press waits for the next one.
    if (const auto now = find_target(face_pictures(), start))
        place = now->top_left;
    for (int jump = 1; jump <= jumps; ++jump) {
        auto fresh = wait_for_target_at_new_place(place, 10s);
        if (!fresh)
            return std::nullopt;
        place = fresh->target.top_left;
        const Point at = *place + offset;
        const auto ball = find_ball(face_pictures(), fresh->screen);
        // `place` is already updated here, so the next round waits for another jump instead of
        // finding this target again.
        if (ball && ball->grown(12).contains(at))
            continue;
        x_->click(at);
        Picture after = x_->capture_screen();
        const auto target_after = find_target(face_pictures(), after);
        // Either sign proves the press arrived in time: the target is still there, or the points
        // changed, say from "3" to "4", although it has moved on.
        if ((target_after && target_after->top_left == *place) || read_points(after) != points_before)
            return TargetPress{fresh->target, at, std::move(fresh->screen), std::move(after), jump};
        // The press came too late; the target's present place becomes the old one, so that the
        // next press again follows a fresh jump.
        if (target_after)
            place = target_after->top_left;
    }
    return std::nullopt;
}

std::string PluffelSession::diagnostics() const {
    std::string text = "program stderr: \"" + program_->stderr_text() + "\"";
    if (const auto status = program_->exit_status())
        text += ", program ended with " + status->describe();
    return text + ", Xvfb log: \"" + server_->log() + "\"";
}

} // namespace e2e
