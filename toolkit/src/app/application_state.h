#pragma once

#include "app/app_internals.h"
#include "app/timer_queue.h"
#include "paint/font_cache.h"
#include "platform/platform.h"
#include "toolkit/application.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace toolkit {

// A native window and the toolkit's window that takes its events.
struct RegisteredWindow {
    const NativeWindow* native = nullptr;
    WindowEventTarget* target = nullptr;
    friend bool operator==(const RegisteredWindow&, const RegisteredWindow&) = default;
};

// The application object's own state, out of the program's sight; the toolkit's parts reach it here.
class ApplicationState {
public:
    static ApplicationState& Current() { return *Application().state_; }

    FontCache fonts;
    TimerQueue timers;
    std::unique_ptr<Platform> platform;
    // In the order the windows were made, which is the order they paint in.
    std::vector<RegisteredWindow> windows;
    WindowEventTarget* modal = nullptr;
    // The window the toolkit last raised and gave the focus to.
    const WindowEventTarget* activated = nullptr;
    std::unique_ptr<DialogPresenter> dialogs;
    TApplication::Clock clock = [] { return std::chrono::steady_clock::now(); };
    std::vector<std::unique_ptr<TForm>> forms;
    std::map<std::uint32_t, detail::NoticeReceiver> noticeReceivers;
    std::uint32_t nextNoticeReceiver = 1;
    bool fontsStarted = false;
    bool showingException = false;
};

// The box implementation that opens a window of its own for each box.
std::unique_ptr<DialogPresenter> MakeWindowDialogPresenter();

} // namespace toolkit
