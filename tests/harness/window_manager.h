#pragma once

#include "child_process.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace harness {

// The window managers a test can start: a stacking one with frames (openbox, xfwm4) and a tiling one
// (i3, with a bar along the bottom of the screen).
enum class WindowManagerKind { openbox, xfwm4, i3 };

std::ostream& operator<<(std::ostream& out, WindowManagerKind kind);

struct WindowManagerOptions {
    WindowManagerKind kind = WindowManagerKind::openbox;
    std::string display{};           // the X display to manage, ":N"
    std::filesystem::path log_dir{}; // its messages go to log_dir/<kind>.log; empty: kept in memory
    std::chrono::milliseconds timeout = std::chrono::seconds(20);
};

// A window manager managing an X display, with a home and configuration folder of its own (so its
// defaults apply, not a user's; i3 with a configuration of the harness's own, xfwm4 with a D-Bus
// session of its own for its settings), ready once it has taken over the screen: the constructor
// returns when the root names it through _NET_SUPPORTING_WM_CHECK and a window mapped by the test has
// become one it manages. Ended by the destructor.
class WindowManager {
public:
    // Throws std::runtime_error with its log when it does not manage the screen within the timeout.
    explicit WindowManager(WindowManagerOptions options);
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Ends it and waits until its check window is gone: with xfwm4 the D-Bus session ends first.
    ~WindowManager();

    // As it names itself on the root: "Openbox", "Xfwm4", "i3".
    const std::string& Name() const { return name_; }
    WindowManagerKind Kind() const { return kind_; }
    std::string Log() const { return process_->StderrText(); }

private:
    WindowManagerKind kind_;
    std::string display_;
    TemporaryDirectory home_;
    std::unique_ptr<ChildProcess> process_;
    std::string name_;
};

} // namespace harness
