#pragma once

#include "platform/wayland/wayland_cursor.h"
#include "platform/wayland/wayland_events.h"
#include "platform/wayland/wayland_keymap.h"

#include <cstdint>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace toolkit::wayland {

class Display;

// The seat's pointer and keyboard, turned into events of the window they are on.
class Seat {
public:
    Seat(Display& display, wl_seat* seat);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    wl_seat* Native() const { return seat_; }
    // The serial of the latest press or key, which a request made for the user must name.
    std::uint32_t LastInputSerial() const { return lastSerial_; }
    wl_surface* KeyboardFocus() const { return keyboardFocus_; }
    // A window going away is no longer under the pointer or the keyboard.
    void Forget(wl_surface* surface);

    void Capabilities(std::uint32_t capabilities);
    void PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(double x, double y);
    void PointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button, bool pressed);
    void Keymap(std::uint32_t format, int fd, std::uint32_t size);
    void KeyboardEnter(wl_surface* surface);
    void KeyboardLeave(wl_surface* surface);
    void Key(std::uint32_t serial, std::uint32_t key, bool pressed);
    void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

private:
    WindowEvent PointerEvent(WindowEvent::Kind kind) const;

    Display& display_;
    wl_seat* seat_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    ArrowCursor arrow_;
    CompositorKeymap keymap_;
    wl_surface* pointerFocus_ = nullptr;
    wl_surface* keyboardFocus_ = nullptr;
    double pointerX_ = 0;
    double pointerY_ = 0;
    std::uint32_t held_ = 0;
    std::uint32_t lastSerial_ = 0;
    struct Press {
        std::uint32_t window = 0;
        std::uint32_t button = 0;
        std::uint32_t time = 0;
        int x = 0;
        int y = 0;
    };
    Press lastPress_{};
};

} // namespace toolkit::wayland
