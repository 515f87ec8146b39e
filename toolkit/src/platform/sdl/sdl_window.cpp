/*
 * Carries out a form's window requests on one SDL window, which it owns and destroys. Size,
 * position and visibility go straight to SDL, what differs between desktops goes to the platform,
 * and painting goes to a picture made at first use. The platform is held by reference and called
 * in the destructor, so it must outlive its windows.
 */
#include "platform/sdl/sdl_window.h"

#include "platform/sdl/sdl_picture.h"
#include "platform/sdl/sdl_platform.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <string>

namespace toolkit {

SdlWindow::SdlWindow(SdlPlatform& platform, SDL_Window* window, const NativeWindowDescription& description)
    : platform_(platform), window_(window), id_(SDL_GetWindowID(window)), description_(description),
      owner_(SdlWindowOf(description.owner)) {
    // The copy is kept for AfterShow() and BeforeClose(). The owner stays known as owner_, so no
    // pointer to its NativeWindow is held.
    description_.owner = nullptr;
    description_.icon.reset();
    platform_.Register(id_, this);
}

SdlWindow::~SdlWindow() {
    // The platform's hook needs the SDL window alive. Once unregistered, events still queued for
    // the id are dropped, and the picture goes before the window whose surface it uses.
    platform_.BeforeClose(window_, description_);
    platform_.Unregister(id_);
    picture_.reset();
    SDL_DestroyWindow(window_);
}

void SdlWindow::Show() {
    SDL_ShowWindow(window_);
    platform_.AfterShow(window_, description_, owner_);
}

void SdlWindow::Hide() {
    SDL_HideWindow(window_);
}

void SdlWindow::Activate() {
    platform_.Activate(window_);
}

void SdlWindow::SetBounds(const TRect& bounds) {
    SDL_SetWindowPosition(window_, bounds.Left, bounds.Top);
    SDL_SetWindowSize(window_, bounds.Width(), bounds.Height());
}

// Setting the size also sets SDL's size hints (least = largest) anew, which would otherwise hold the
// window at the old size under a window manager.
void SdlWindow::CoverMonitor(const TRect& monitor) {
    SDL_SetWindowSize(window_, monitor.Width(), monitor.Height());
    SDL_SetWindowPosition(window_, monitor.Left, monitor.Top);
    AskToCoverMonitorAgain();
}

void SdlWindow::AskToCoverMonitorAgain() {
    platform_.AskToCoverMonitorAgain(window_);
}

bool SdlWindow::KeepsCoveringItsMonitor() const {
    return platform_.KeepsWindowsOnTheirMonitor();
}

TRect SdlWindow::Bounds() const {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    SDL_GetWindowSize(window_, &width, &height);
    return TRect::FromSize(left, top, width, height);
}

// Const because PresentsEachRectangle() may be the first to ask, before anything was painted; the
// picture is then kept until the window goes.
SdlPicture& SdlWindow::ThePicture() const {
    if (!picture_)
        picture_ = platform_.MakePicture(window_);
    return *picture_;
}

PixelBuffer SdlWindow::Picture() {
    const PixelBuffer pixels = ThePicture().Pixels();
    // A buffer without pixels is how the picture reports failure; SDL's reason is added where it
    // has one.
    if (!pixels.pixels) {
        const std::string reason = SDL_GetError();
        throw EDisplayError("Das Fenster kann nicht gezeichnet werden" +
                            (reason.empty() ? "" : ": " + reason));
    }
    return pixels;
}

void SdlWindow::Present(std::span<const TRect> rects) {
    // With nothing painted, no picture is made just to present it.
    if (!rects.empty())
        ThePicture().Present(rects);
}

bool SdlWindow::PresentsEachRectangle() const {
    return ThePicture().PresentsEachRectangle();
}

// The cast gives null for no window as well as for one of another platform, so a dialog without an
// owner needs no check by the caller.
SDL_Window* SdlWindowOf(const NativeWindow* window) {
    const auto* sdl = dynamic_cast<const SdlWindow*>(window);
    return sdl ? sdl->Sdl() : nullptr;
}

// 0 stands for no window, as in SdlTranslation.
std::uint32_t SdlWindowIdOf(const NativeWindow* window) {
    const auto* sdl = dynamic_cast<const SdlWindow*>(window);
    return sdl ? sdl->Id() : 0;
}

} // namespace toolkit
