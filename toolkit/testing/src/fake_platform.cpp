/*
 * Plays the part of a window system in plain memory. Tests queue events through Post, PostNotice
 * or ChangeMonitors, and WaitEvent hands them out one per call in the order posted. Windows enter
 * the platform's list when built and leave it when destroyed, so the platform must outlive them;
 * WaitEvent uses the same list to tell which queued events still have a target.
 */
#include "toolkit/fake_platform.h"

#include "app/application_state.h"
#include "platform/display_loss.h"

#include <algorithm>
#include <utility>

namespace toolkit::testing {

FakeWindow::FakeWindow(FakePlatform& platform, const NativeWindowDescription& asked)
    : description(asked), platform_(platform), bounds_(asked.bounds) {
    platform_.windows_.push_back(this);
}

FakeWindow::~FakeWindow() {
    std::erase(platform_.windows_, this);
}

PixelBuffer FakeWindow::Picture() {
    const auto size = static_cast<std::size_t>(std::max(bounds_.Width(), 0)) *
                      static_cast<std::size_t>(std::max(bounds_.Height(), 0));
    // Pixels are cleared only when their number changes: going from 20x10 to 10x20 keeps the 200
    // old values. A change may move the storage, which ends the use of buffers returned earlier.
    if (pixels_.size() != size)
        pixels_.assign(size, 0);
    return {pixels_.data(), bounds_.Width(), bounds_.Height(), bounds_.Width() * 4};
}

FakePlatform::FakePlatform(DesktopMonitors monitors) : monitors_(std::move(monitors)) {}

std::unique_ptr<NativeWindow> FakePlatform::OpenWindow(const NativeWindowDescription& description) {
    return std::make_unique<FakeWindow>(*this, description);
}

std::optional<PlatformEvent> FakePlatform::WaitEvent(std::optional<std::chrono::nanoseconds> timeout) {
    if (lost_)
        EndForLostDisplay();
    const std::scoped_lock lock(queueMutex_);
    waits_.push_back(timeout);
    while (!queue_.empty()) {
        PlatformEvent event = std::move(queue_.front());
        queue_.pop_front();
        // An event whose window was destroyed after posting is dropped and the next one tried; an
        // event without a window is returned as it is.
        if (!event.window || std::ranges::find(windows_, event.window) != windows_.end())
            return event;
    }
    return std::nullopt;
}

bool FakePlatform::PostNotice(std::uint32_t receiver, int code) {
    const std::scoped_lock lock(queueMutex_);
    queue_.push_back({nullptr, platform_event::Notice{receiver, code}});
    return true;
}

void FakePlatform::ChangeMonitors(DesktopMonitors monitors) {
    // The new monitors are stored before the event is queued, so whoever handles it already finds
    // them in Monitors().
    monitors_ = std::move(monitors);
    Post(nullptr, platform_event::MonitorsChanged{});
}

void FakePlatform::Post(NativeWindow* window, PlatformEvent::What what) {
    const std::scoped_lock lock(queueMutex_);
    queue_.push_back({window, std::move(what)});
}

PlatformScope::PlatformScope(DesktopMonitors monitors) {
    auto platform = std::make_unique<FakePlatform>(std::move(monitors));
    platform_ = platform.get();
    previous_ = std::exchange(ApplicationState::Current().platform, std::move(platform));
}

PlatformScope::~PlatformScope() {
    ApplicationState::Current().platform = std::move(previous_);
}

} // namespace toolkit::testing
