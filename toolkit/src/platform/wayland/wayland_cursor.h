#pragma once

#include <cstdint>

struct wl_buffer;
struct wl_cursor_theme;
struct wl_pointer;
struct wl_surface;

namespace toolkit::wayland {

class Display;

// The desktop's arrow over the toolkit's windows: of the theme the desktop names (XCURSOR_THEME,
// XCURSOR_SIZE) only that one cursor is loaded, a single small buffer instead of every cursor of the
// theme; without an installed theme, wayland-cursor's built-in one.
class ArrowCursor {
public:
    explicit ArrowCursor(Display& display) : display_(display) {}
    ~ArrowCursor();
    ArrowCursor(const ArrowCursor&) = delete;
    ArrowCursor& operator=(const ArrowCursor&) = delete;

    // The compositor shows no pointer over a surface that names none: called on each pointer enter,
    // for a surface of that many pixels per logical unit.
    void Show(wl_pointer* pointer, std::uint32_t serial, int scale);

private:
    struct Image {
        wl_buffer* buffer = nullptr;
        int width = 0;
        int height = 0;
        int hotspotX = 0;
        int hotspotY = 0;
        int bufferScale = 1;
        // What owns the buffer: the program when it came from the theme file, else the built-in theme.
        bool ownBuffer = false;
        wl_cursor_theme* builtIn = nullptr;
    };

    Image LoadFromTheme(int size);
    Image LoadBuiltIn(int size);
    static void Release(Image& image);

    Display& display_;
    wl_surface* surface_ = nullptr;
    Image image_{};
    int scale_ = 0;
};

} // namespace toolkit::wayland
