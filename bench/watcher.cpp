/*
 * Talks to the X server over one connection, which carries map events in and pixel reads and XTest
 * input out. Events wait in Xlib's queue until HandleQueuedEvents() counts those of the followed
 * process; Follow(), MapEvents() and WaitForMap() all go through it. Pixel() and the grabs turn
 * the server's pixel format into 0xRRGGBB.
 */
#include "watcher.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <poll.h>
#include <stdexcept>

namespace bench {

namespace {

// A window may be gone by the time its property is read: that is no error for the benchmark.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Scales one colour channel to 0..255 whatever its width. With mask 0xf800 and pixel 0x8000 the
// shift is 11, the value 16 and the maximum 31, which gives 16 * 255 / 31 = 131.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // Without this, an empty mask would lead to a shift by the full width and a division by zero.
    if (mask == 0)
        return 0;
    const auto shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint32_t>(value * 255 / maximum);
}

std::uint32_t ToRgb(const XImage& image, unsigned long pixel) {
    return Rgb(Channel(pixel, image.red_mask), Channel(pixel, image.green_mask),
               Channel(pixel, image.blue_mask));
}

} // namespace

struct Watcher::Connection {
    Display* display = nullptr;
    Window root = 0;
    Atom netWmPid = 0;
};

// The destructor does not run when this throws, so each failing path frees what it has opened so
// far.
Watcher::Watcher(const std::string& displayName) : x_(new Connection) {
    x_->display = XOpenDisplay(displayName.c_str());
    if (!x_->display) {
        delete x_;
        throw std::runtime_error("cannot open display " + displayName);
    }
    // Applies to the whole process; Xlib's default handler would end the program on an X error.
    XSetErrorHandler(IgnoreError);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x_->display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(x_->display);
        delete x_;
        throw std::runtime_error("the X server has no XTest");
    }
    const int screen = XDefaultScreen(x_->display);
    x_->root = XRootWindow(x_->display, screen);
    width_ = XDisplayWidth(x_->display, screen);
    height_ = XDisplayHeight(x_->display, screen);
    x_->netWmPid = XInternAtom(x_->display, "_NET_WM_PID", False);
    XSelectInput(x_->display, x_->root, SubstructureNotifyMask);
    // Makes sure the server has the selection before the constructor returns, so windows mapped
    // afterwards are heard.
    XSync(x_->display, False);
}

Watcher::~Watcher() {
    XCloseDisplay(x_->display);
    delete x_;
}

// Handles the queue under the old pid first, then clears the count, so maps already queued are not
// credited to the new pid.
void Watcher::Follow(pid_t pid) {
    HandleQueuedEvents();
    followed_ = pid;
    mapEvents_ = 0;
}

int Watcher::MapEvents() {
    HandleQueuedEvents();
    return mapEvents_;
}

bool Watcher::WaitForMap(Clock::time_point deadline) {
    while (true) {
        // Checked before each poll: Xlib may already have read events into its queue, and the
        // socket would not show those.
        HandleQueuedEvents();
        if (mapEvents_ > 0)
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The cast drops fractions, so less than a whole millisecond left counts as passed.
        if (left <= 0)
            return false;
        pollfd connection{XConnectionNumber(x_->display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

void Watcher::HandleQueuedEvents() {
    while (XPending(x_->display) > 0) {
        XEvent event;
        XNextEvent(x_->display, &event);
        // followed_ > 0 matters: before Follow() it is -1, the same value WindowPid() gives for a
        // window without a readable pid, and the two would match.
        if (event.type == MapNotify && event.xmap.event == x_->root && followed_ > 0 &&
            WindowPid(event.xmap.window) == followed_)
            ++mapEvents_;
    }
}

pid_t Watcher::WindowPid(unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    // Xlib hands back format 32 data as an array of long, even where long has 64 bits, hence the
    // cast below. A window that is gone or lacks the property leaves pid at -1.
    if (XGetWindowProperty(x_->display, window, x_->netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::uint32_t Watcher::Pixel(int x, int y) {
    XImage* image = XGetImage(x_->display, x_->root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    const std::uint32_t rgb = ToRgb(*image, XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return rgb;
}

ScreenImage Watcher::Grab() {
    return GrabArea(0, 0, width_, height_);
}

ScreenImage Watcher::GrabArea(int left, int top, int width, int height) {
    XImage* image = XGetImage(x_->display, x_->root, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    ScreenImage screen{width, height, {}};
    screen.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The common layout is already 0xRRGGBB in memory order of a little-endian word, so it is
    // copied without XGetPixel and the channel arithmetic for each pixel.
    const bool plain32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                         image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                         image->blue_mask == 0xff;
    for (int y = 0; y < height; ++y) {
        const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; ++x) {
            if (plain32) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, row + 4 * x, sizeof pixel);
                // Drops the top byte, which belongs to no colour channel.
                screen.pixels.push_back(pixel & 0xffffff);
            } else {
                screen.pixels.push_back(ToRgb(*image, XGetPixel(image, x, y)));
            }
        }
    }
    XDestroyImage(image);
    return screen;
}

void Watcher::MoveTo(int x, int y) {
    XTestFakeMotionEvent(x_->display, -1, x, y, CurrentTime);
    // Waits until the server has handled the motion, so a press that follows lands at the new
    // point.
    XSync(x_->display, False);
}

void Watcher::Press() {
    XTestFakeButtonEvent(x_->display, 1, True, CurrentTime);
    // Sends the press without waiting for an answer, unlike MoveTo(); the button stays down until
    // Release(). Sync() waits for both.
    XFlush(x_->display);
}

void Watcher::Release() {
    XTestFakeButtonEvent(x_->display, 1, False, CurrentTime);
    XFlush(x_->display);
}

void Watcher::Sync() {
    XSync(x_->display, False);
}

} // namespace bench
