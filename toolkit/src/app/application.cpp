#include "toolkit/application.h"

#include "app/application_state.h"
#include "app/end_signals.h"
#include "app/program_name.h"
#include "app/scope_guard.h"
#include "controls/form_window.h"
#include "platform/compose_table.h"
#include "platform/display_loss.h"
#include "platform/display_presence.h"
#include "platform/late_wakeups.h"
#include "platform/monitor_changes.h"
#include "platform/picture_path.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

std::optional<std::uint32_t> WindowIdOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    default:
        return std::nullopt;
    }
}

bool IsInput(const SDL_Event& event) {
    return event.type != SDL_WINDOWEVENT;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline,
                      std::chrono::steady_clock::time_point now) {
    if (deadline <= now)
        return 0;
    // Rounded up: waking early would only spin until the deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return wait > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(wait);
}

} // namespace

TApplication::TApplication() : state_(std::make_unique<ApplicationState>()) {}

TApplication::~TApplication() {
    Shutdown();
}

void TApplication::Initialize() {
    if (state_->videoStarted)
        return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Our windows are either full screen or boxes of our own: without libdecor's plugins its
    // decorations would only be two lines on standard error.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // The score box takes the focus from the full-screen window; it must not minimise for that.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverRequested = requested && *requested;
    const std::string drivers = driverRequested ? requested : ConfiguredVideoDrivers();
    if (!driverRequested) {
        if (drivers.empty())
            throw EDisplayError("Es ist kein Bildschirm eingerichtet: DISPLAY oder WAYLAND_DISPLAY (mit "
                                "XDG_RUNTIME_DIR) muss gesetzt sein");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Before SDL's video starts: SDL keeps the error handler it finds and puts it back before it closes
    // its connections, which is when a late wake-up error arrives.
    IgnoreWakeupsOfClosedWindows();
    if (drivers.rfind("x11", 0) == 0)
        SkipComposeTable();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw EDisplayError(
            std::string("Der Bildschirm kann nicht geöffnet werden (DISPLAY oder WAYLAND_DISPLAY prüfen): ") +
            SDL_GetError());
    state_->videoStarted = true;
    SetLoopWakeable(true);
    // Without a reachable display SDL falls back to drawing off screen, where no player would see us.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverRequested && (driver == "offscreen" || driver == "dummy")) {
        Shutdown();
        throw EDisplayError(
            "Der Bildschirm kann nicht geöffnet werden (DISPLAY oder WAYLAND_DISPLAY prüfen)");
    }
    if (driver == "x11")
        EndWhenTheDisplayIsLost(ModuleName());
    ChoosePicturePath(driver);
    if (TTF_Init() != 0)
        throw Exception(std::string("Die Schriften können nicht geladen werden: ") + TTF_GetError());
    state_->fontsStarted = true;
    state_->noticeEventType = SDL_RegisterEvents(1);
    if (!state_->dialogs)
        state_->dialogs = MakeWindowDialogPresenter();
}

bool TApplication::Initialized() const {
    return state_->videoStarted;
}

void TApplication::Shutdown() {
    while (!state_->forms.empty())
        state_->forms.pop_back();
    state_->fonts.Clear();
    if (state_->fontsStarted)
        TTF_Quit();
    state_->fontsStarted = false;
    if (state_->videoStarted) {
        SetLoopWakeable(false);
        SDL_Quit();
    }
    state_->videoStarted = false;
    // A program started again runs its loop afresh.
    terminated_ = false;
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    SDL_SetHint(SDL_HINT_APP_NAME, title_.c_str());
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    state_->forms.push_back(std::move(form));
}

