/*
 * Opens the platform and the fonts, runs the message loop and hands each platform event to the
 * window or receiver it is addressed to. Run() shows the main form and repeats HandleMessage(),
 * which paints, waits for an event or the next timer deadline, dispatches what has arrived and
 * fires due timers. Standard exceptions from painting, timers and event handlers are caught and go
 * to ShowException(), so the loop survives them. The functions in detail give the rest of the
 * toolkit access to the shared ApplicationState.
 */
#include "toolkit/application.h"

#include "app/application_state.h"
#include "app/end_signals.h"
#include "app/program_name.h"
#include "app/scope_guard.h"
#include "controls/form_window.h"
#include "platform/platform.h"
#include "toolkit/sysutils.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// A deadline already passed gives zero, never a negative wait.
std::chrono::nanoseconds TimeUntil(std::chrono::steady_clock::time_point deadline,
                                   std::chrono::steady_clock::time_point now) {
    return deadline <= now ? std::chrono::nanoseconds{0} : deadline - now;
}

// For loops over a copy of the window list: a handler may have unregistered a window that the copy
// still holds.
bool StillOpen(const std::vector<RegisteredWindow>& windows, const RegisteredWindow& window) {
    return std::ranges::find(windows, window) != windows.end();
}

} // namespace

TApplication::TApplication() : state_(std::make_unique<ApplicationState>()) {}

TApplication::~TApplication() {
    Shutdown();
}

void TApplication::Initialize() {
    if (state_->platform)
        return;
    state_->platform = OpenPlatform(ModuleName());
    SetLoopWakeable(true);
    if (TTF_Init() != 0)
        throw Exception(std::string("Die Schriften können nicht geladen werden: ") + TTF_GetError());
    // Set only after TTF_Init() succeeded, so Shutdown() calls TTF_Quit() only when there is
    // something to undo.
    state_->fontsStarted = true;
    // A presenter installed before Initialize() is kept.
    if (!state_->dialogs)
        state_->dialogs = MakeWindowDialogPresenter();
}

bool TApplication::Initialized() const {
    return state_->platform != nullptr;
}

void TApplication::Shutdown() {
    // Destroys the forms last to first, the main form at the end, while fonts and platform still
    // exist.
    while (!state_->forms.empty())
        state_->forms.pop_back();
    // Must precede TTF_Quit(), since SDL_ttf wants its fonts closed before the library shuts down.
    state_->fonts.Clear();
    if (state_->fontsStarted)
        TTF_Quit();
    state_->fontsStarted = false;
    if (state_->platform)
        SetLoopWakeable(false);
    state_->platform.reset();
    // A program started again runs its loop afresh.
    terminated_ = false;
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    NameTheProgram(title_);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    state_->forms.push_back(std::move(form));
}

// The main form is the first one adopted that is still in the list.
TForm* TApplication::MainForm() const {
    return state_->forms.empty() ? nullptr : state_->forms.front().get();
}

