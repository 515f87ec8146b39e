#pragma once

#include "geometry.h"
#include "picture.h"
#include "polling.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct _XDisplay; // Xlib's Display; Xlib's macros (None, Bool, Status) stay out of the tests

namespace harness {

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

    Size ScreenSize() const;

    struct TitledWindow {
        WindowId window = 0;
        std::string title;
    };
    // Top-level windows with a title (WM_NAME or _NET_WM_NAME): children of the root, and their
    // children for reparenting window managers; not the window manager's own check window.
    enum class Mapped { viewable_only, any };
    std::vector<TitledWindow> TitledWindows(Mapped mapped = Mapped::viewable_only);
    std::vector<WindowId> WindowsTitled(std::string_view title, Mapped mapped = Mapped::viewable_only);
    int WindowCount(std::string_view title) { return static_cast<int>(WindowsTitled(title).size()); }
    std::optional<WindowId> WaitForWindow(std::string_view title, std::chrono::milliseconds timeout);
    // Waits until a viewable window titled `title` exists that is not in `known`.
    std::optional<WindowId> WaitForNewWindow(std::string_view title, const std::vector<WindowId>& known,
                                             std::chrono::milliseconds timeout);
    bool WaitUntilGone(WindowId window, std::chrono::milliseconds timeout);

    std::string WindowTitle(WindowId window);
    struct WindowClass {
        std::string instance;   // WM_CLASS, first part
        std::string class_name; // WM_CLASS, second part
    };
    // Empty parts when the window has no WM_CLASS.
    WindowClass ClassOf(WindowId window);
    // The name of the EWMH window manager that manages the screen (_NET_SUPPORTING_WM_CHECK, both
    // ways); nullopt while there is none.
    std::optional<std::string> WindowManagerName();
    // Maps a small window of its own and waits until the window manager lists it among the windows it
    // manages (_NET_CLIENT_LIST); the window goes again either way.
    bool ManagesANewWindow(std::chrono::milliseconds timeout);
    bool Exists(WindowId window);
    bool Viewable(WindowId window);
    // In root (screen) coordinates; nullopt when the window no longer exists.
    std::optional<Rect> WindowRect(WindowId window);
    // The window with the frame its window manager put around it: its ancestor that is a child of the
    // root (the window itself where none reparented it); nullopt when it no longer exists.
    std::optional<Rect> FramedRect(WindowId window);
    // A property of a window (the root window when `window` is 0) holding atoms, by their names, or
    // 32-bit numbers; empty when it is not set.
    std::vector<std::string> AtomProperty(WindowId window, std::string_view property);
    // Takes the root's map requests, as a window manager does (none may run): each window's map
    // waits until WaitForMapRequest grants it.
    void RedirectMaps();
    struct AskedMap {
        WindowId window = 0;
        std::vector<std::string> state; // its _NET_WM_STATE when it asked to be mapped
    };
    // The next window that asks to be mapped, read before it is mapped, then mapped; nullopt when
    // none asks within the timeout.
    std::optional<AskedMap> WaitForMapRequest(std::chrono::milliseconds timeout);
    std::vector<long> CardinalProperty(WindowId window, std::string_view property);
    std::vector<WindowId> WindowListProperty(WindowId window, std::string_view property);
    // The 32-bit items of a property of any type (WM_NORMAL_HINTS, _MOTIF_WM_HINTS).
    std::vector<long> NumbersProperty(WindowId window, std::string_view property);
    // The window that has the keyboard, as the X server sees it; 0 when none has.
    WindowId KeyboardFocus();
    // Replaces the X resources of the screen (the root's RESOURCE_MANAGER, as xrdb sets them), e.g.
    // "Xft.dpi: 192\n" for a desktop scaled to twice its size.
    void SetResources(std::string_view resources);
    // Asks the window manager to close the window, as a taskbar's close does (_NET_CLOSE_WINDOW).
    void RequestClose(WindowId window);
    // Asks the window manager to show the window and give it the keyboard, as a taskbar's entry does
    // (_NET_ACTIVE_WINDOW from a pager).
    void RequestActivate(WindowId window);
    // Asks the window manager to set or drop a state of the window (_NET_WM_STATE), as a pager does.
    void RequestState(WindowId window, std::string_view state, bool set);
    // Destroys another client's window, as any X client may: that client's next request on it fails.
    void DestroyWindow(WindowId window);
    // Asks the window manager to minimise the window, as its frame's minimise button does (ICCCM's
    // WM_CHANGE_STATE to IconicState).
    void RequestIconify(WindowId window);

    // From now on counts the map events of the top-level windows whose _NET_WM_PID is `pid`. Called
    // with 0 before a program starts, it listens without counting, so that no map slips by unheard.
    // A request a program sent the window manager: a client message to the root about `window`.
    struct WindowManagerRequest {
        WindowId window = 0;
        std::string message; // its type: "_NET_ACTIVE_WINDOW", "_NET_WM_STATE", ...
        std::array<long, 5> data{};
    };
    // From now on keeps the requests programs send the window manager, as a window manager sees them.
    void WatchWindowManagerRequests();
    // Every request kept since the watch began.
    std::vector<WindowManagerRequest> WindowManagerRequests();

    void CountMapsOf(pid_t pid);
    int MapsCounted();
    // False when the deadline passes before a map is counted.
    bool WaitForMap(std::chrono::steady_clock::time_point deadline);

    Picture CaptureScreen();
    Picture Capture(const Rect& area); // clipped to the screen
    // What the player sees of the window: its rectangle on the screen, overlapping windows included.
    Picture CaptureWindow(WindowId window);
    Observation<Picture> WaitForScreen(const std::function<bool(const Picture&)>& condition,
                                       std::chrono::milliseconds timeout);

    void MovePointer(Point to);
    Point PointerPosition();
    // Takes the pointer for a moment and gives it back: the window under it gets a fresh enter
    // event, as when the player moves the mouse into it. A window mapped under a pointer that has
    // not moved since (Weston's output window) otherwise never learns that the pointer is inside.
    void RenewPointerFocus();
    void Press(MouseButton button);
    void Release(MouseButton button);
    void Click(Point at, MouseButton button = MouseButton::left,
               std::chrono::milliseconds hold = std::chrono::milliseconds(40));
    void DoubleClick(Point at, MouseButton button = MouseButton::left);
    // Presses and releases the key named like an X keysym: "Return", "Escape", "space", "a".
    void PressKey(std::string_view keysym_name);
    void KeyDown(std::string_view keysym_name);
    void KeyUp(std::string_view keysym_name);

    // Waits until the server has handled every request sent so far.
    void Sync();

private:
    unsigned Keycode(std::string_view keysym_name);
    void HandleQueuedEvents();

    _XDisplay* display_ = nullptr;
    pid_t mapsOf_ = 0;
    int mapsCounted_ = 0;
    bool watchingRequests_ = false;
    std::vector<WindowManagerRequest> requests_;
};

} // namespace harness
