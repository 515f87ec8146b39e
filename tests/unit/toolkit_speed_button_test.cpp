/*
 * Moves a simulated mouse over a flat speed button and checks its drawn edges, its state and its
 * click count. In the parameterised suite SetUp places the button, Perform plays the steps of a
 * case, and the pixels read by Edges are compared with what EdgesOf expects for the face. The
 * tests after it set up their own button for what a list of steps can't express: a modal box, a
 * hidden panel, disabling and the caption's colour.
 */
#include "toolkit/dialogs.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit_fixture.h"

#include <vector>

using toolkit::TColor;
using toolkit::TMouseButton;
namespace testing_ = toolkit::testing;

namespace {

enum class Face { Flat, Raised, Sunken };

enum class Act { Move, Press, Release };

struct Step {
    Act act;
    int x;
    int y;
    // Steps that leave this out use the left button; Perform ignores it for moves.
    TMouseButton button = TMouseButton::mbLeft;
};

struct ButtonCase {
    const char* name;
    std::vector<Step> steps;
    Face face;
    int clicks;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const ButtonCase& c) {
    return out << c.name;
}

// The button covers x 50 to 109 and y 50 to 79, so 60,60 and 62,61 are on it and 200,200 is off
// it. Moving it means moving the step points below as well.
constexpr int kLeft = 50;
constexpr int kTop = 50;
constexpr int kWidth = 60;
constexpr int kHeight = 30;
constexpr Step kEnter{Act::Move, 60, 60};
constexpr Step kLeave{Act::Move, 200, 200};
constexpr Step kPressOn{Act::Press, 60, 60};
// Two pixels right of and one below the press: a click needs both on the button, not on the same
// point.
constexpr Step kReleaseOn{Act::Release, 62, 61};
constexpr Step kReleaseOff{Act::Release, 200, 200};

class SpeedButtonTest : public PlainFormFixture, public ::testing::WithParamInterface<ButtonCase> {
public:
    void SetUp() override {
        PlainFormFixture::SetUp();
        button = Add<toolkit::TSpeedButton>("button", kLeft, kTop, kWidth, kHeight);
        button->SetFlat(true);
        button->OnClick = [this](toolkit::TComponent*) { ++clicks; };
    }

    void Perform(const Step& step) {
        switch (step.act) {
        case Act::Move:
            testing_::MoveMouse(*form, step.x, step.y);
            break;
        case Act::Press:
            testing_::PressMouse(*form, step.x, step.y, step.button);
            break;
        case Act::Release:
            testing_::ReleaseMouse(*form, step.x, step.y, step.button);
            break;
        }
    }

    // The colours of the top, left, bottom and right edges, from the middle of each.
    std::vector<TColor> Edges() {
        // The far edges are the last pixels inside, x = 50 + 60 - 1 = 109 and y = 50 + 30 - 1 =
        // 79; one further would read the form. The middles, x 80 and y 65, keep clear of the
        // corners, where light and dark edges meet.
        return {Pixel(kLeft + kWidth / 2, kTop), Pixel(kLeft, kTop + kHeight / 2),
                Pixel(kLeft + kWidth / 2, kTop + kHeight - 1), Pixel(kLeft + kWidth - 1, kTop + kHeight / 2)};
    }

