#pragma once

#include <cstdint>
#include <functional>

namespace toolkit {

class FontCache;
class NativeWindow;
class Platform;
class TimerQueue;
struct PlatformEvent;

// A window of the toolkit's own that takes the events addressed to its native window, and those of
// no window that every window hears (the monitors changed).
class WindowEventTarget {
public:
    virtual ~WindowEventTarget() = default;
    virtual void HandleEvent(const PlatformEvent& event) = 0;
    virtual void PaintIfDirty() = 0;
    // Raises the window and asks for the keyboard focus, brought back from where it was hidden.
    virtual void Activate() = 0;
};

namespace detail {

FontCache& Fonts();
TimerQueue& Timers();

// The platform the application opened; throws EDisplayError before Initialize.
Platform& ThePlatform();

void RegisterWindow(const NativeWindow* window, WindowEventTarget* target);
void UnregisterWindow(const NativeWindow* window);
// While a modal box runs, input addressed to any other window is dropped.
WindowEventTarget* SetModalTarget(WindowEventTarget* target);

// Notices posted from other threads arrive as events of the message loop and are handed, on the
// window thread, to the receiver registered under the id. Posting is safe from any thread.
using NoticeReceiver = std::function<void(int code)>;
std::uint32_t RegisterNoticeReceiver(NoticeReceiver receiver);
void UnregisterNoticeReceiver(std::uint32_t id);
bool PostNotice(std::uint32_t receiverId, int code);
// Safe from any thread while the platform is open: the loop ends as the close button ends it.
void PostQuit();

} // namespace detail
} // namespace toolkit
