/*
 * Follows one seat's pointer and keyboard and posts what happens on them to the Display as
 * WindowEvents. The listener tables hand each Wayland callback to the Seat method that handles it,
 * with the Seat itself as user data. Enter and leave keep the focused surfaces, and the other
 * handlers find their window through them; without one, no event is posted. held_ joins the mouse
 * buttons and the keyboard's modifiers in one set of bits, which goes out with pointer and key
 * events alike.
 */
#include "platform/wayland/wayland_seat.h"

#include "platform/wayland/wayland_display.h"
#include "platform/wayland/wayland_toplevel.h"

#include <cmath>
#include <cstdlib>
#include <linux/input-event-codes.h>
#include <optional>
#include <unistd.h>
#include <wayland-client.h>

namespace toolkit::wayland {

namespace {

// As SDL counts the presses of a double click.
constexpr std::uint32_t kDoubleClickMilliseconds = 500;
// Applied to x and y separately, in the window's pixels, so the area is a square around the first
// press.
constexpr int kDoubleClickRadius = 32;

// Buttons beyond these five yield nothing, and PointerButton then posts no event for them.
std::optional<WindowEvent::Button> ButtonFrom(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT:
        return WindowEvent::Button::Left;
    case BTN_RIGHT:
        return WindowEvent::Button::Right;
    case BTN_MIDDLE:
        return WindowEvent::Button::Middle;
    case BTN_SIDE:
        return WindowEvent::Button::Extra1;
    case BTN_EXTRA:
        return WindowEvent::Button::Extra2;
    default:
        return std::nullopt;
    }
}

// Zero for other buttons makes both setting and clearing in PointerButton leave held_ as it is.
std::uint32_t HeldFlagOf(std::uint32_t button) {
    switch (button) {
    case BTN_LEFT:
        return WindowEvent::kLeftButton;
    case BTN_RIGHT:
        return WindowEvent::kRightButton;
    case BTN_MIDDLE:
        return WindowEvent::kMiddleButton;
    default:
        return 0;
    }
}

Seat& SeatOf(void* data) {
    return *static_cast<Seat*>(data);
}

// libwayland aborts on an event whose listener entry is null, so events of the bound version that
// are not used, such as those of the wheel, need empty functions.
const wl_pointer_listener kPointerListener{
    .enter =
        [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
            SeatOf(data).PointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
    .leave = [](void* data, wl_pointer*, std::uint32_t,
                wl_surface* surface) { SeatOf(data).PointerLeave(surface); },
    .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                 wl_fixed_t y) { SeatOf(data).PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y)); },
    .button =
        [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
           std::uint32_t state) {
            SeatOf(data).PointerButton(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    // Of versions not bound.
    .axis_value120 = nullptr,
};

// The time of a key, the keys already down on enter and the repeat settings are ignored; a key
// held down therefore yields one event.
const wl_keyboard_listener kKeyboardListener{
    .keymap = [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                 std::uint32_t size) { SeatOf(data).Keymap(format, fd, size); },
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                wl_array*) { SeatOf(data).KeyboardEnter(surface); },
    .leave = [](void* data, wl_keyboard*, std::uint32_t,
                wl_surface* surface) { SeatOf(data).KeyboardLeave(surface); },
    .key = [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
              std::uint32_t state) { SeatOf(data).Key(serial, key, state == WL_KEYBOARD_KEY_STATE_PRESSED); },
    .modifiers = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                    std::uint32_t locked,
                    std::uint32_t group) { SeatOf(data).Modifiers(depressed, latched, locked, group); },
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

const wl_seat_listener kSeatListener{
    .capabilities = [](void* data, wl_seat*,
                       std::uint32_t capabilities) { SeatOf(data).Capabilities(capabilities); },
    .name = [](void*, wl_seat*, const char*) {},
};

} // namespace

// The listener keeps this address for the life of the proxy, so a Seat must stay where it was
// built.
Seat::Seat(Display& display, wl_seat* seat) : display_(display), seat_(seat), arrow_(display) {
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

Seat::~Seat() {
    // Acts as if the seat had lost both devices, which releases them before the seat they came
    // from.
    Capabilities(0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(seat_)) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
}

// Called with the full set of capabilities each time, so it compares them with the devices in
// hand: a device is fetched when it appears and given up when it vanishes, and an unchanged set
// does nothing.
void Seat::Capabilities(std::uint32_t capabilities) {
    // The release requests of pointer and keyboard exist from version 3 on. Below that only the
    // client's proxy can be destroyed, without telling the compositor.
    const bool release = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(seat_)) >= 3;
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_) {
        release ? wl_pointer_release(pointer_) : wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        // The focus goes with the device; no PointerLeft is posted here.
        pointerFocus_ = nullptr;
    }
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_) {
        release ? wl_keyboard_release(keyboard_) : wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        keyboardFocus_ = nullptr;
    }
}

