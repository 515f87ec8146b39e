#pragma once

#include <cstdint>

namespace toolkit::wayland {

// What the compositor tells a window, in the window's buffer pixels (surface coordinates times the
// window's scale), queued for the program's loop to take.
struct WindowEvent {
    enum class Kind {
        PointerMoved,
        ButtonPressed,
        ButtonReleased,
        PointerLeft,
        KeyPressed,
        CloseRequested,
        Resized, // the picture has a new size in pixels: width, height; paint all of it
    };
    enum class Key { Return, Escape, Space, Other };
    enum class Button { Left, Right, Middle, Extra1, Extra2 };
    // Held at the time of the event.
    enum Held : std::uint32_t {
        kShift = 1u << 0,
        kControl = 1u << 1,
        kAlt = 1u << 2,
        kLeftButton = 1u << 3,
        kRightButton = 1u << 4,
        kMiddleButton = 1u << 5,
    };

    Kind kind = Kind::PointerMoved;
    std::uint32_t window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Button button = Button::Left;
    bool doubleClick = false;
    Key key = Key::Other;
    std::uint32_t held = 0;
};

} // namespace toolkit::wayland
