/*
 * Turns one SDL event into at most one toolkit event, paired with the SDL id of its window.
 * TranslateSdlEvent() sorts by event type and leaves buttons, keys, modifiers and window changes
 * to small helpers, whose empty result means the event is dropped. Nothing is stored here, but the
 * modifier keys, and for button events the held mouse buttons, come from SDL's state at the time
 * of translation, not from the event.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

namespace toolkit {

namespace {

std::optional<TMouseButton> ButtonFrom(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
        return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
        return TMouseButton::mbMiddle;
    case SDL_BUTTON_X1:
        return TMouseButton::mbExtra1;
    case SDL_BUTTON_X2:
        return TMouseButton::mbExtra2;
    default:
        return std::nullopt;
    }
}

// `buttons` is SDL's mask of held buttons, not a button number. Moving with the left button and
// Ctrl held gives ssCtrl and ssLeft; either of the two Ctrl keys counts.
TShiftState ShiftNow(Uint32 buttons, bool doubleClick) {
    TShiftState shift;
    const SDL_Keymod keys = SDL_GetModState();
    if (keys & KMOD_SHIFT)
        shift.Add(TShiftFlag::ssShift);
    if (keys & KMOD_ALT)
        shift.Add(TShiftFlag::ssAlt);
    if (keys & KMOD_CTRL)
        shift.Add(TShiftFlag::ssCtrl);
    if (buttons & SDL_BUTTON_LMASK)
        shift.Add(TShiftFlag::ssLeft);
    if (buttons & SDL_BUTTON_RMASK)
        shift.Add(TShiftFlag::ssRight);
    if (buttons & SDL_BUTTON_MMASK)
        shift.Add(TShiftFlag::ssMiddle);
    if (doubleClick)
        shift.Add(TShiftFlag::ssDouble);
    return shift;
}

// A key without a name here still becomes a key press, as vkOther, whereas an unknown mouse button
// is dropped altogether.
TVirtualKey KeyFrom(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return TVirtualKey::vkReturn;
    case SDLK_ESCAPE:
        return TVirtualKey::vkEscape;
    case SDLK_SPACE:
        return TVirtualKey::vkSpace;
    default:
        return TVirtualKey::vkOther;
    }
}

std::optional<PlatformEvent::What> WindowChange(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        return platform_event::Exposed{};
    // SDL sends this for every change of size, also one the program made itself;
    // SDL_WINDOWEVENT_RESIZED would tell only of changes from outside.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return platform_event::Resized{event.data1, event.data2};
    case SDL_WINDOWEVENT_MOVED:
        return platform_event::Moved{{event.data1, event.data2}};
    case SDL_WINDOWEVENT_LEAVE:
        return platform_event::MouseLeave{};
    case SDL_WINDOWEVENT_CLOSE:
        return platform_event::CloseRequest{};
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return platform_event::Focus{true};
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return platform_event::Focus{false};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<SdlTranslation> TranslateSdlEvent(const SDL_Event& event, const SdlPostedTypes& posted) {
    // The type is registered at run time, so it cannot be a case label; 0 means none was
    // registered. The receiver travels in the windowID field but is no window, hence the id 0 in
    // the translation, which keeps the platform from looking it up.
    if (posted.notice != 0 && event.type == posted.notice)
        return SdlTranslation{0, platform_event::Notice{event.user.windowID, event.user.code}};
    switch (event.type) {
    case SDL_QUIT:
        return SdlTranslation{0, platform_event::Quit{}};
    case SDL_DISPLAYEVENT:
    // The X11 platform lets through only the window system's messages that tell of changed monitors.
    case SDL_SYSWMEVENT:
        return SdlTranslation{0, platform_event::MonitorsChanged{}};
    case SDL_WINDOWEVENT:
        if (auto change = WindowChange(event.window))
            return SdlTranslation{event.window.windowID, *change};
        return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto button = ButtonFrom(event.button.button);
        if (!button)
            return std::nullopt;
        // Unlike a motion event, a button event carries no mask of held buttons, so SDL is asked.
        // `clicks` counts on through quick presses: 1 gives no ssDouble, 2 and 3 do.
        const TShiftState shift = ShiftNow(SDL_GetMouseState(nullptr, nullptr), event.button.clicks >= 2);
        return SdlTranslation{
            event.button.windowID,
            platform_event::MouseButton{
                *button, event.type == SDL_MOUSEBUTTONDOWN, {event.button.x, event.button.y}, shift}};
    }
    case SDL_MOUSEMOTION:
        return SdlTranslation{
            event.motion.windowID,
            platform_event::MouseMove{{event.motion.x, event.motion.y}, ShiftNow(event.motion.state, false)}};
    case SDL_KEYDOWN:
        return SdlTranslation{event.key.windowID, platform_event::KeyDown{KeyFrom(event.key.keysym.sym)}};
    // The platform's wake posts end here as well: they have done their work by ending the wait.
    default:
        return std::nullopt;
    }
}

} // namespace toolkit
