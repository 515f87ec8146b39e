/*
 * Observes and drives an X display for tests over a single Xlib connection. Windows, properties
 * and pixels are queried afresh on each call, and the waits repeat such queries or look for events
 * until a deadline. Input goes in through XTest, while wishes about windows go to the window
 * manager as messages to the root. Map counting and request watching share one event queue, which
 * HandleQueuedEvents empties. The methods that choose root events replace each other's choice,
 * because XSelectInput sets this client's whole mask for a window.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <thread>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Windows vanish while the tests look at them; Xlib's default handler would end the test process.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value. A failed query still shows in the return value of the call that
    // made it, which is what the methods below check.
    return 0;
}

struct XFreeDeleter {
    void operator()(void* p) const {
        if (p != nullptr)
            XFree(p);
    }
};

// Gives the text only if it is stored as UTF8_STRING in 8-bit units; a missing property, another
// type or a vanished window gives nullopt.
std::optional<std::string> Utf8Property(Display* display, Window window, const char* name) {
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 16384 bytes are read.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, utf8, &type, &format, &items, &after,
                           &data) != Success)
        return std::nullopt;
    // Owned before the checks below, so that the early return frees it as well.
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    // The call also succeeds for a property that does not exist, then with type None, so its
    // success alone is not enough.
    if (type != utf8 || format != 8 || data == nullptr)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), items);
}

// Gives up to 1024 items of a 32-bit property, or an empty vector when the property is missing,
// has another type or format, or the window has gone. AnyPropertyType accepts whatever type is
// stored.
std::vector<long> LongProperty(Display* display, Window window, std::string_view property, Atom type) {
    const Atom name = XInternAtom(display, std::string(property).c_str(), False);
    Atom actual_type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actual_type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr && (actual_type == type || type == AnyPropertyType) && format == 32) {
        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so reading
        // them as 32-bit integers would go wrong there.
        const auto* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

// Expects exactly one window; an empty property or a list gives nullopt.
std::optional<Window> WindowProperty(Display* display, Window window, const char* name) {
    const auto values = LongProperty(display, window, name, XA_WINDOW);
    if (values.size() != 1)
        return std::nullopt;
    return static_cast<Window>(values.front());
}

std::optional<std::string> WmName(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return std::nullopt;
    std::unique_ptr<char, XFreeDeleter> owned(name);
    return std::string(name);
}

// For the mask 0xff00 this is 8. A zero mask is handled apart because countr_zero would give the
// full width of the type, which is no valid shift.
int ShiftOf(unsigned long mask) {
    return mask == 0 ? 0 : std::countr_zero(mask);
}

// Stretches a channel of any width to 0..255. With the 6-bit mask 0x7e0 the shift is 5 and the
// maximum 63, so a raw value of 63 becomes 255 and 32 becomes 32 * 255 / 63 = 129.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> ShiftOf(mask);
    const unsigned long max = mask >> ShiftOf(mask);
    return static_cast<std::uint8_t>(value * 255 / max);
}

} // namespace

XClient::XClient(const std::string& display_name) {
    // The handler belongs to the whole process, not to this connection, so it covers other Xlib
    // connections as well.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(display_name.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(display_);
        throw std::runtime_error("X display " + display_name + " has no XTest extension");
    }
}

XClient::~XClient() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

// Asked of the server: a RandR change resizes the screen after the connection was opened.
Size XClient::ScreenSize() const {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border, &depth))
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

// Prefers the UTF-8 name and falls back to WM_NAME only when that property is unusable. A
// _NET_WM_NAME that is present but empty is returned as it is.
std::string XClient::WindowTitle(WindowId window) {
    if (auto name = Utf8Property(display_, window, "_NET_WM_NAME"))
        return *name;
    return WmName(display_, window).value_or("");
}

XClient::WindowClass XClient::ClassOf(WindowId window) {
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display_, window, &hint) == 0)
        return {};
    // Xlib allocates the two strings separately, so each needs its own XFree; a null one becomes
    // an empty string.
    std::unique_ptr<char, XFreeDeleter> name(hint.res_name);
    std::unique_ptr<char, XFreeDeleter> class_name(hint.res_class);
    return {name ? name.get() : "", class_name ? class_name.get() : ""};
}

std::optional<std::string> XClient::WindowManagerName() {
    // A window manager that manages the screen names a window of its own on the root, and the same
    // window on itself, so a property left behind by one that has gone does not count.
    const auto check = WindowProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    // If the named window has gone, the second lookup gives nullopt, which differs from `check`
    // too.
    if (!check || WindowProperty(display_, *check, "_NET_SUPPORTING_WM_CHECK") != check)
        return std::nullopt;
    // A manager without a UTF-8 name gives an empty string, so callers can still tell it from no
    // manager at all.
    return Utf8Property(display_, *check, "_NET_WM_NAME").value_or("");
}

// Looks at the root's children and, below those not taken, at their children, but no deeper. That
// finds a program's window both directly on the root and inside a window manager's frame. A window
// that is taken is not searched further, so titled windows inside it are not listed.
std::vector<XClient::TitledWindow> XClient::TitledWindows(Mapped mapped) {
    std::vector<TitledWindow> result;
    // The window manager's own window that names it is no window of a program.
    const auto manager = WindowProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(display_), 0}};
    while (!pending.empty()) {
        const auto [parent, depth] = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent_of_parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // The window may have gone since it was put on the list; the others are still worth a
        // look.
        if (XQueryTree(display_, parent, &root, &parent_of_parent, &children, &count) == 0)
            continue;
        std::unique_ptr<Window, XFreeDeleter> owned(children);
        for (unsigned i = 0; i < count; ++i) {
            const Window child = children[i];
            if (child == manager)
                continue;
            std::string title = WindowTitle(child);
            // i3 names the frames it puts around windows ("[i3 con] container around …") but makes them
            // override-redirect, as no program's window is.
            XWindowAttributes attributes{};
            const bool frame =
                XGetWindowAttributes(display_, child, &attributes) && attributes.override_redirect;
            // A titled window that fails the mapped test is not taken, but its children are still
            // searched.
            if (!title.empty() && !frame && (mapped == Mapped::any || Viewable(child)))
                result.push_back({child, std::move(title)});
            else if (depth < 1)
                pending.push_back({child, depth + 1});
        }
    }
    return result;
}

std::vector<WindowId> XClient::WindowsTitled(std::string_view title, Mapped mapped) {
    std::vector<WindowId> result;
    for (const auto& w : TitledWindows(mapped))
        if (w.title == title)
            result.push_back(w.window);
    return result;
}

std::optional<WindowId> XClient::WaitForWindow(std::string_view title, std::chrono::milliseconds timeout) {
    // With no known windows, any window of that title will do.
    return WaitForNewWindow(title, {}, timeout);
}

std::optional<WindowId> XClient::WaitForNewWindow(std::string_view title, const std::vector<WindowId>& known,
                                                  std::chrono::milliseconds timeout) {
    // `known` holds the windows to pass over, so a second window with the same title can be told
    // from the first. On a timeout the last look gave nullopt, which is then the result.
    auto seen = PollUntil(
        [&]() -> std::optional<WindowId> {
            for (const WindowId w : WindowsTitled(title))
                if (std::find(known.begin(), known.end(), w) == known.end())
                    return w;
            return std::nullopt;
        },
        [](const std::optional<WindowId>& w) { return w.has_value(); }, timeout);
    return seen.last;
}

// Gone means no longer viewable: an unmapped window, or one whose frame was unmapped, counts just
// like a destroyed one.
bool XClient::WaitUntilGone(WindowId window, std::chrono::milliseconds timeout) {
    return PollUntil([&] { return Viewable(window); }, [](bool viewable) { return !viewable; }, timeout)
        .satisfied;
}

// True for an unmapped window too, unlike Viewable.
bool XClient::Exists(WindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

bool XClient::Viewable(WindowId window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return false;
    // The server reports IsViewable only if all ancestors are mapped as well, so a mapped window
    // in an unmapped frame does not count.
    return attributes.map_state == IsViewable;
}

std::optional<Rect> XClient::WindowRect(WindowId window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position among the attributes is relative to the parent, which may be a frame, so the
    // window's inner corner is translated to root coordinates instead.
    if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

// Climbs from the window to its ancestor directly below the root. For a window in a frame on the
// root, the first round moves to the frame and the second returns the frame's rectangle; a window
// without a frame gives its own.
std::optional<Rect> XClient::FramedRect(WindowId window) {
    Window current = window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, current, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        std::unique_ptr<Window, XFreeDeleter> owned(children);
        // The parent is 0 only when the root itself was passed in.
        if (parent == root || parent == 0)
            return WindowRect(current);
        current = parent;
    }
}

// Window 0 stands for the root, as in the other property readers. An atom whose name cannot be
// fetched is left out, so the result can be shorter than the property.
std::vector<std::string> XClient::AtomProperty(WindowId window, std::string_view property) {
    std::vector<std::string> names;
    for (const long atom :
         LongProperty(display_, window ? window : DefaultRootWindow(display_), property, XA_ATOM)) {
        char* name = XGetAtomName(display_, static_cast<Atom>(atom));
        if (name != nullptr) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

// Makes this client take the place of a window manager: other clients' maps of top-level windows
// are held back and arrive as MapRequest events. The server grants this to one client at a time,
// so no window manager may be running on the display.
void XClient::RedirectMaps() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
}

std::optional<XClient::AskedMap> XClient::WaitForMapRequest(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XEvent event{};
    // This check does not block and leaves events of other types in the queue. It comes before the
    // deadline test, so even a zero timeout looks once.
    while (!XCheckTypedEvent(display_, MapRequest, &event)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    // The state is read while the window is still unmapped, so it is what the program asked for
    // beforehand. The map is then carried out here, since the server left it to this client.
    AskedMap request{event.xmaprequest.window, AtomProperty(event.xmaprequest.window, "_NET_WM_STATE")};
    XMapWindow(display_, event.xmaprequest.window);
    XSync(display_, False);
    return request;
}

// Maps a small window and waits until the window manager lists it in _NET_CLIENT_LIST, which shows
// that it handles new windows and not merely that it has named itself.
bool XClient::ManagesANewWindow(std::chrono::milliseconds timeout) {
    const Window root = DefaultRootWindow(display_);
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(display_, probe, "harness probe");
    XMapWindow(display_, probe);
    XFlush(display_);
    const auto listed = PollUntil(
        [&] {
            const auto clients = LongProperty(display_, root, "_NET_CLIENT_LIST", XA_WINDOW);
            return std::find(clients.begin(), clients.end(), static_cast<long>(probe)) != clients.end();
        },
        [](bool found) { return found; }, timeout, 10ms);
    // Removed whether it was listed or not, so that repeated calls leave no probes behind.
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return listed.satisfied;
}

void XClient::CountMapsOf(pid_t pid) {
    // Once the sync returns, the server has the new mask, so a program started after this call
    // cannot map a window unnoticed.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    // A map still queued counts for the program named now: its window may have come up before that.
    mapsOf_ = pid;
    mapsCounted_ = 0;
}

int XClient::MapsCounted() {
    HandleQueuedEvents();
    return mapsCounted_;
}

// Returns at once if a map has been counted already, even when the deadline has passed.
bool XClient::WaitForMap(std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // The queue has to be emptied before poll: events that Xlib has already read from the
        // connection would not wake it.
        HandleQueuedEvents();
        if (mapsCounted_ > 0)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so less than one counts as none.
        if (left <= 0ms)
            return false;
        pollfd connection{XConnectionNumber(display_), POLLIN, 0};
        // Sleeps until the server sends something, but at most 100 ms at a time: with 250 ms left
        // and a silent server the rounds take 100, 100 and 50 ms.
        poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
}

// Chooses the same root events as CountMapsOf, so both can be in use together. Requests collected
// earlier are dropped.
void XClient::WatchWindowManagerRequests() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    watchingRequests_ = true;
    requests_.clear();
}

std::vector<XClient::WindowManagerRequest> XClient::WindowManagerRequests() {
    // Brings in every event the server sent before it answered, so a message it has already passed
    // on is not missed.
    XSync(display_, False);
    HandleQueuedEvents();
    return requests_;
}

// Empties the queue without waiting, sorting events into recorded requests and counted maps.
// Everything else is discarded, including a MapRequest that WaitForMapRequest would have looked
// for.
void XClient::HandleQueuedEvents() {
    const Window root = DefaultRootWindow(display_);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && watchingRequests_ && event.xclient.format == 32) {
            WindowManagerRequest request{event.xclient.window, "", {}};
            // If the atom's name cannot be fetched, the request is still recorded, with an empty
            // message.
            if (char* name = XGetAtomName(display_, event.xclient.message_type)) {
                request.message = name;
                XFree(name);
            }
            for (std::size_t i = 0; i < request.data.size(); ++i)
                request.data[i] = event.xclient.data.l[i];
            requests_.push_back(std::move(request));
            continue;
        }
        // A process id of 0 or less means that no maps are being counted.
        if (event.type != MapNotify || event.xmap.event != root || mapsOf_ <= 0)
            continue;
        // The process id is read now, not when the window was mapped, so a window that has gone
        // since or never named its process is not counted. A window mapped twice counts twice.
        const auto pid = CardinalProperty(event.xmap.window, "_NET_WM_PID");
        if (pid.size() == 1 && pid.front() == mapsOf_)
            ++mapsCounted_;
    }
}

std::vector<long> XClient::CardinalProperty(WindowId window, std::string_view property) {
    return LongProperty(display_, window ? window : DefaultRootWindow(display_), property, XA_CARDINAL);
}

std::vector<WindowId> XClient::WindowListProperty(WindowId window, std::string_view property) {
    const auto values =
        LongProperty(display_, window ? window : DefaultRootWindow(display_), property, XA_WINDOW);
    // The iterators do not convert to window ids, so these braces copy the range and do not make a
    // list of two elements.
    return {values.begin(), values.end()};
}

// Takes any property type, but only 32-bit items; text, stored in 8-bit units, gives an empty
// vector.
std::vector<long> XClient::NumbersProperty(WindowId window, std::string_view property) {
    return LongProperty(display_, window ? window : DefaultRootWindow(display_), property, AnyPropertyType);
}

WindowId XClient::KeyboardFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The server answers None or PointerRoot when no particular window has the focus; both come
    // out as 0.
    return focus == PointerRoot ? 0 : focus;
}

void XClient::RequestClose(WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or taskbar
    // The message names the window but goes to the root, with the masks a window manager listens
    // for there. Without a window manager, nothing acts on it.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    Sync();
}

// Has the server remove the window without asking its program or the window manager, unlike
// RequestClose.
void XClient::DestroyWindow(WindowId window) {
    XDestroyWindow(display_, window);
    Sync();
}

void XClient::SetResources(std::string_view resources) {
    // Replaces all resources at once. Xlib reads this property when a connection is opened, so it
    // should be set before the program concerned starts.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    Sync();
}

void XClient::RequestActivate(WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Here the source comes first and the time second, the reverse of _NET_CLOSE_WINDOW.
    event.xclient.data.l[0] = 2; // from a pager or taskbar
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    Sync();
}

void XClient::RequestState(WindowId window, std::string_view state, bool set) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // 1 adds the state and 0 removes it. Field 2 could name a second state and stays zero from the
    // initialization.
    event.xclient.data.l[0] = set ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, std::string(state).c_str(), False));
    event.xclient.data.l[3] = 2; // from a pager or taskbar
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    Sync();
}

void XClient::RequestIconify(WindowId window) {
    // This too is only a request to the window manager, which Xlib sends to the root.
    XIconifyWindow(display_, window, DefaultScreen(display_));
    Sync();
}

Picture XClient::CaptureScreen() {
    const Size s = ScreenSize();
    return Capture({0, 0, s.width, s.height});
}

Picture XClient::Capture(const Rect& area) {
    const Size s = ScreenSize();
    // XGetImage fails for an area reaching beyond the root. On a 320x240 screen, {300, 230, 40,
    // 40} becomes {300, 230, 20, 10}. Pixel (0, 0) of the picture is the corner of the clipped
    // area, which matters when the area began left of or above the screen.
    const Rect clipped = area.Intersection({0, 0, s.width, s.height});
    if (clipped.Empty())
        return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), clipped.x, clipped.y,
                              static_cast<unsigned>(clipped.width), static_cast<unsigned>(clipped.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    Picture picture(clipped.width, clipped.height);
    // In this layout the bytes can be read directly, which spares a call of XGetPixel for each
    // pixel; other layouts take the general path.
    const bool common_layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                               image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                               image->blue_mask == 0xff;
    for (int y = 0; y < clipped.height; ++y) {
        // Rows are stepped by bytes_per_line because they may be padded beyond their pixels.
        const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                          static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < clipped.width; ++x) {
            if (common_layout) {
                const unsigned char* p = row + 4 * x;
                // The lowest byte comes first: 0x112233 is stored as 33 22 11, so red is at index
                // 2.
                picture.Set(x, y, {p[2], p[1], p[0]});
            } else {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.Set(x, y,
                            {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                             Channel(pixel, image->blue_mask)});
            }
        }
    }
    XDestroyImage(image);
    return picture;
}

Picture XClient::CaptureWindow(WindowId window) {
    const auto rect = WindowRect(window);
    if (!rect)
        throw std::runtime_error("window " + std::to_string(window) + " no longer exists");
    // Taken from the screen, so other windows lying over this one show up, and parts beyond the
    // screen's edge are cut off.
    return Capture(*rect);
}

Observation<Picture> XClient::WaitForScreen(const std::function<bool(const Picture&)>& condition,
                                            std::chrono::milliseconds timeout) {
    return PollUntil([this] { return CaptureScreen(); }, condition, timeout, 30ms);
}

void XClient::MovePointer(Point to) {
    // XTest input takes the path of a real device's, so grabs and the window manager see it, and
    // programs do not find it marked as sent by a client.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), to.x, to.y, CurrentTime);
    Sync();
}

// Grabbing the pointer for the root and letting go again makes the server send leave and enter
// events, so the window below the pointer gets a fresh enter without any motion.
void XClient::RenewPointerFocus() {
    XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                 CurrentTime);
    Sync();
    XUngrabPointer(display_, CurrentTime);
    Sync();
}

Point XClient::PointerPosition() {
    Window root = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y, &mask);
    return {root_x, root_y};
}

void XClient::Press(MouseButton button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void XClient::Release(MouseButton button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void XClient::Click(Point at, MouseButton button, std::chrono::milliseconds hold) {
    MovePointer(at);
    // Gives the program a moment to take in the motion before the press.
    std::this_thread::sleep_for(10ms);
    Press(button);
    std::this_thread::sleep_for(hold);
    Release(button);
}

void XClient::DoubleClick(Point at, MouseButton button) {
    // The presses lie about 70 ms apart: 20 held, 40 between the clicks and 10 after the second
    // motion. The motion goes to the same point, so the pointer stays put.
    Click(at, button, 20ms);
    std::this_thread::sleep_for(40ms);
    Click(at, button, 20ms);
}

// Finds the key but not the modifiers it needs: on a usual layout "a" and "A" give the same key,
// so a capital needs Shift held down separately.
unsigned XClient::Keycode(std::string_view keysym_name) {
    const std::string name(keysym_name);
    const KeySym keysym = XStringToKeysym(name.c_str());
    if (keysym == NoSymbol)
        throw std::invalid_argument("unknown keysym \"" + name + "\"");
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // Valid keycodes start at 8, so 0 can only mean that the current layout lacks the keysym.
    if (code == 0)
        throw std::invalid_argument("no key produces keysym \"" + name + "\"");
    return code;
}

// The key stays down until KeyUp. An unknown name throws before anything is sent.
void XClient::KeyDown(std::string_view keysym_name) {
    XTestFakeKeyEvent(display_, Keycode(keysym_name), True, CurrentTime);
    Sync();
}

void XClient::KeyUp(std::string_view keysym_name) {
    XTestFakeKeyEvent(display_, Keycode(keysym_name), False, CurrentTime);
    Sync();
}

void XClient::PressKey(std::string_view keysym_name) {
    KeyDown(keysym_name);
    std::this_thread::sleep_for(30ms);
    KeyUp(keysym_name);
}

void XClient::Sync() {
    // Waits until the server has processed all requests so far. False keeps the queued events,
    // which map counting and the request methods still need.
    XSync(display_, False);
}

} // namespace harness