    toolkit::TSpeedButton* button = nullptr;
    int clicks = 0;
};

// Lists the colours in the order of Edges, so the two vectors compare directly. Sunken is raised
// with light and dark swapped, and flat lets the form's colour show.
std::vector<TColor> EdgesOf(Face face) {
    const TColor light = toolkit::clBtnHighlight;
    const TColor dark = toolkit::clBtnShadow;
    switch (face) {
    case Face::Flat:
        return {kFormColor, kFormColor, kFormColor, kFormColor};
    case Face::Raised:
        return {light, light, dark, dark};
    case Face::Sunken:
        return {dark, dark, light, light};
    }
    // Reached only with a value outside the enum; an empty list can't equal four pixels, so the
    // comparison would fail.
    return {};
}

TEST_P(SpeedButtonTest, FaceAndClickFollowThePointerAndTheLeftButton) {
    // Pixels and clicks are read after the last step only, so a state in between needs a case of
    // its own that stops there.
    for (const Step& step : GetParam().steps)
        Perform(step);
    EXPECT_EQ(Edges(), EdgesOf(GetParam().face)) << "top, left, bottom, right edge";
    EXPECT_EQ(Pixel(kLeft + 3, kTop + 3), kFormColor) << "a flat button has no background";
    EXPECT_EQ(clicks, GetParam().clicks);
}

constexpr auto mbRight = TMouseButton::mbRight;

// A held button remembers its press while the pointer is away: it looks flat outside, sinks again
// on return and clicks once if released there. A press that began at 200,200 neither sinks the
// button nor clicks, though its release lands on it. The right button changes nothing, even during
// a left hold. The last argument turns names into test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Steps, SpeedButtonTest,
    ::testing::Values(
        ButtonCase{"Idle", {}, Face::Flat, 0}, ButtonCase{"PointerOver", {kEnter}, Face::Raised, 0},
        ButtonCase{"PointerGone", {kEnter, kLeave}, Face::Flat, 0},
        ButtonCase{"Held", {kEnter, kPressOn}, Face::Sunken, 0},
        ButtonCase{"HeldPointerOut", {kEnter, kPressOn, kLeave}, Face::Flat, 0},
        ButtonCase{"HeldPointerBack", {kEnter, kPressOn, kLeave, kEnter}, Face::Sunken, 0},
        ButtonCase{"ReleasedOver", {kEnter, kPressOn, kReleaseOn}, Face::Raised, 1},
        ButtonCase{
            "ReleasedOverAfterLeaving", {kEnter, kPressOn, kLeave, kEnter, kReleaseOn}, Face::Raised, 1},
        ButtonCase{"ReleasedElsewhere", {kEnter, kPressOn, kLeave, kReleaseOff}, Face::Flat, 0},
        ButtonCase{"RightButton",
                   {kEnter, {Act::Press, 60, 60, mbRight}, {Act::Release, 60, 60, mbRight}},
                   Face::Raised,
                   0},
        ButtonCase{"OtherButtonReleasedWhileHeld",
                   {kEnter, kPressOn, {Act::Press, 60, 60, mbRight}, {Act::Release, 60, 60, mbRight}},
                   Face::Sunken,
                   0},
        ButtonCase{
            "PressedElsewhereReleasedOver", {{Act::Press, 200, 200}, kEnter, kReleaseOn}, Face::Raised, 0},
        ButtonCase{"TwoClicks", {kEnter, kPressOn, kReleaseOn, kPressOn, kReleaseOn}, Face::Raised, 2}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A box that comes up while the button is held takes the mouse: the release that follows is no click.
TEST_F(PlainFormFixture, AModalBoxCancelsAHeldSpeedButton) {
    auto* button = Add<toolkit::TSpeedButton>("button", kLeft, kTop, kWidth, kHeight);
    int clicks = 0;
    button->OnClick = [&clicks](toolkit::TComponent*) { ++clicks; };
    testing_::MoveMouse(*form, 60, 60);
    testing_::PressMouse(*form, 60, 60);
    ASSERT_TRUE(button->IsDown());
    toolkit::testing::DialogScope dialogs;
    toolkit::ShowMessage("Zwischendurch");
    // The box alone has to end the hold; the release comes only afterwards and must find nothing
    // left to click.
    EXPECT_FALSE(button->IsDown());
    testing_::ReleaseMouse(*form, 60, 60);
    EXPECT_EQ(clicks, 0);
}

// Hidden with everything on it while the pointer is over it, it shows no hover state when it is back.
TEST_F(PlainFormFixture, SpeedButtonOnAHiddenPanelForgetsThePointer) {
    auto* panel = Add<toolkit::TPanel>("panel", 40, 40, 200, 100);
    auto* button = form->CreateComponent<toolkit::TSpeedButton>();
    button->SetParent(panel);
    // These bounds are relative to the panel: 40 + 10 puts the button at 50,50 on the form, so a
    // move to 60,60 hits it.
    button->SetBounds(10, 10, 60, 30);
    button->SetFlat(true);
    testing_::MoveMouse(*form, 60, 60);
    ASSERT_TRUE(button->IsHot());
    panel->SetVisible(false);
    // The pointer leaves while the panel is hidden. No move follows before the check, so a stale
    // hover state would still be there.
    testing_::MoveMouse(*form, 300, 200);
    panel->SetVisible(true);
    EXPECT_FALSE(button->IsHot());
    testing_::MoveMouse(*form, 60, 60);
    ASSERT_TRUE(button->IsHot());
    button->SetEnabled(false);
    EXPECT_FALSE(button->IsHot()) << "disabled under the pointer";
}

TEST_F(PlainFormFixture, SpeedButtonDrawsItsCaptionInItsFontColour) {
    auto* button = Add<toolkit::TSpeedButton>("button", 50, 50, 60, 30);
    button->SetFlat(true);
    toolkit::TFont font{"Arial", -20, {255, 255, 0}, 0};
    font.Style = static_cast<std::uint8_t>(toolkit::TFontStyle::fsBold);
    button->SetFont(font);
    button->SetCaption("X");
    // Only pure yellow counts, not the blended pixels at a letter's rim. The bold strokes must
    // give more than 20 of the button's 1800 pixels, and the strip above it none.
    const auto yellow = [](TColor pixel) { return pixel == TColor{255, 255, 0}; };
    EXPECT_GT(CountPixels(toolkit::TRect::FromSize(50, 50, 60, 30), yellow), 20);
    EXPECT_EQ(CountPixels(toolkit::TRect::FromSize(0, 0, 320, 50), yellow), 0);
}

} // namespace
