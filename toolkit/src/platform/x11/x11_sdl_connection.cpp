#include "platform/x11/x11_sdl_connection.h"

#include <atomic>
#include <dlfcn.h>

namespace toolkit {

namespace {

std::atomic<bool> noting{false};
std::atomic<Display*> noted{nullptr};

} // namespace

void NoteNextXConnection() {
    noted = nullptr;
    noting = true;
}

Display* NotedXConnection() {
    noting = false;
    return noted;
}

} // namespace toolkit

// Defined in the program, this comes before Xlib's for every library that calls it, SDL included.
Display* XOpenDisplay(const char* name) {
    using OpenDisplay = Display* (*)(const char*);
    static const auto xlibOpenDisplay = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* display = xlibOpenDisplay ? xlibOpenDisplay(name) : nullptr;
    if (toolkit::noting.exchange(false))
        toolkit::noted = display;
    return display;
}
