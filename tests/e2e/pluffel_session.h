#pragma once

#include "faces.h"
#include "picture.h"
#include "pluffel_layout.h"
#include "polling.h"
#include "program_process.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The game's executable: $PLUFFEL_EXECUTABLE when set, else the one this build made.
std::filesystem::path pluffel_executable();
std::filesystem::path pluffel_resource_dir();
const FacePictures& face_pictures();

// One game on its own X server: Xvfb of the given size, the program, the test's X connection.
class PluffelSession {
public:
    // Starts Xvfb and the program but does not wait for anything, for tests of failing starts.
    PluffelSession(Size screen, const std::vector<std::string>& extra_environment,
                   bool wait_for_start_screen);
    // Starts both and waits until the start screen is drawn; throws with what it saw otherwise.
    explicit PluffelSession(Size screen) : PluffelSession(screen, {}, true) {}

    XServer& server() { return *server_; }
    XClient& x() { return *x_; }
    ProgramProcess& program() { return *program_; }
    const PluffelLayout& layout() const { return layout_; }
    WindowId main_window() const { return main_window_; }
    const std::filesystem::path& output_dir() const { return output_dir_; }

    // Waits for the main window titled "Pluffel" and for the start panel's top-left bevel pixel.
    void wait_for_start_screen(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool start_panel_shown(const Picture& screen) const;
    // The start screen as first drawn, to compare later start screens with.
    const Picture& first_start_screen() const { return first_start_screen_; }
    // Pixels of the panel that differ from the first start screen, the button's 1-pixel edge
    // (its hover frame) left out.
    int start_panel_differences(const Picture& screen) const;
    // Whether the panel's top and right bevel shows wherever `cover` leaves it visible; false when
    // `cover` hides nearly all of it.
    bool bevel_visible_beside(const Picture& screen, const Rect& cover) const;

    Picture screenshot(const std::string& name_for_file = "");
    void save(const Picture& picture, const std::string& name) const;

    std::string read_points(const Picture& screen) const;
    std::string read_missed(const Picture& screen) const;
    Observation<std::string> wait_for_points(const std::string& expected, std::chrono::milliseconds timeout);

    void press_new_game();
    // The target as soon as it is seen at a new place (or for the first time), with the moment
    // it was seen, so a test has the most time to act before the next jump.
    struct FreshTarget {
        TargetSighting target;
        Picture screen;
    };
    std::optional<FreshTarget> wait_for_target_at_new_place(std::optional<Point> old_place,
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
    std::optional<TargetPress> press_target_after_jump(Point offset, int jumps = 6);

    // The program's stderr and Xvfb's log, for failure messages.
    std::string diagnostics() const;

private:
    PluffelLayout layout_;
    std::filesystem::path output_dir_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ProgramProcess> program_;
    WindowId main_window_ = 0;
    Picture first_start_screen_;
};

} // namespace e2e
