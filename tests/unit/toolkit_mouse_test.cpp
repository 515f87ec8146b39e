/*
 * Checks which control receives a mouse press, in whose coordinates, and how long a left press
 * holds the mouse. MouseFixture builds a form with overlapping controls and hands them to Record,
 * after which presses lists what arrived, in order. Tests send input in form coordinates and
 * compare the entries with control-relative positions. The routing cases cover a single press, the
 * two hold tests cover sequences of presses and releases, and LetGoTest covers the ways a hold
 * ends without a release.
 */
#include "toolkit/dialogs.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit_fixture.h"

#include <functional>
#include <optional>

using toolkit::TLabel;
using toolkit::TMouseButton;
using toolkit::TPanel;
namespace testing_ = toolkit::testing;

namespace {

// Overlapping controls, every one recording its presses:
//
//   under  label  (10,10) 100 x 60      over     face image (50,30) 58 x 58, transparent
//   base   label (150,10) 100 x 100     hidden   label (160,20) on base, hidden
//   panel  (160,60) 80 x 40 on base     disabled label (190,20) on base, disabled
//          with onPanel (10,10) 20 x 20
class MouseFixture : public PlainFormFixture {
public:
    void SetUp() override {
        // Must come first: the lines below already use the form.
        PlainFormFixture::SetUp();
        form->SetName("form");
        Record(form.get());
        // The order of creation matters: where these controls overlap, the later one is expected
        // on top, so over lies above under, and hidden, disabled and panel lie above base.
        under = Add<TLabel>("under", 10, 10, 100, 60);
        over = Add<toolkit::TImage>("over", 50, 30, 58, 58);
        over->Picture().LoadFromResource("face_normal.bmp");
        over->SetTransparent(true);
        base = Add<TLabel>("base", 150, 10, 100, 100);
        hidden = Add<TLabel>("hidden", 160, 20, 20, 20);
        hidden->SetVisible(false);
        disabled = Add<TLabel>("disabled", 190, 20, 20, 20);
        disabled->SetEnabled(false);
        panel = Add<TPanel>("panel", 160, 60, 80, 40);
        // Placed relative to panel, so on the form it covers (170,70) to (190,90).
        onPanel = Add<TLabel>(panel, "onPanel", 10, 10, 20, 20);
        for (toolkit::TControl* control : form->Controls())
            Record(control);
        // Its parent is panel, not the form, so the loop over the form's controls is not relied on
        // to reach it.
        Record(onPanel);
        // The expected positions are worked out from the sizes given above, so no label may resize
        // itself to fit its text.
        for (TLabel* label : {under, base, hidden, disabled, onPanel})
            label->SetAutoSize(false);
        toolkit::Application().ProcessMessages();
    }

    // The last press, if any arrived.
    std::optional<Press> Last() const {
        return presses.empty() ? std::nullopt : std::optional<Press>(presses.back());
    }

    TLabel* under = nullptr;
    toolkit::TImage* over = nullptr;
    TLabel* base = nullptr;
    TLabel* hidden = nullptr;
    TLabel* disabled = nullptr;
    TPanel* panel = nullptr;
    TLabel* onPanel = nullptr;
};

// One press and the one entry it must produce. x and y are form coordinates; the position in
// expected is relative to the control that receives the press.
struct RoutingCase {
    const char* name;
    std::function<void(MouseFixture&)> prepare;
    int x;
    int y;
    TMouseButton button;
    Press expected;
};

// Has to be in the same namespace as RoutingCase, so that GoogleTest finds it by
// argument-dependent lookup when it prints a parameter.
std::ostream& operator<<(std::ostream& out, const RoutingCase& c) {
    return out << c.name;
}

// MouseFixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base.
class RoutingTest : public MouseFixture, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingTest, PressGoesToTheTopmostControlThatTakesTheMouse) {
    const auto& c = GetParam();
    // An empty std::function would throw when called.
    if (c.prepare)
        c.prepare(*this);
    testing_::PressMouse(*form, c.x, c.y, c.button);
    // Exactly one entry: the press must not also reach the controls underneath or the parent. The
    // check also guards front() against an empty list.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses.front(), c.expected);
}

void Nothing(MouseFixture&) {}
constexpr auto mbLeft = TMouseButton::mbLeft;
constexpr auto mbRight = TMouseButton::mbRight;
constexpr auto mbMiddle = TMouseButton::mbMiddle;

