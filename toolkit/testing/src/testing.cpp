/*
 * Turns test calls into SDL mouse events aimed at a form's window and, except in PostMousePress
 * and PostMouseRelease, runs the application's message loop before returning. The queries read the
 * form's window state directly; PixelAt first handles waiting messages. DialogScope and
 * ManualClock swap their own object into the application and hand the previous one back on
 * destruction, so nested scopes must end in the reverse order of their making.
 */
#include "toolkit/testing.h"

#include "controls/form_window.h"
#include "platform/sdl/sdl_window.h"
#include "toolkit/form.h"
#include "toolkit/sysutils.h"

#include <SDL.h>

namespace toolkit::testing {

namespace {

Uint8 SdlButton(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbLeft:
        return SDL_BUTTON_LEFT;
    case TMouseButton::mbRight:
        return SDL_BUTTON_RIGHT;
    case TMouseButton::mbMiddle:
        return SDL_BUTTON_MIDDLE;
    case TMouseButton::mbExtra1:
        return SDL_BUTTON_X1;
    case TMouseButton::mbExtra2:
        return SDL_BUTTON_X2;
    }
    // Reached only by a value that matches no case above; it counts as the left button.
    return SDL_BUTTON_LEFT;
}

Uint32 WindowId(TForm& form) {
    return SdlWindowIdOf(FormWindow::Of(form).Native());
}

void PostAndHandle(SDL_Event& event) {
    SDL_PushEvent(&event);
    Application().ProcessMessages();
}

SDL_Event ButtonEvent(TForm& form, Uint32 type, int x, int y, TMouseButton button, int clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = WindowId(form);
    event.button.button = SdlButton(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.x = x;
    event.button.y = y;
    return event;
}

void PostButton(TForm& form, Uint32 type, int x, int y, TMouseButton button, int clicks) {
    SDL_Event event = ButtonEvent(form, type, x, y, button, clicks);
    PostAndHandle(event);
}

} // namespace

void PressMouse(TForm& form, int x, int y, TMouseButton button, int clicks) {
    PostButton(form, SDL_MOUSEBUTTONDOWN, x, y, button, clicks);
}

void ReleaseMouse(TForm& form, int x, int y, TMouseButton button) {
    PostButton(form, SDL_MOUSEBUTTONUP, x, y, button, 1);
}

void ClickMouse(TForm& form, int x, int y, TMouseButton button) {
    // The press is handled in full before the release is built, and the release looks up the
    // window id again, so the form must still have its window after its press handlers have run.
    PressMouse(form, x, y, button);
    ReleaseMouse(form, x, y, button);
}

void PostMousePress(TForm& form, int x, int y, TMouseButton button) {
    SDL_Event event = ButtonEvent(form, SDL_MOUSEBUTTONDOWN, x, y, button, 1);
    // SDL copies the event into its queue, so the local may go before the loop handles it.
    SDL_PushEvent(&event);
}

void PostMouseRelease(TForm& form, int x, int y, TMouseButton button) {
    SDL_Event event = ButtonEvent(form, SDL_MOUSEBUTTONUP, x, y, button, 1);
    SDL_PushEvent(&event);
}

void MoveMouse(TForm& form, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId(form);
    event.motion.x = x;
    event.motion.y = y;
    PostAndHandle(event);
}

std::optional<TColor> PixelAt(TForm& form, int x, int y) {
    // Lets due painting happen first, so that the picture read below is current.
    Application().ProcessMessages();
    NativeWindow* window = FormWindow::Of(form).Native();
    if (!window)
        return std::nullopt;
    PixelBuffer pixels;
    try {
        pixels = window->Picture();
    } catch (const EDisplayError&) {
        return std::nullopt;
    }
    // A point outside the picture gives an empty result instead of a read beyond the pixels.
    if (!TRect::FromSize(0, 0, pixels.width, pixels.height).Contains({x, y}))
        return std::nullopt;
    return pixels.At(x, y);
}

TRect NativeBounds(const TForm& form) {
    const NativeWindow* window = FormWindow::Of(form).Native();
    return window ? window->Bounds() : TRect{};
}

int PaintCount(TForm& form) {
    return FormWindow::Of(form).PaintCount();
}

void ScriptedDialogs::ShowModal(const DialogRequest& request) {
    // Recorded before the callback runs, so the callback finds this request at the end of `shown`;
    // boxes it opens itself are added after it.
    shown.push_back(request);
    if (whileShown)
        whileShown(request);
}

DialogScope::DialogScope() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The application takes ownership below; this plain pointer keeps the presenter within the
    // test's reach while it is installed.
    dialogs_ = dialogs.get();
    previous_ = Application().SetDialogPresenter(std::move(dialogs));
}

DialogScope::~DialogScope() {
    Application().SetDialogPresenter(std::move(previous_));
}

ManualClock::ManualClock() : now_(Application().Now()) {
    // The clock reads `now_` through `this`, so the object must stay where it is while installed.
    // Time starts at the application's own current time and moves only through Advance.
    previous_ = Application().SetClock([this] { return now_; });
}

ManualClock::~ManualClock() {
    Application().SetClock(std::move(previous_));
}

} // namespace toolkit::testing
