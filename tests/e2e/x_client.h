#pragma once

#include "geometry.h"
#include "picture.h"
#include "polling.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay; // Xlib's Display; Xlib's macros (None, Bool, Status) stay out of the tests

namespace e2e {

using WindowId = unsigned long;

enum class MouseButton : unsigned { left = 1, middle = 2, right = 3, wheel_up = 4, wheel_down = 5 };

// A test's connection to the X server: it finds windows, reads the screen, and acts as the
// player's mouse and keyboard through XTest.
class XClient {
public:
    // Throws std::runtime_error when the display cannot be opened or lacks XTest.
    explicit XClient(const std::string& display_name);
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    ~XClient();

    Size screen_size() const;

    struct TitledWindow {
        WindowId window = 0;
        std::string title;
    };
    // Top-level windows with a title (WM_NAME or _NET_WM_NAME): children of the root, and their
    // children for reparenting window managers.
    std::vector<TitledWindow> titled_windows(bool viewable_only = true);
    std::vector<WindowId> windows_titled(std::string_view title, bool viewable_only = true);
    int window_count(std::string_view title) { return static_cast<int>(windows_titled(title).size()); }
    std::optional<WindowId> wait_for_window(std::string_view title, std::chrono::milliseconds timeout);
    // Waits until a viewable window titled `title` exists that is not in `known`.
    std::optional<WindowId> wait_for_new_window(std::string_view title, const std::vector<WindowId>& known,
                                                std::chrono::milliseconds timeout);
    bool wait_until_gone(WindowId window, std::chrono::milliseconds timeout);

    std::string window_title(WindowId window);
    bool exists(WindowId window);
    bool is_viewable(WindowId window);
    // In root (screen) coordinates; nullopt when the window no longer exists.
    std::optional<Rect> window_rect(WindowId window);
    // A property of a window (the root window when `window` is 0) holding atoms, by their names, or
    // 32-bit numbers; empty when it is not set.
    std::vector<std::string> atom_property(WindowId window, std::string_view property);
    std::vector<long> cardinal_property(WindowId window, std::string_view property);

    Picture capture_screen();
    Picture capture(const Rect& area); // clipped to the screen
    // What the player sees of the window: its rectangle on the screen, overlapping windows included.
    Picture capture_window(WindowId window);
    Observation<Picture> wait_for_screen(const std::function<bool(const Picture&)>& condition,
                                         std::chrono::milliseconds timeout);

    void move_pointer(Point to);
    Point pointer_position();
    void press(MouseButton button);
    void release(MouseButton button);
    void click(Point at, MouseButton button = MouseButton::left,
               std::chrono::milliseconds hold = std::chrono::milliseconds(40));
    void double_click(Point at, MouseButton button = MouseButton::left);
    // Presses and releases the key named like an X keysym: "Return", "Escape", "space", "a".
    void press_key(std::string_view keysym_name);
    void key_down(std::string_view keysym_name);
    void key_up(std::string_view keysym_name);

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    unsigned keycode(std::string_view keysym_name);

    _XDisplay* display_ = nullptr;
};

} // namespace e2e