// Keeps later events from being looked up by a surface that is gone. Nothing is posted to the
// window.
void Seat::Forget(wl_surface* surface) {
    if (pointerFocus_ == surface)
        pointerFocus_ = nullptr;
    if (keyboardFocus_ == surface)
        keyboardFocus_ = nullptr;
}

// Fills in what pointer events share. If the focused surface belongs to no window, the event's
// window keeps its default, and the callers drop events whose window is zero.
WindowEvent Seat::PointerEvent(WindowEvent::Kind kind) const {
    WindowEvent event;
    event.kind = kind;
    event.held = held_;
    if (const Toplevel* window = display_.WindowOf(pointerFocus_)) {
        event.window = window->Id();
        // Surface coordinates become pixels: 10.75 at scale 1.5 is 16.125, so pixel 16. Rounding
        // down rather than towards zero matters during a drag beyond the left edge, where -0.25
        // must become -1 and not the window's first column.
        event.x = static_cast<int>(std::floor(pointerX_ * window->Scale()));
        event.y = static_cast<int>(std::floor(pointerY_ * window->Scale()));
    }
    return event;
}

void Seat::PointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    pointerFocus_ = surface;
    // The protocol wants the serial of this enter for setting the cursor. The scale is rounded up,
    // so 1.5 asks for a cursor at 2.
    if (const Toplevel* window = display_.WindowOf(surface))
        arrow_.Show(pointer_, serial, static_cast<int>(std::ceil(window->Scale())));
    PointerMotion(x, y);
}

void Seat::PointerLeave(wl_surface* surface) {
    if (surface != pointerFocus_)
        return;
    // Built before the focus is cleared, because PointerEvent finds the window through
    // pointerFocus_.
    const WindowEvent event = PointerEvent(WindowEvent::Kind::PointerLeft);
    pointerFocus_ = nullptr;
    if (event.window)
        display_.Post(event);
}

void Seat::PointerMotion(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    const WindowEvent event = PointerEvent(WindowEvent::Kind::PointerMoved);
    if (event.window)
        display_.Post(event);
}

void Seat::PointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button, bool pressed) {
    lastSerial_ = serial;
    // Updated before the event is built and before any early return. A press thus carries its own
    // button in held, a release no longer does, and the bits stay right when no window is
    // concerned.
    if (pressed)
        held_ |= HeldFlagOf(button);
    else
        held_ &= ~HeldFlagOf(button);
    const auto which = ButtonFrom(button);
    if (!which)
        return;
    WindowEvent event =
        PointerEvent(pressed ? WindowEvent::Kind::ButtonPressed : WindowEvent::Kind::ButtonReleased);
    if (!event.window)
        return;
    event.button = *which;
    if (pressed) {
        // The times are unsigned, so the difference survives the clock's wrap: from 0xFFFFFF00 to
        // 0x00000064 is 356 milliseconds, still within the limit. After a double click
        // lastPress_.window is zero, which no event reaching this line has. Presses at 1000, 1300
        // and 1500 are thus single, double, single.
        event.doubleClick = lastPress_.window == event.window && lastPress_.button == button &&
                            time - lastPress_.time <= kDoubleClickMilliseconds &&
                            std::abs(event.x - lastPress_.x) <= kDoubleClickRadius &&
                            std::abs(event.y - lastPress_.y) <= kDoubleClickRadius;
        // A third press after a double click starts the count again.
        lastPress_ = event.doubleClick ? Press{} : Press{event.window, button, time, event.x, event.y};
    }
    display_.Post(event);
}

// The descriptor belongs to the client with every keymap event: keymap_ takes it over, or it is
// closed here so as not to leak.
void Seat::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
        keymap_.Replace(fd, size);
    else
        close(fd);
}

void Seat::KeyboardEnter(wl_surface* surface) {
    keyboardFocus_ = surface;
}

void Seat::KeyboardLeave(wl_surface* surface) {
    if (surface == keyboardFocus_)
        keyboardFocus_ = nullptr;
}

void Seat::Key(std::uint32_t serial, std::uint32_t key, bool pressed) {
    lastSerial_ = serial;
    const Toplevel* window = display_.WindowOf(keyboardFocus_);
    // Releases count only for the serial. The window is checked before the key is looked up, so a
    // key without a window does not cause the keymap to be compiled.
    if (!pressed || !window)
        return;
    const auto which = keymap_.KeyOf(key);
    if (!which)
        return;
    WindowEvent event;
    event.kind = WindowEvent::Kind::KeyPressed;
    event.window = window->Id();
    event.held = held_;
    event.key = *which;
    display_.Post(event);
}

void Seat::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                     std::uint32_t group) {
    constexpr std::uint32_t kModifiers = WindowEvent::kShift | WindowEvent::kControl | WindowEvent::kAlt;
    // Replaces the three modifier bits and keeps the button bits, which PointerButton maintains.
    // With left button and Shift held, letting go of Shift leaves kLeftButton.
    held_ = (held_ & ~kModifiers) | keymap_.Modifiers(depressed, latched, locked, group);
}

} // namespace toolkit::wayland
