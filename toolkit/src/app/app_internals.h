#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace toolkit {

class FontCache;
class TimerQueue;

// A window of the toolkit's own that takes the SDL events addressed to it.
class WindowEventTarget {
public:
    virtual ~WindowEventTarget() = default;
    virtual void HandleEvent(const SDL_Event& event) = 0;
    virtual void PaintIfDirty() = 0;
    // Raises the window and asks for the keyboard focus, brought back from where it was hidden.
    virtual void Activate() = 0;
    // The desktop's monitors changed: a window that covers one covers it again.
    virtual void MonitorsChanged() = 0;
};

namespace detail {

FontCache& Fonts();
TimerQueue& Timers();

void RegisterWindow(std::uint32_t windowId, WindowEventTarget* target);
void UnregisterWindow(std::uint32_t windowId);
// While a modal box runs, input addressed to any other window is dropped.
WindowEventTarget* SetModalTarget(WindowEventTarget* target);

// Notices posted from other threads arrive as events of the message loop and are handed, on the
// window thread, to the receiver registered under the id. Posting is safe from any thread.
using NoticeReceiver = std::function<void(int code)>;
std::uint32_t RegisterNoticeReceiver(NoticeReceiver receiver);
void UnregisterNoticeReceiver(std::uint32_t id);
bool PostNotice(std::uint32_t receiverId, int code);

} // namespace detail
} // namespace toolkit
