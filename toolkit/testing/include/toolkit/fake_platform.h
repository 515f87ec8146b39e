#pragma once

#include "platform/platform.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A platform of no window system for unit tests: windows are memory, the monitors are what the test
// says, and the test makes the desktop change under the program or go away.
namespace toolkit::testing {

class FakePlatform;

class FakeWindow final : public NativeWindow {
public:
    FakeWindow(FakePlatform& platform, const NativeWindowDescription& description);
    ~FakeWindow() override;
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Activate() override { ++activations; }
    void SetBounds(const TRect& bounds) override { bounds_ = bounds; }
    TRect Bounds() const override { return bounds_; }
    void CoverMonitor(const TRect& monitor) override { bounds_ = monitor; }
    void AskToCoverMonitorAgain() override {}
    bool KeepsCoveringItsMonitor() const override { return false; }
    PixelBuffer Picture() override;
    void Present(std::span<const TRect> rects) override {
        presented.insert(presented.end(), rects.begin(), rects.end());
    }
    bool PresentsEachRectangle() const override { return false; }

    NativeWindowDescription description;
    bool shown = false;
    int activations = 0;
    std::vector<TRect> presented;

private:
    FakePlatform& platform_;
    TRect bounds_;
    std::vector<std::uint32_t> pixels_;
};

class FakePlatform final : public Platform {
public:
    explicit FakePlatform(DesktopMonitors monitors);

    std::unique_ptr<NativeWindow> OpenWindow(const NativeWindowDescription& description) override;
    DesktopMonitors Monitors() const override { return monitors_; }
    int LogicalResolution() const override { return 0; }
    // Never blocks: what the test queued, else nothing. After LoseDisplay the program ends here, as it
    // does on a real display when the wait finds the connection broken.
    std::optional<PlatformEvent> WaitEvent(std::optional<std::chrono::nanoseconds> timeout) override;
    void Wake() override {}
    bool PostNotice(std::uint32_t receiver, int code) override;
    void PostQuit() override { Post(nullptr, platform_event::Quit{}); }

    // The desktop's monitors become these; the program hears of it at its next wait.
    void ChangeMonitors(DesktopMonitors monitors);
    void Post(NativeWindow* window, PlatformEvent::What what);
    void LoseDisplay() { lost_ = true; }
    // The windows open now, in the order they were made.
    const std::vector<FakeWindow*>& Windows() const { return windows_; }
    // What each wait was asked to wait for, in order.
    const std::vector<std::optional<std::chrono::nanoseconds>>& Waits() const { return waits_; }

private:
    friend class FakeWindow;

    DesktopMonitors monitors_;
    std::mutex queueMutex_;
    std::deque<PlatformEvent> queue_;
    std::vector<FakeWindow*> windows_;
    std::vector<std::optional<std::chrono::nanoseconds>> waits_;
    bool lost_ = false;
};

// Gives the application a FakePlatform for the lifetime of the object, and puts its own platform back.
// Forms shown meanwhile must be gone before it ends.
class PlatformScope {
public:
    explicit PlatformScope(DesktopMonitors monitors);
    ~PlatformScope();
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;
    FakePlatform& platform() { return *platform_; }

private:
    FakePlatform* platform_;
    std::unique_ptr<Platform> previous_;
};

} // namespace toolkit::testing