// Expected positions are the press minus the corner of the receiver. (175,75) is (15,15) on panel
// at (160,60), and (5,5) on onPanel, which sits at (10,10) there. With panel hidden or disabled
// its child takes nothing either, and the press falls through to base at (150,10) as (25,65).
INSTANTIATE_TEST_SUITE_P(
    Controls, RoutingTest,
    ::testing::Values(RoutingCase{"Alone", Nothing, 30, 20, mbLeft, {"under", mbLeft, 20, 10}},
                      RoutingCase{"LaterOneAbove", Nothing, 70, 40, mbLeft, {"over", mbLeft, 20, 10}},
                      RoutingCase{"TransparentPixelCounts", Nothing, 51, 31, mbLeft, {"over", mbLeft, 1, 1}},
                      RoutingCase{"RightButton", Nothing, 51, 31, mbRight, {"over", mbRight, 1, 1}},
                      RoutingCase{"MiddleButton", Nothing, 30, 20, mbMiddle, {"under", mbMiddle, 20, 10}},
                      RoutingCase{"HiddenTakesNothing", Nothing, 165, 25, mbLeft, {"base", mbLeft, 15, 15}},
                      RoutingCase{
                          "DisabledTakesNothing", Nothing, 195, 25, mbRight, {"base", mbRight, 45, 15}},
                      RoutingCase{"PanelAboveLabel", Nothing, 165, 65, mbLeft, {"panel", mbLeft, 5, 5}},
                      RoutingCase{"ChildOfPanel", Nothing, 175, 75, mbLeft, {"onPanel", mbLeft, 5, 5}},
                      RoutingCase{"HiddenPanelTakesNothing",
                                  [](MouseFixture& f) { f.panel->SetVisible(false); },
                                  175,
                                  75,
                                  mbLeft,
                                  {"base", mbLeft, 25, 65}},
                      RoutingCase{"DisabledPanelTakesNothing",
                                  [](MouseFixture& f) { f.panel->SetEnabled(false); },
                                  175,
                                  75,
                                  mbLeft,
                                  {"base", mbLeft, 25, 65}},
                      RoutingCase{"ShownAgain",
                                  [](MouseFixture& f) {
                                      // Both are switched on, but (165,25) lies only within
                                      // hidden, which spans x 160 to 180; disabled starts at 190.
                                      f.hidden->SetVisible(true);
                                      f.disabled->SetEnabled(true);
                                  },
                                  165,
                                  25,
                                  mbLeft,
                                  {"hidden", mbLeft, 5, 5}},
                      RoutingCase{"NothingElseThere", Nothing, 300, 200, mbLeft, {"form", mbLeft, 300, 200}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(MouseFixture, SecondPressOfADoubleClickIsAPressToo) {
    testing_::PressMouse(*form, 30, 20);
    testing_::ReleaseMouse(*form, 30, 20);
    // The 2 is the click count; it is what sets the last member of the expected Press to true.
    testing_::PressMouse(*form, 31, 21, mbLeft, 2);
    testing_::ReleaseMouse(*form, 31, 21);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1], (Press{"under", mbLeft, 21, 11, true}));
}

TEST_F(MouseFixture, LeftPressHoldsTheMouseUntilTheLeftButtonIsReleased) {
    testing_::PressMouse(*form, 30, 20);
    // Moved from (10,10) to (0,5) during the hold, so positions measured from the old corner would
    // differ: the press at (300,200) must arrive as (300,195), not as (290,190).
    under->SetBounds(0, 5, 100, 60);
    testing_::PressMouse(*form, 300, 200, mbRight);
    // Releasing another button must not end the hold; the presses that follow still go to under.
    testing_::ReleaseMouse(*form, 300, 200, mbRight);
    testing_::PressMouse(*form, 175, 75, mbMiddle);
    testing_::ReleaseMouse(*form, 175, 75, mbMiddle);
    // A second left press with no left release in between, at a point where over would otherwise
    // be on top.
    testing_::PressMouse(*form, 70, 40, mbLeft, 2);
    const std::vector<Press> held{{"under", mbLeft, 20, 10},
                                  {"under", mbRight, 300, 195},
                                  {"under", mbMiddle, 175, 70},
                                  {"under", mbLeft, 70, 35, true}};
    EXPECT_EQ(presses, held) << "while held, every press goes to it, measured from where it is now";

    // Released far outside the label, which still has to end the hold. The next press then follows
    // the usual routing and reaches onPanel.
    testing_::ReleaseMouse(*form, 300, 200);
    testing_::PressMouse(*form, 175, 75, mbRight);
    ASSERT_EQ(presses.size(), held.size() + 1);
    EXPECT_EQ(presses.back(), (Press{"onPanel", mbRight, 5, 5}));
}

// There is no release between these presses, so a hold started by one of them would show as the
// next one going to the wrong control. The label gets a right press, and the left presses go to
// the panel and to the form itself.
TEST_F(MouseFixture, OnlyALeftPressOnAControlWithoutWindowHoldsTheMouse) {
    testing_::PressMouse(*form, 30, 20, mbRight);
    testing_::PressMouse(*form, 165, 65, mbLeft);
    testing_::PressMouse(*form, 300, 200, mbLeft);
    const std::vector<Press> expected{
        {"under", mbRight, 20, 10}, {"panel", mbLeft, 5, 5}, {"form", mbLeft, 300, 200}};
    EXPECT_EQ(presses, expected);
}

// A left press at (pressX, pressY) in form coordinates makes a control hold the mouse, then letGo
// does the thing that must end the hold.
struct LetGoCase {
    const char* name;
    int pressX;
    int pressY;
    std::function<void(MouseFixture&)> letGo;
};

std::ostream& operator<<(std::ostream& out, const LetGoCase& c) {
    return out << c.name;
}

// The captor lives outside the form's ownership so that it can be destroyed on its own.
class LetGoTest : public MouseFixture, public ::testing::WithParamInterface<LetGoCase> {
public:
    void SetUp() override {
        MouseFixture::SetUp();
        // Created without an owner, so the unique_ptr alone decides when it is destroyed;
        // SetParent only places it on the form.
        loosePanel = std::make_unique<TPanel>(nullptr);
        loosePanel->SetParent(form.get());
        loosePanel->SetBounds(10, 150, 80, 60);
        // On the form it covers (15,155) to (45,185), so the press at (20,160) in PanelDestroyed
        // lands on it, not on the panel.
        looseChild = Add<TLabel>(loosePanel.get(), "looseChild", 5, 5, 30, 30);
        looseChild->SetAutoSize(false);
        Record(looseChild);
        looseLabel = std::make_unique<TLabel>(nullptr);
        looseLabel->SetName("looseLabel");
        looseLabel->SetParent(form.get());
        looseLabel->SetAutoSize(false);
        looseLabel->SetBounds(120, 150, 20, 20);
        Record(looseLabel.get());
    }
    void TearDown() override {
        // Both go before the form that is their parent. In the two cases that destroy one of them
        // the pointer is already null, and reset() then does nothing.
        looseLabel.reset();
        loosePanel.reset();
        MouseFixture::TearDown();
    }

    std::unique_ptr<TPanel> loosePanel;
    TLabel* looseChild = nullptr;
    std::unique_ptr<TLabel> looseLabel;
};

TEST_P(LetGoTest, CaptorLetsGo) {
    // Stays in place until the test ends, so it is there when the MessageBox case calls
    // ShowMessage.
    toolkit::testing::DialogScope dialogs;
    const auto& c = GetParam();
    testing_::PressMouse(*form, c.pressX, c.pressY);
    // Without this first press nothing would hold the mouse, and the rest would pass without
    // testing anything.
    ASSERT_EQ(presses.size(), 1u);
    c.letGo(*this);
    // The left button has not been released, so a hold that survived would take this press. The
    // point is on base, just outside panel, which ends at (240,100), and arrives as (245 - 150,
    // 105 - 10) = (95,95).
    testing_::PressMouse(*form, 245, 105, mbRight);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses.back(), (Press{"base", mbRight, 95, 95}));
}

// The panel cases press a child and then hide, disable or destroy its parent, which must end the
// child's hold as well. The casts to LetGoTest are valid because only that fixture runs these
// cases.
INSTANTIATE_TEST_SUITE_P(
    Ways, LetGoTest,
    ::testing::Values(LetGoCase{"Hidden", 30, 20, [](MouseFixture& f) { f.under->SetVisible(false); }},
                      LetGoCase{"Disabled", 30, 20, [](MouseFixture& f) { f.under->SetEnabled(false); }},
                      LetGoCase{"PanelHidden", 175, 75, [](MouseFixture& f) { f.panel->SetVisible(false); }},
                      LetGoCase{"PanelDisabled", 175, 75,
                                [](MouseFixture& f) { f.panel->SetEnabled(false); }},
                      LetGoCase{"Destroyed", 125, 155,
                                [](MouseFixture& f) { static_cast<LetGoTest&>(f).looseLabel.reset(); }},
                      LetGoCase{"PanelDestroyed", 20, 160,
                                [](MouseFixture& f) { static_cast<LetGoTest&>(f).loosePanel.reset(); }},
                      LetGoCase{"MessageBox", 30, 20, [](MouseFixture&) { toolkit::ShowMessage("Hallo"); }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

} // namespace
