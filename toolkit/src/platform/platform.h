#pragma once

#include "paint/icon.h"
#include "paint/pixel_buffer.h"
#include "platform/monitors.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace toolkit {

// Everything that differs between desktops is asked of one Platform, made once when the application
// starts (OpenPlatform). Coordinates here are the window system's own (desktop coordinates, see
// DesktopMonitors); the toolkit converts to the forms' screen coordinates itself.

class NativeWindow;

enum class WindowPlacement {
    AtBounds,
    // Lies over the whole monitor given as the bounds, above the desktop's panels.
    CoversMonitor,
    Maximized,
    Minimized,
};

// What a form needs of its native window; nothing in it names a desktop.
struct NativeWindowDescription {
    std::string title;
    TRect bounds;
    WindowPlacement placement = WindowPlacement::AtBounds;
    bool borderless = false;
    bool resizable = false;
    // A dialog stays above its owner (none: a dialog of no window), has a fixed size and offers
    // neither minimising nor maximising.
    bool dialog = false;
    NativeWindow* owner = nullptr;
    std::optional<IconImage> icon;
};

// A native window, made hidden. Its picture is memory the toolkit paints into and then presents.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Raises the window and asks for the keyboard focus.
    virtual void Activate() = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual TRect Bounds() const = 0;
    // For a window that covers its monitor: lays it over the monitor's new bounds, and asks the window
    // manager again for the full-screen state, which a tiling one may drop when another window takes
    // the focus.
    virtual void CoverMonitor(const TRect& monitor) = 0;
    virtual void AskToCoverMonitorAgain() = 0;
    // Whether the window system itself keeps a window that covers its monitor over it when the
    // monitor changes (a full-screen state it manages); otherwise the toolkit follows the monitor.
    virtual bool KeepsCoveringItsMonitor() const = 0;

    // The picture at the window's present size, in buffer pixels (the window's size times
    // BufferScale()). Throws EDisplayError when the window cannot be painted. What was painted stays
    // until it is painted over; the buffer may move when the window's size changes.
    virtual PixelBuffer Picture() = 0;
    // The picture, about to be painted over in these areas only (in buffer pixels): a window that
    // keeps parts of its picture apart gets those parts ready. Nothing outside them may change
    // until they are presented.
    virtual PixelBuffer PictureToPaint(std::span<const TRect> /*areas*/) { return Picture(); }
    // Puts the painted rectangles of the picture on the screen.
    virtual void Present(std::span<const TRect> rects) = 0;
    // Whether presenting one rectangle at a time costs little, so that each can be shown as soon as
    // it is painted; otherwise a pass presents all of its rectangles at once.
    virtual bool PresentsEachRectangle() const = 0;
    // Buffer pixels per window pixel. Forms paint in window pixels, and FormWindow does not scale yet:
    // every platform gives 1 for now.
    virtual int BufferScale() const { return 1; }
};

// What the window system tells the toolkit, in the toolkit's own terms.
namespace platform_event {
struct MouseButton {
    TMouseButton button = TMouseButton::mbLeft;
    bool pressed = true;
    TPoint at;
    TShiftState shift; // ssDouble for the second press of a double click
};
struct MouseMove {
    TPoint at;
    TShiftState shift;
};
struct MouseLeave {};
struct KeyDown {
    TVirtualKey key = TVirtualKey::vkOther;
};
struct CloseRequest {};
struct Moved {
    TPoint topLeft;
};
struct Resized {
    int width = 0;
    int height = 0;
};
struct Focus {
    bool gained = true;
};
struct Exposed {};
// The desktop's monitors are not what they were; of no window.
struct MonitorsChanged {};
// The session asks the program to end; of no window.
struct Quit {};
// Posted with Platform::PostNotice; of no window.
struct Notice {
    std::uint32_t receiver = 0;
    int code = 0;
};
} // namespace platform_event

struct PlatformEvent {
    using What =
        std::variant<platform_event::MouseButton, platform_event::MouseMove, platform_event::MouseLeave,
                     platform_event::KeyDown, platform_event::CloseRequest, platform_event::Moved,
                     platform_event::Resized, platform_event::Focus, platform_event::Exposed,
                     platform_event::MonitorsChanged, platform_event::Quit, platform_event::Notice>;
    NativeWindow* window = nullptr;
    What what;

    // Input is what a modal box keeps from the other windows.
    bool IsInput() const {
        return std::holds_alternative<platform_event::MouseButton>(what) ||
               std::holds_alternative<platform_event::MouseMove>(what) ||
               std::holds_alternative<platform_event::KeyDown>(what);
    }
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual std::unique_ptr<NativeWindow> OpenWindow(const NativeWindowDescription& description) = 0;
    virtual DesktopMonitors Monitors() const = 0;
    // The desktop's logical resolution in pixels per inch, or 0 when it reports none.
    virtual int LogicalResolution() const = 0;

    // The next event, waiting for at most `timeout` (none: until one comes; zero: only what is there).
    // Empty when the time ran out or the wait was woken with nothing to hand on. Never returns events
    // of a window that is gone. A wait that ran out ends at its time, not at a whole millisecond
    // after it: the timers' ticks are as even as the wait.
    virtual std::optional<PlatformEvent> WaitEvent(std::optional<std::chrono::nanoseconds> timeout) = 0;
    // Safe from any thread: the waiting thread wakes with nothing, with the notice, or with a Quit (the
    // session asks the program to end: a signal).
    virtual void Wake() = 0;
    virtual bool PostNotice(std::uint32_t receiver, int code) = 0;
    virtual void PostQuit() = 0;
};

// The platform of the desktop the environment offers (X11, Wayland, or headless when SDL_VIDEODRIVER
// asks for SDL's dummy or offscreen driver). Throws EDisplayError when there is none to reach.
std::unique_ptr<Platform> OpenPlatform(const std::string& programName);

// The name the window system shows for the program (the taskbar's entry); may come before the platform.
void NameTheProgram(const std::string& name);

} // namespace toolkit
