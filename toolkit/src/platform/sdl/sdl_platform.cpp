#include "platform/sdl/sdl_platform.h"

#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_window.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <limits>
#include <string>
#include <thread>
#include <utility>

namespace toolkit {

namespace {

void SetIcon(SDL_Window* window, const IconImage& icon) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.argb.data()), icon.size, icon.size,
                                           32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        throw Exception(std::string("Kein Speicher für das Programmsymbol: ") + SDL_GetError());
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

int Milliseconds(std::chrono::milliseconds timeout) {
    return timeout.count() > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                             : static_cast<int>(timeout.count());
}

// SDL waits in whole milliseconds and measures them on a clock of whole milliseconds, so a wait of its
// own ends up to a millisecond early or late. It waits here for the whole milliseconds left, and a
// sleep takes the rest: less than a millisecond in which an event waits for the sleep to end.
bool WaitEventUntil(SDL_Event& event, std::chrono::steady_clock::time_point end) {
    for (;;) {
        const auto left =
            std::chrono::floor<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (SDL_WaitEventTimeout(&event, Milliseconds(left)) != 0)
            return true;
    }
    if (SDL_PollEvent(&event) != 0)
        return true;
    std::this_thread::sleep_until(end);
    return false;
}

} // namespace

// The picture is a few small images: a framebuffer of the window system costs a fraction of a GL
// context.
SdlPlatform::SdlPlatform() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const Uint32 first = SDL_RegisterEvents(2);
    if (first != static_cast<Uint32>(-1)) {
        noticeType_ = first;
        wakeType_ = first + 1;
    }
}

SdlPlatform::~SdlPlatform() {
    SDL_Quit();
}

std::unique_ptr<NativeWindow> SdlPlatform::OpenWindow(const NativeWindowDescription& description) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (description.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    if (description.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    switch (description.placement) {
    case WindowPlacement::CoversMonitor:
        if (!PlacesWindowsItself())
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        break;
    case WindowPlacement::Maximized:
        flags |= SDL_WINDOW_MAXIMIZED;
        break;
    case WindowPlacement::Minimized:
        flags |= SDL_WINDOW_MINIMIZED;
        break;
    case WindowPlacement::AtBounds:
        break;
    }
    const TRect& bounds = description.bounds;
    SDL_Window* sdl = SDL_CreateWindow(description.title.c_str(), bounds.Left, bounds.Top, bounds.Width(),
                                       bounds.Height(), flags);
    if (!sdl)
        throw EDisplayError(std::string("Das Fenster kann nicht geöffnet werden: ") + SDL_GetError());
    auto window = std::make_unique<SdlWindow>(*this, sdl, description);
    if (description.icon)
        SetIcon(sdl, *description.icon);
    BeforeFirstShow(sdl, description, SdlWindowOf(description.owner));
    return window;
}

// What SDL itself can say of a dialog: whose it is. Its size is fixed already, as it is not resizable.
void SdlPlatform::BeforeFirstShow(SDL_Window* window, const NativeWindowDescription& description,
                                  SDL_Window* owner) {
    if (description.dialog && owner)
        SDL_SetWindowModalFor(window, owner);
}

// A dialog just shown takes the keyboard.
void SdlPlatform::AfterShow(SDL_Window* window, const NativeWindowDescription& description, SDL_Window*) {
    if (description.dialog)
        SDL_RaiseWindow(window);
}

void SdlPlatform::Activate(SDL_Window* window) {
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

std::unique_ptr<SdlPicture> SdlPlatform::MakePicture(SDL_Window* window) {
    return MakeFramebufferPicture(window);
}

// SDL lists the primary output first. One 0 × 0 monitor when SDL knows none, so callers need not check.
DesktopMonitors SdlPlatform::Monitors() const {
    DesktopMonitors monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) == 0)
            monitors.bounds.push_back(TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h));
    }
    if (monitors.bounds.empty())
        monitors.bounds.push_back({});
    return WithWorkAreas(std::move(monitors));
}

DesktopMonitors SdlPlatform::WithWorkAreas(DesktopMonitors monitors) {
    const int count = SDL_GetNumVideoDisplays();
    monitors.workAreas = monitors.bounds;
    for (int index = 0; index < count; ++index) {
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(index, &bounds) != 0 || SDL_GetDisplayUsableBounds(index, &usable) != 0)
            continue;
        const TRect display = TRect::FromSize(bounds.x, bounds.y, bounds.w, bounds.h);
        for (std::size_t monitor = 0; monitor < monitors.bounds.size(); ++monitor)
            if (monitors.bounds[monitor] == display)
                monitors.workAreas[monitor] = TRect::FromSize(usable.x, usable.y, usable.w, usable.h);
    }
    return monitors;
}

std::optional<PlatformEvent> SdlPlatform::Translated(const SDL_Event& event) const {
    auto translation = TranslateSdlEvent(event, {noticeType_, wakeType_});
    if (!translation)
        return std::nullopt;
    PlatformEvent result{nullptr, std::move(translation->what)};
    if (translation->windowId != 0) {
        // Events still queued for a window that is gone go nowhere.
        const auto window = windows_.find(translation->windowId);
        if (window == windows_.end())
            return std::nullopt;
        result.window = window->second;
    }
    return result;
}

std::optional<PlatformEvent> SdlPlatform::WaitEvent(std::optional<std::chrono::nanoseconds> timeout) {
    SDL_Event event;
    bool got = false;
    if (!timeout)
        got = SDL_WaitEvent(&event) != 0;
    else if (timeout->count() <= 0)
        got = SDL_PollEvent(&event) != 0;
    else
        got = WaitEventUntil(event, std::chrono::steady_clock::now() + *timeout);
    if (!got)
        return std::nullopt;
    if (auto translated = Translated(event))
        return translated;
    // Woken by something of no use to the toolkit: hand on what waits behind it, without waiting again.
    while (SDL_PollEvent(&event))
        if (auto translated = Translated(event))
            return translated;
    return std::nullopt;
}

void SdlPlatform::Wake() {
    if (wakeType_ == 0)
        return;
    SDL_Event event{};
    event.type = wakeType_;
    SDL_PushEvent(&event);
}

void SdlPlatform::PostQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool SdlPlatform::PostNotice(std::uint32_t receiver, int code) {
    if (noticeType_ == 0)
        return false;
    SDL_Event event{};
    event.type = noticeType_;
    event.user.windowID = receiver;
    event.user.code = code;
    return SDL_PushEvent(&event) == 1;
}

} // namespace toolkit
