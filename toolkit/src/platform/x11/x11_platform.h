#pragma once

#include "platform/sdl/sdl_platform.h"

namespace toolkit {

// X11 through SDL's x11 driver, with what SDL does not do itself: the full-screen state and the dialog
// role set before a window is first mapped, activation as EWMH asks it, the monitors read from RandR
// while a window covers one, the desktop's Xft.dpi, and the end of the program when the connection to
// the server breaks or the server reports an error.
class X11Platform final : public SdlPlatform {
public:
    // Before SDL's video starts: SDL keeps the error handler it finds and puts it back before it closes
    // its connections, which is when the error of a late wake-up arrives; and SDL opens an input
    // method at start, whose Compose table the program, which takes no text, need not parse.
    static void PrepareBeforeStart(bool x11First);

    X11Platform();
    DesktopMonitors Monitors() const override;
    int LogicalResolution() const override;

protected:
    void AfterShow(SDL_Window* window, const NativeWindowDescription& description,
                   SDL_Window* owner) override;
    void BeforeClose(SDL_Window* window, const NativeWindowDescription& description) override;
    void Activate(SDL_Window* window) override;
    void AskToCoverMonitorAgain(SDL_Window* window) override;
    bool PlacesWindowsItself() const override { return true; }
    void BeforeFirstShow(SDL_Window* window, const NativeWindowDescription& description,
                         SDL_Window* owner) override;

private:
    int resolution_ = 0;
};

} // namespace toolkit
