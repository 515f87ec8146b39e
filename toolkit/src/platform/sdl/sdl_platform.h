#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <map>

struct SDL_Window;
union SDL_Event;

namespace toolkit {

class SdlPicture;
class SdlWindow;

// The platform over SDL's video, once SDL_Init has opened it; SDL_Quit when it goes. Its defaults suit
// any SDL driver; each desktop's platform overrides what differs there.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    std::unique_ptr<NativeWindow> OpenWindow(const NativeWindowDescription& description) override;
    DesktopMonitors Monitors() const override;
    int LogicalResolution() const override { return 0; }
    std::optional<PlatformEvent> WaitEvent(std::optional<std::chrono::nanoseconds> timeout) override;
    void Wake() override;
    bool PostNotice(std::uint32_t receiver, int code) override;
    void PostQuit() override;

protected:
    // What differs between desktops, asked by SdlPlatform and by its windows.
    friend class SdlWindow;
    void Register(std::uint32_t id, SdlWindow* window) { windows_[id] = window; }
    void Unregister(std::uint32_t id) { windows_.erase(id); }
    // Where a window cannot place itself, the driver's full-screen mode keeps it over its monitor.
    bool KeepsWindowsOnTheirMonitor() const { return !PlacesWindowsItself(); }
    virtual void AfterShow(SDL_Window* window, const NativeWindowDescription& description, SDL_Window* owner);
    virtual void BeforeClose(SDL_Window*, const NativeWindowDescription&) {}
    virtual std::unique_ptr<SdlPicture> MakePicture(SDL_Window* window);
    // Raises a shown window, brings it back where it was minimised, and asks for the keyboard for it.
    virtual void Activate(SDL_Window* window);
    virtual void AskToCoverMonitorAgain(SDL_Window*) {}
    // With each monitor's part that the desktop's panels leave, as SDL tells it (on X11 from the
    // window manager's _NET_WORKAREA).
    static DesktopMonitors WithWorkAreas(DesktopMonitors monitors);
    // Whether a window can lie over its monitor as a plain borderless window at the monitor's bounds;
    // otherwise it takes the driver's full-screen mode.
    virtual bool PlacesWindowsItself() const { return false; }
    // The window exists and is not shown yet.
    virtual void BeforeFirstShow(SDL_Window* window, const NativeWindowDescription& description,
                                 SDL_Window* owner);

private:
    std::optional<PlatformEvent> Translated(const SDL_Event& event) const;

    std::map<std::uint32_t, SdlWindow*> windows_;
    std::uint32_t noticeType_ = 0;
    std::uint32_t wakeType_ = 0;
};

} // namespace toolkit
