/*
 * Implements the tests' view of an X display over a single Xlib connection. Lookups walk the
 * window tree and read properties, captures copy pixels from the root window, and input goes out
 * as XTest events. X errors are ignored by the handler, so each lookup checks the result of its
 * Xlib call and answers with an empty value, false or an exception. The waiting methods repeat
 * these lookups through poll_until(). Every input method ends in sync(), so the server has handled
 * the event before the test goes on.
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
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Windows vanish while the tests look at them; Xlib's default handler would end the test process.
int ignore_x_error(Display*, XErrorEvent*) {
    // Xlib ignores this value. The failed call still reports the error through its own result,
    // which the callers check.
    return 0;
}

// Lets unique_ptr release memory that Xlib allocated, on early returns and exceptions as well.
struct XFreeDeleter {
    void operator()(void* p) const {
        if (p != nullptr)
            XFree(p);
    }
};

std::optional<std::string> utf8_property(Display* display, Window window, const char* name) {
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is given in units of 32 bits, so at most 4096 * 4 = 16384 bytes are read and a
    // longer text is cut off there.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, utf8, &type, &format, &items, &after,
                           &data) != Success)
        return std::nullopt;
    // Takes ownership before the type check, so the data is freed when the check fails too.
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    // A property that is not set comes back with type None and format 0 and ends here, as does one
    // of another type.
    if (type != utf8 || format != 8 || data == nullptr)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), items);
}

std::optional<std::string> wm_name(Display* display, Window window) {
    char* name = nullptr;
    // XFetchName() returns 0 when the window has no WM_NAME.
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return std::nullopt;
    std::unique_ptr<char, XFreeDeleter> owned(name);
    return std::string(name);
}

// The number of zero bits below the mask: 8 for 0xff00. For an empty mask countr_zero() would give
// the full width of the type, and shifting by that is undefined.
int shift_of(unsigned long mask) {
    return mask == 0 ? 0 : std::countr_zero(mask);
}

// Scales a colour channel of any width to 0..255. With the 5-bit mask 0xf800 and pixel 0x8000,
// value is 16 and max is 31, which gives 16 * 255 / 31 = 131.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> shift_of(mask);
    const unsigned long max = mask >> shift_of(mask);
    return static_cast<std::uint8_t>(value * 255 / max);
}

} // namespace

XClient::XClient(const std::string& display_name) {
    // The handler belongs to the whole process, not to this connection, and stays in place after
    // the client is destroyed.
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(display_name.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot open X display " + display_name);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display_, &event_base, &error_base, &major, &minor) == 0) {
        // The destructor does not run when a constructor throws, so the connection has to be
        // closed here.
        XCloseDisplay(display_);
        throw std::runtime_error("X display " + display_name + " has no XTest extension");
    }
}

XClient::~XClient() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

// Xlib answers from the data it received when the connection was opened; no request is sent.
Size XClient::screen_size() const {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// Prefers the UTF-8 title and falls back to WM_NAME. A window without a title and one that has
// vanished both give an empty string.
std::string XClient::window_title(WindowId window) {
    if (auto name = utf8_property(display_, window, "_NET_WM_NAME"))
        return *name;
    return wm_name(display_, window).value_or("");
}

// Searches with a stack, starting at the root with depth 0. The root's children are looked at with
// depth 0 and pushed with depth 1, and their children are looked at but not pushed, so the search
// ends two levels below the root.
std::vector<XClient::TitledWindow> XClient::titled_windows(bool viewable_only) {
    std::vector<TitledWindow> result;
    std::vector<std::pair<Window, int>> pending{{DefaultRootWindow(display_), 0}};
    while (!pending.empty()) {
        const auto [parent, depth] = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent_of_parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // The window may have vanished since it was pushed; it is skipped and the search goes on.
        if (XQueryTree(display_, parent, &root, &parent_of_parent, &children, &count) == 0)
            continue;
        std::unique_ptr<Window, XFreeDeleter> owned(children);
        for (unsigned i = 0; i < count; ++i) {
            const Window child = children[i];
            std::string title = window_title(child);
            // A window that is reported is not searched further. One that has no title, or is
            // hidden while only viewable ones are wanted, may still be a window manager's frame,
            // so its children are searched.
            if (!title.empty() && (!viewable_only || is_viewable(child)))
                result.push_back({child, std::move(title)});
            else if (depth < 1)
                pending.push_back({child, depth + 1});
        }
    }
    return result;
}

std::vector<WindowId> XClient::windows_titled(std::string_view title, bool viewable_only) {
    std::vector<WindowId> result;
    for (const auto& w : titled_windows(viewable_only))
        if (w.title == title)
            result.push_back(w.window);
    return result;
}

std::optional<WindowId> XClient::wait_for_window(std::string_view title, std::chrono::milliseconds timeout) {
    return wait_for_new_window(title, {}, timeout);
}

// Several windows may share a title, so a new one is told apart by its id. When the time runs out,
// the last observation is still empty, and that is what the caller gets.
std::optional<WindowId> XClient::wait_for_new_window(std::string_view title,
                                                     const std::vector<WindowId>& known,
                                                     std::chrono::milliseconds timeout) {
    auto seen = poll_until(
        [&]() -> std::optional<WindowId> {
            for (const WindowId w : windows_titled(title))
                if (std::find(known.begin(), known.end(), w) == known.end())
                    return w;
            return std::nullopt;
        },
        [](const std::optional<WindowId>& w) { return w.has_value(); }, timeout);
    return seen.last;
}

// Gone means no longer viewable: a window that was only unmapped counts too, although exists()
// would still find it.
bool XClient::wait_until_gone(WindowId window, std::chrono::milliseconds timeout) {
    return poll_until([&] { return is_viewable(window); }, [](bool viewable) { return !viewable; }, timeout)
        .satisfied;
}

bool XClient::exists(WindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

bool XClient::is_viewable(WindowId window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return false;
    // IsViewable requires that the window and all its ancestors are mapped; a mapped window in a
    // hidden frame does not count.
    return attributes.map_state == IsViewable;
}

std::optional<Rect> XClient::window_rect(WindowId window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner (0, 0) gives its place on the screen.
    if (XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

namespace {

std::vector<long> long_property(Display* display, Window window, std::string_view property, Atom type) {
    const Atom name = XInternAtom(display, std::string(property).c_str(), False);
    Atom actual_type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actual_type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr && actual_type == type && format == 32) {
        // Xlib delivers items of format 32 as C longs, even where long has 64 bits, so the data
        // must not be read as 32-bit integers. At most 1024 of them are requested.
        const auto* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    // Data can be returned even if the check above rejected it, so it is freed in either case.
    if (data != nullptr)
        XFree(data);
    return values;
}

} // namespace

std::vector<std::string> XClient::atom_property(WindowId window, std::string_view property) {
    std::vector<std::string> names;
    for (const long atom :
         long_property(display_, window ? window : DefaultRootWindow(display_), property, XA_ATOM)) {
        char* name = XGetAtomName(display_, static_cast<Atom>(atom));
        // An atom without a name is left out, so the result can be shorter than the property.
        if (name != nullptr) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<long> XClient::cardinal_property(WindowId window, std::string_view property) {
    return long_property(display_, window ? window : DefaultRootWindow(display_), property, XA_CARDINAL);
}

Picture XClient::capture_screen() {
    const Size s = screen_size();
    return capture({0, 0, s.width, s.height});
}

Picture XClient::capture(const Rect& area) {
    const Size s = screen_size();
    // XGetImage() fails for an area that reaches beyond the screen. The picture starts at the
    // clipped corner: for an area starting at x = -10, its column 0 is screen column 0.
    const Rect clipped = area.intersection({0, 0, s.width, s.height});
    if (clipped.empty())
        return {};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), clipped.x, clipped.y,
                              static_cast<unsigned>(clipped.width), static_cast<unsigned>(clipped.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        throw std::runtime_error("XGetImage failed");
    Picture picture(clipped.width, clipped.height);
    // Usual 24-bit colour in 32-bit little-endian pixels: the bytes lie in memory as blue, green,
    // red and one unused, so they can be read directly. Other formats take the slower path through
    // XGetPixel() and the masks.
    const bool common_layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                               image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                               image->blue_mask == 0xff;
    for (int y = 0; y < clipped.height; ++y) {
        // Rows may be padded, so each one is found through bytes_per_line and not through the
        // width.
        const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                          static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < clipped.width; ++x) {
            if (common_layout) {
                const unsigned char* p = row + 4 * x;
                picture.set(x, y, {p[2], p[1], p[0]});
            } else {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.set(x, y,
                            {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                             channel(pixel, image->blue_mask)});
            }
        }
    }
    // Frees the pixel data together with the image.
    XDestroyImage(image);
    return picture;
}

Picture XClient::capture_window(WindowId window) {
    const auto rect = window_rect(window);
    // If the window is partly off the screen, the picture is smaller than the window, and its
    // corner may not be the window's.
    if (!rect)
        throw std::runtime_error("window " + std::to_string(window) + " no longer exists");
    return capture(*rect);
}

Observation<Picture> XClient::wait_for_screen(const std::function<bool(const Picture&)>& condition,
                                              std::chrono::milliseconds timeout) {
    return poll_until([this] { return capture_screen(); }, condition, timeout, 30ms);
}

void XClient::move_pointer(Point to) {
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so the
    // event happens at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), to.x, to.y, CurrentTime);
    sync();
}

Point XClient::pointer_position() {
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

void XClient::press(MouseButton button) {
    // The values of MouseButton are X button numbers, so the cast is enough. The wheel is buttons
    // 4 and 5, and one press and release of them is one wheel step.
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    sync();
}

void XClient::release(MouseButton button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    sync();
}

void XClient::click(Point at, MouseButton button, std::chrono::milliseconds hold) {
    // A button event carries no position; it happens wherever the pointer is, so the pointer has
    // to move first.
    move_pointer(at);
    std::this_thread::sleep_for(10ms);
    press(button);
    std::this_thread::sleep_for(hold);
    release(button);
}

// The second press follows the first after at least 20 + 40 + 10 = 70 ms: the hold, this pause and
// the pause inside click().
void XClient::double_click(Point at, MouseButton button) {
    click(at, button, 20ms);
    std::this_thread::sleep_for(40ms);
    click(at, button, 20ms);
}

// Finds the key, not the modifiers: a keysym that needs Shift gives the code of its key, and the
// caller would have to hold Shift.
unsigned XClient::keycode(std::string_view keysym_name) {
    // Xlib needs a terminated string, which a string_view does not promise.
    const std::string name(keysym_name);
    const KeySym keysym = XStringToKeysym(name.c_str());
    if (keysym == NoSymbol)
        throw std::invalid_argument("unknown keysym \"" + name + "\"");
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0)
        throw std::invalid_argument("no key produces keysym \"" + name + "\"");
    return code;
}

void XClient::key_down(std::string_view keysym_name) {
    XTestFakeKeyEvent(display_, keycode(keysym_name), True, CurrentTime);
    sync();
}

void XClient::key_up(std::string_view keysym_name) {
    XTestFakeKeyEvent(display_, keycode(keysym_name), False, CurrentTime);
    sync();
}

// An unknown name throws in key_down() before any event is sent, so no key is left pressed.
void XClient::press_key(std::string_view keysym_name) {
    key_down(keysym_name);
    std::this_thread::sleep_for(30ms);
    key_up(keysym_name);
}

void XClient::sync() {
    // False keeps events that are already queued. The server has then handled the requests, but
    // the program that receives the input may not have reacted yet, so tests still have to poll
    // for the effect.
    XSync(display_, False);
}

} // namespace e2e
