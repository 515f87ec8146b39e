#pragma once

#include "platform/platform.h"
#include "platform/wayland/wayland_display.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace toolkit {

class WaylandWindow;

// Wayland on a connection and windows of the toolkit's own: no SDL video, so no GL driver is ever
// loaded for pictures that go into shared memory anyway. Coordinates are the outputs' pixels: at a
// desktop scale of two the layout is drawn at 192 dpi, as on an X11 screen of that resolution.
class WaylandPlatform final : public Platform {
public:
    // Throws wayland::Unusable when the compositor cannot be reached or cannot serve the game.
    explicit WaylandPlatform(const std::string& programName);
    ~WaylandPlatform() override;

    std::unique_ptr<NativeWindow> OpenWindow(const NativeWindowDescription& description) override;
    DesktopMonitors Monitors() const override;
    int LogicalResolution() const override;
    std::optional<PlatformEvent> WaitEvent(std::optional<std::chrono::nanoseconds> timeout) override;
    void Wake() override;
    void PostQuit() override;
    bool PostNotice(std::uint32_t receiver, int code) override;

    wayland::Display& Connection() { return display_; }
    void Register(std::uint32_t id, WaylandWindow* window) { windows_[id] = window; }
    void Unregister(std::uint32_t id) { windows_.erase(id); }
    // The window a modal box keeps the others from, so that a press on them brings it back.
    WaylandWindow* WindowById(std::uint32_t id) const;

private:
    std::optional<PlatformEvent> Translated(const wayland::WindowEvent& event) const;

    std::string appId_;
    wayland::Display display_;
    std::map<std::uint32_t, WaylandWindow*> windows_;
    std::atomic<bool> quit_{false};
    std::mutex noticesMutex_;
    std::deque<platform_event::Notice> notices_;
};

} // namespace toolkit
