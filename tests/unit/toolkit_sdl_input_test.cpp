/*
 * Hands SDL events built by hand to TranslateSdlEvent and checks the toolkit event that comes out,
 * with nothing passing through SDL's queue. Button, Window and Key fill in the fields for one kind
 * of event and stamp it with window ID 3, 4 or 5. Translate adds the posted types and unwraps the
 * result, after which a test looks at the window ID and at the alternative held in the variant.
 * Events that must yield nothing go to TranslateSdlEvent directly, because Translate counts an
 * empty result as a failure.
 */
#include "platform/sdl/sdl_input.h"
#include "toolkit_fixture_printers.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using toolkit::SdlTranslation;
using toolkit::TMouseButton;
using toolkit::TShiftFlag;
using toolkit::TVirtualKey;
namespace pe = toolkit::platform_event;

namespace {

// Notice and wake-up are told apart by type alone, so the two numbers must differ. SDL leaves the
// range from SDL_USEREVENT upwards to the application.
constexpr toolkit::SdlPostedTypes kPosted{SDL_USEREVENT, SDL_USEREVENT + 1};

// The point is the same for all cases, with x and y unequal so that swapped coordinates would
// show.
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = 3;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = 12;
    event.button.y = 34;
    return event;
}

// What data1 and data2 mean depends on the id: width and height for a size change, x and y for a
// move. The defaults serve events that carry neither.
SDL_Event Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = 4;
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = 5;
    event.key.keysym.sym = key;
    return event;
}

// An empty result is recorded as a failure but does not stop the test; the caller goes on with a
// default SdlTranslation, so it has to check the alternative before reading it.
SdlTranslation Translate(const SDL_Event& event) {
    const auto translation = toolkit::TranslateSdlEvent(event, kPosted);
    EXPECT_TRUE(translation.has_value());
    return translation.value_or(SdlTranslation{});
}

TEST(SdlInput, PressesAndReleasesCarryTheirButtonPointAndDoubleClick) {
    struct Case {
        SDL_Event event;
        TMouseButton button;
        bool pressed;
        bool doubleClick;
    };
    // SDL counts quick presses in a row: a count of 1 gives no ssDouble, while 2 and also 3 do.
    const Case cases[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1), TMouseButton::mbLeft, true, false},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2), TMouseButton::mbRight, true, true},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1), TMouseButton::mbMiddle, false, false},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 3), TMouseButton::mbExtra2, true, true},
    };
    for (const Case& c : cases) {
        const SdlTranslation translation = Translate(c.event);
        EXPECT_EQ(translation.windowId, 3u);
        const auto* button = std::get_if<pe::MouseButton>(&translation.what);
        // get_if gives null when another alternative is held, so the test must stop here before
        // the pointer is used.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->button, c.button);
        EXPECT_EQ(button->pressed, c.pressed);
        EXPECT_EQ(button->at, (toolkit::TPoint{12, 34}));
        EXPECT_EQ(button->shift.Contains(TShiftFlag::ssDouble), c.doubleClick);
    }
}

TEST(SdlInput, KeysTheBoxesNeedAreNamedAndTheRestAreOther) {
    // Both Enter keys end up as vkReturn. A key without a name of its own, such as the letter a,
    // still arrives as a KeyDown with vkOther and is not dropped.
    const std::pair<SDL_Keycode, TVirtualKey> cases[] = {{SDLK_RETURN, TVirtualKey::vkReturn},
                                                         {SDLK_KP_ENTER, TVirtualKey::vkReturn},
                                                         {SDLK_ESCAPE, TVirtualKey::vkEscape},
                                                         {SDLK_SPACE, TVirtualKey::vkSpace},
                                                         {SDLK_a, TVirtualKey::vkOther}};
    for (const auto& [key, expected] : cases) {
        const SdlTranslation translation = Translate(Key(key));
        const auto* down = std::get_if<pe::KeyDown>(&translation.what);
        ASSERT_NE(down, nullptr);
        EXPECT_EQ(down->key, expected) << SDL_GetKeyName(key);
    }
}

TEST(SdlInput, WindowChangesBecomeTheToolkitsOwn) {
    const auto resized = Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480));
    EXPECT_EQ(resized.windowId, 4u);
    ASSERT_TRUE(std::holds_alternative<pe::Resized>(resized.what));
    EXPECT_EQ(std::get<pe::Resized>(resized.what).width, 640);
    EXPECT_EQ(std::get<pe::Resized>(resized.what).height, 480);
    // A window can lie left of the main monitor's origin, so the minus sign of x has to survive
    // the translation.
    const auto moved = Translate(Window(SDL_WINDOWEVENT_MOVED, -20, 30));
    ASSERT_TRUE(std::holds_alternative<pe::Moved>(moved.what));
    EXPECT_EQ(std::get<pe::Moved>(moved.what).topLeft, (toolkit::TPoint{-20, 30}));
    EXPECT_TRUE(std::holds_alternative<pe::CloseRequest>(Translate(Window(SDL_WINDOWEVENT_CLOSE)).what));
    EXPECT_TRUE(std::holds_alternative<pe::Exposed>(Translate(Window(SDL_WINDOWEVENT_EXPOSED)).what));
    EXPECT_TRUE(std::holds_alternative<pe::MouseLeave>(Translate(Window(SDL_WINDOWEVENT_LEAVE)).what));
    EXPECT_FALSE(toolkit::TranslateSdlEvent(Window(SDL_WINDOWEVENT_HIT_TEST), kPosted).has_value());
}

TEST(SdlInput, EventsOfNoWindowAndThePlatformsOwnPosts) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(std::holds_alternative<pe::Quit>(Translate(quit).what));
    SDL_Event display{};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = SDL_DISPLAYEVENT_CONNECTED;
    const auto monitors = Translate(display);
    // SDL does not give out 0 as a window ID, so it can stand for "no window" here.
    EXPECT_EQ(monitors.windowId, 0u);
    EXPECT_TRUE(std::holds_alternative<pe::MonitorsChanged>(monitors.what));
    SDL_Event notice{};
    notice.type = kPosted.notice;
    notice.user.windowID = 9;
    notice.user.code = 2;
    const auto posted = Translate(notice);
    ASSERT_TRUE(std::holds_alternative<pe::Notice>(posted.what));
    // The window ID of a posted notice comes back as the receiver inside the payload, beside the
    // unchanged code.
    EXPECT_EQ(std::get<pe::Notice>(posted.what).receiver, 9u);
    EXPECT_EQ(std::get<pe::Notice>(posted.what).code, 2);
    SDL_Event wake{};
    wake.type = kPosted.wake;
    EXPECT_FALSE(toolkit::TranslateSdlEvent(wake, kPosted).has_value()) << "a wake-up carries nothing";
}

} // namespace