TForm* TApplication::MainForm() const {
    return state_->forms.empty() ? nullptr : state_->forms.front().get();
}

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
    for (const auto& [id, window] : std::map(state_->windows)) {
        if (!state_->windows.contains(id))
            continue;
        try {
            window->PaintIfDirty();
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
}

void TApplication::HandleMessage() {
    PaintWindows();
    const auto deadline = state_->timers.NextDeadline();
    SDL_Event event;
    const bool got = deadline ? SDL_WaitEventTimeout(&event, MillisecondsUntil(*deadline, Now())) != 0
                              : SDL_WaitEvent(&event) != 0;
    if (got) {
        Dispatch(event);
        // What a press changed reaches the screen before the next message is taken: the pump of the
        // window system and whatever waits behind the press come after the picture the player waits for.
        if (event.type == SDL_MOUSEBUTTONDOWN)
            PaintWindows();
        while (!terminated_ && SDL_PollEvent(&event))
            Dispatch(event);
    }
    FireTimers();
}

void TApplication::ProcessMessages() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Dispatch(event);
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

void TApplication::Dispatch(const SDL_Event& event) {
    try {
        if (event.type == SDL_QUIT) {
            if (TForm* main = MainForm())
                main->Close();
            else
                Terminate();
            return;
        }
        if (state_->noticeEventType != 0 && event.type == state_->noticeEventType) {
            const auto receiver =
                state_->noticeReceivers.find(static_cast<std::uint32_t>(event.user.windowID));
            if (receiver != state_->noticeReceivers.end()) {
                const auto handler = receiver->second;
                handler(event.user.code);
            }
            return;
        }
        if (MonitorsChangedBy(event)) {
            // A window may go while another follows its monitor.
            std::vector<std::uint32_t> ids;
            for (const auto& [id, window] : state_->windows)
                ids.push_back(id);
            for (const std::uint32_t id : ids)
                if (const auto window = state_->windows.find(id); window != state_->windows.end())
                    window->second->MonitorsChanged();
            return;
        }
        const auto windowId = WindowIdOf(event);
        if (!windowId)
            return;
        const auto target = state_->windows.find(*windowId);
        if (target == state_->windows.end())
            return;
        if (state_->modal && target->second != state_->modal && IsInput(event)) {
            // A box that was minimised would otherwise leave a game that ignores every press.
            if (event.type == SDL_MOUSEBUTTONDOWN)
                state_->modal->Activate();
            return;
        }
        target->second->HandleEvent(event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TApplication::ShowException(const std::exception& error) {
    const std::string text = WithFullStop(error.what());
    // A program that is ending shows no more boxes.
    if (state_->showingException || !state_->videoStarted || terminated_) {
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
        return;
    }
    state_->showingException = true;
    const ScopeGuard shown([this] { state_->showingException = false; });
    try {
        CancelMouseCapture();
        Dialogs().ShowModal({title_, text, TMsgDlgType::mtError});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s (%s)\n", title_.c_str(), text.c_str(), failure.what());
    }
}

// Every form with a window, not only those the application created: a form built on its own takes
// the mouse just the same.
void TApplication::CancelMouseCapture() {
    for (const auto& [id, window] : state_->windows)
        if (auto* formWindow = dynamic_cast<FormWindow*>(window))
            formWindow->Mouse().CancelCapture();
}

DialogPresenter& TApplication::Dialogs() {
    if (!state_->dialogs)
        state_->dialogs = MakeWindowDialogPresenter();
    return *state_->dialogs;
}

std::unique_ptr<DialogPresenter>
TApplication::SetDialogPresenter(std::unique_ptr<DialogPresenter> presenter) {
    auto previous = std::move(state_->dialogs);
    state_->dialogs = std::move(presenter);
    return previous;
}

TApplication::Clock TApplication::SetClock(Clock clock) {
    auto previous = std::move(state_->clock);
    state_->clock = clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); };
    return previous;
}

std::chrono::steady_clock::time_point TApplication::Now() const {
    return state_->clock();
}

TApplication& Application() {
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

void RegisterWindow(std::uint32_t windowId, WindowEventTarget* target) {
    ApplicationState::Current().windows[windowId] = target;
}

void UnregisterWindow(std::uint32_t windowId) {
    auto& state = ApplicationState::Current();
    const auto found = state.windows.find(windowId);
    if (found == state.windows.end())
        return;
    if (state.modal == found->second)
        state.modal = nullptr;
    if (state.activated == found->second)
        state.activated = nullptr;
    state.windows.erase(found);
}

WindowEventTarget* SetModalTarget(WindowEventTarget* target) {
    return std::exchange(ApplicationState::Current().modal, target);
}

std::uint32_t RegisterNoticeReceiver(NoticeReceiver receiver) {
    auto& state = ApplicationState::Current();
    const std::uint32_t id = state.nextNoticeReceiver++;
    state.noticeReceivers.emplace(id, std::move(receiver));
    return id;
}

void UnregisterNoticeReceiver(std::uint32_t id) {
    ApplicationState::Current().noticeReceivers.erase(id);
}

bool PostNotice(std::uint32_t receiverId, int code) {
    const std::uint32_t type = ApplicationState::Current().noticeEventType;
    if (type == 0)
        return false;
    SDL_Event event{};
    event.type = type;
    event.user.windowID = receiverId;
    event.user.code = code;
    return SDL_PushEvent(&event) == 1;
}

} // namespace detail
} // namespace toolkit
