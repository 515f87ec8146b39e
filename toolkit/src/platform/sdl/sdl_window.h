#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace toolkit {

class SdlPicture;
class SdlPlatform;

class SdlWindow final : public NativeWindow {
public:
    SdlWindow(SdlPlatform& platform, SDL_Window* window, const NativeWindowDescription& description);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Show() override;
    void Hide() override;
    void Activate() override;
    void SetBounds(const TRect& bounds) override;
    void CoverMonitor(const TRect& monitor) override;
    void AskToCoverMonitorAgain() override;
    bool KeepsCoveringItsMonitor() const override;
    TRect Bounds() const override;
    PixelBuffer Picture() override;
    void Present(std::span<const TRect> rects) override;
    bool PresentsEachRectangle() const override;

    SDL_Window* Sdl() const { return window_; }
    std::uint32_t Id() const { return id_; }

private:
    SdlPicture& ThePicture() const;

    SdlPlatform& platform_;
    SDL_Window* window_;
    std::uint32_t id_;
    NativeWindowDescription description_;
    SDL_Window* owner_;
    // Made when first asked for: a window system may give a window its surface only once it is shown.
    mutable std::unique_ptr<SdlPicture> picture_;
};

// The SDL window behind a native window, or null where it is none.
SDL_Window* SdlWindowOf(const NativeWindow* window);
// SDL's id of that window, 0 where there is none: what tests post SDL events to.
std::uint32_t SdlWindowIdOf(const NativeWindow* window);

} // namespace toolkit