// Returns at once when no form was adopted. Otherwise terminated_ is looked at between passes, so
// a pass under way finishes its remaining steps first.
void TApplication::Run() {
    TForm* main = MainForm();
    if (!main)
        return;
    main->Show();
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate() {
    terminated_ = true;
}

// An error while a window paints is an error in an event like any other: it gets the box, and the
// other windows still paint.
void TApplication::PaintWindows() {
    // Iterates over a copy because painting, or the error box it may lead to, can change the list.
    for (const auto& window : std::vector(state_->windows)) {
        if (!StillOpen(state_->windows, window))
            continue;
        try {
            window.target->PaintIfDirty();
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
}

void TApplication::HandleMessage() {
    PaintWindows();
    if (!state_->platform) {
        FireTimers();
        return;
    }
    const auto deadline = state_->timers.NextDeadline();
    // With no timer pending there is no deadline, and the wait gets no time limit.
    const auto timeout = deadline ? std::optional(TimeUntil(*deadline, Now())) : std::nullopt;
    if (auto event = state_->platform->WaitEvent(timeout)) {
        Dispatch(*event);
        // What a press changed reaches the screen before the next message is taken: the pump of the
        // window system and whatever waits behind the press come after the picture the player waits for.
        if (const auto* button = std::get_if<platform_event::MouseButton>(&event->what);
            button && button->pressed)
            PaintWindows();
        // Takes whatever else is queued without waiting, so a burst of events costs one repaint at
        // the start of the next pass, apart from presses in its first event. Stops as soon as a
        // handler ends the program.
        while (!terminated_) {
            auto next = state_->platform->WaitEvent(std::chrono::milliseconds{0});
            if (!next)
                break;
            Dispatch(*next);
        }
    }
    FireTimers();
}

// Does not wait: it works off the queue, fires due timers and paints last, so that changes made by
// either show at once.
void TApplication::ProcessMessages() {
    if (state_->platform)
        while (auto event = state_->platform->WaitEvent(std::chrono::milliseconds{0}))
            Dispatch(*event);
    FireTimers();
    PaintWindows();
}

// A program that was closed in this pass ends now: no timer of it fires any more.
void TApplication::FireTimers() {
    if (terminated_)
        return;
    try {
        state_->timers.FireDue(Now());
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TApplication::Dispatch(const PlatformEvent& event) {
    try {
        // Quitting goes through the main form's Close(), not straight to Terminate(); the loop
        // ends only once terminated_ is set.
        if (std::holds_alternative<platform_event::Quit>(event.what)) {
            if (TForm* main = MainForm())
                main->Close();
            else
                Terminate();
            return;
        }
        if (const auto* notice = std::get_if<platform_event::Notice>(&event.what)) {
            const auto receiver = state_->noticeReceivers.find(notice->receiver);
            if (receiver != state_->noticeReceivers.end()) {
                // Copied because the handler may unregister itself, which would destroy the stored
                // function while it runs.
                const auto handler = receiver->second;
                handler(notice->code);
            }
            return;
        }
        // The others of no window (the monitors changed) concern every window.
        if (!event.window) {
            for (const auto& window : std::vector(state_->windows))
                if (StillOpen(state_->windows, window))
                    window.target->HandleEvent(event);
            return;
        }
        const auto target = std::ranges::find(state_->windows, event.window, &RegisteredWindow::native);
        // An event can still be queued when its window has been unregistered; it is dropped.
        if (target == state_->windows.end())
            return;
        // Only input is held back by a modal box; other events still reach the windows behind it.
        if (state_->modal && target->target != state_->modal && event.IsInput()) {
            // A box that was minimised would otherwise leave a game that ignores every press.
            const auto* button = std::get_if<platform_event::MouseButton>(&event.what);
            if (button && button->pressed)
                state_->modal->Activate();
            return;
        }
        target->target->HandleEvent(event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// Falls back to stderr when no box can be shown or one is already up. An error raised while the
// box is open therefore does not open a second one.
void TApplication::ShowException(const std::exception& error) {
    const std::string text = WithFullStop(error.what());
    // A program that is ending shows no more boxes.
    if (state_->showingException || !state_->platform || terminated_) {
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
        return;
    }
    state_->showingException = true;
    // Clears the flag on every way out, or later errors would never get a box again.
    const ScopeGuard shown([this] { state_->showingException = false; });
    try {
        // Comes before the box opens, so that no form keeps the mouse captured while it is up.
        CancelMouseCapture();
        Dialogs().ShowModal({title_, text, TMsgDlgType::mtError});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s (%s)\n", title_.c_str(), text.c_str(), failure.what());
    }
}

// Every form with a window, not only those the application created: a form built on its own takes
// the mouse just the same.
void TApplication::CancelMouseCapture() {
    for (const auto& [native, window] : state_->windows)
        if (auto* formWindow = dynamic_cast<FormWindow*>(window))
            formWindow->Mouse().CancelCapture();
}

// Creates the default presenter on demand, so passing null to SetDialogPresenter() brings the
// default back on the next use.
DialogPresenter& TApplication::Dialogs() {
    if (!state_->dialogs)
        state_->dialogs = MakeWindowDialogPresenter();
    return *state_->dialogs;
}

std::unique_ptr<DialogPresenter>
TApplication::SetDialogPresenter(std::unique_ptr<DialogPresenter> presenter) {
    // Ownership of the old presenter goes to the caller, who can put it back later; it is null if
    // none was set or created yet.
    auto previous = std::move(state_->dialogs);
    state_->dialogs = std::move(presenter);
    return previous;
}

TApplication::Clock TApplication::SetClock(Clock clock) {
    auto previous = std::move(state_->clock);
    // An empty function restores the real clock, so Now() always has something to call.
    state_->clock = clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); };
    return previous;
}

std::chrono::steady_clock::time_point TApplication::Now() const {
    return state_->clock();
}

TApplication& Application() {
    // Built on first use and destroyed at program exit, where the destructor runs Shutdown().
    static TApplication application;
    return application;
}

namespace detail {

FontCache& Fonts() {
    return ApplicationState::Current().fonts;
}

TimerQueue& Timers() {
    return ApplicationState::Current().timers;
}

Platform& ThePlatform() {
    auto& platform = ApplicationState::Current().platform;
    if (!platform)
        throw EDisplayError("Der Bildschirm ist nicht geöffnet");
    return *platform;
}

void RegisterWindow(const NativeWindow* window, WindowEventTarget* target) {
    auto& windows = ApplicationState::Current().windows;
    // Registering a native window again replaces its entry, so a lookup finds one target at most.
    // The new entry goes to the end and is painted last.
    std::erase_if(windows, [window](const RegisteredWindow& entry) { return entry.native == window; });
    windows.push_back({window, target});
}

void UnregisterWindow(const NativeWindow* window) {
    auto& state = ApplicationState::Current();
    const auto found = std::ranges::find(state.windows, window, &RegisteredWindow::native);
    if (found == state.windows.end())
        return;
    // Both pointers are cleared along with the entry; otherwise Dispatch() could call Activate()
    // on a modal target that no longer exists. This must happen before erase, which invalidates
    // found.
    if (state.modal == found->target)
        state.modal = nullptr;
    if (state.activated == found->target)
        state.activated = nullptr;
    state.windows.erase(found);
}

// Returns the previous target so that a nested box can restore it when it closes.
WindowEventTarget* SetModalTarget(WindowEventTarget* target) {
    return std::exchange(ApplicationState::Current().modal, target);
}

std::uint32_t RegisterNoticeReceiver(NoticeReceiver receiver) {
    auto& state = ApplicationState::Current();
    // Ids count up and are not handed out again on unregistering, so a late notice for a removed
    // receiver finds nobody instead of a newer one.
    const std::uint32_t id = state.nextNoticeReceiver++;
    state.noticeReceivers.emplace(id, std::move(receiver));
    return id;
}

void UnregisterNoticeReceiver(std::uint32_t id) {
    ApplicationState::Current().noticeReceivers.erase(id);
}

void PostQuit() {
    if (const auto& platform = ApplicationState::Current().platform)
        platform->PostQuit();
}

// Returns false without an open platform. Otherwise the notice comes back through the loop, where
// Dispatch() looks up the receiver by its id.
bool PostNotice(std::uint32_t receiverId, int code) {
    const auto& platform = ApplicationState::Current().platform;
    return platform && platform->PostNotice(receiverId, code);
}

} // namespace detail
} // namespace toolkit
