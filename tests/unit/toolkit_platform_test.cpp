/*
 * Checks the border between the toolkit and the platform: what native window a form asks for, how
 * open windows follow a change of monitors, how notices and timed waits behave, and how the
 * program ends when the display is lost. Most tests install a fake platform with two monitors
 * through PlatformScope and steer it from there, while the wait test uses the current platform as
 * it is. Where forms are used, the scope is made before them and so outlives them.
 */
#include "app/app_internals.h"
#include "controls/form_window.h"
#include "controls/native_window_description.h"
#include "toolkit/application.h"
#include "toolkit/fake_platform.h"
#include "toolkit/form.h"
#include "toolkit_fixture_printers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

using toolkit::DesktopMonitors;
using toolkit::TBorderStyle;
using toolkit::TRect;
using toolkit::TWindowState;
using toolkit::WindowPlacement;
using toolkit::testing::PlatformScope;

namespace {

// The primary monitor right of a larger one, so that screen and desktop coordinates differ.
const DesktopMonitors kTwoMonitors{{TRect::FromSize(0, 0, 1600, 900), TRect::FromSize(1600, 0, 1280, 1024)},
                                   1};

// The form has no owner, so the returned pointer alone governs its life. Nothing is shown until
// the caller asks for it.
std::unique_ptr<toolkit::TForm> MakeForm(TBorderStyle style, TWindowState state, const TRect& bounds) {
    auto form = std::make_unique<toolkit::TForm>(nullptr);
    form->SetBorderStyle(style);
    form->SetWindowState(state);
    form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    form->SetCaption("Ein Kasten");
    return form;
}

// The native window must exist by now, so callers show the form and run the loop first. The cast
// to a reference throws std::bad_cast if the window is not a fake one.
toolkit::testing::FakeWindow& FakeWindowOf(const toolkit::TForm& form) {
    return dynamic_cast<toolkit::testing::FakeWindow&>(*toolkit::FormWindow::Of(form).Native());
}

struct DescriptionCase {
    std::string name;
    TBorderStyle style;
    TWindowState state;
    WindowPlacement placement;
    bool borderless;
    bool resizable;
    bool dialog;
    friend std::ostream& operator<<(std::ostream& out, const DescriptionCase& c) { return out << c.name; }
};

// Style and state decide the placement together: wsMaximized covers the whole monitor for a form
// without a border, but asks for an ordinary maximised window for a sizeable one.
const DescriptionCase kDescriptions[] = {
    {"BorderlessMaximisedCoversItsMonitor", TBorderStyle::bsNone, TWindowState::wsMaximized,
     WindowPlacement::CoversMonitor, true, false, false},
    {"BorderlessNormalLiesAtItsBounds", TBorderStyle::bsNone, TWindowState::wsNormal,
     WindowPlacement::AtBounds, true, false, false},
    {"SizeableMaximisedIsMaximised", TBorderStyle::bsSizeable, TWindowState::wsMaximized,
     WindowPlacement::Maximized, false, true, false},
    {"SizeToolWindowIsResizable", TBorderStyle::bsSizeToolWin, TWindowState::wsNormal,
     WindowPlacement::AtBounds, false, true, false},
    {"DialogIsAFixedDialog", TBorderStyle::bsDialog, TWindowState::wsNormal, WindowPlacement::AtBounds, false,
     false, true},
    {"MinimisedStartsMinimised", TBorderStyle::bsSingle, TWindowState::wsMinimized,
     WindowPlacement::Minimized, false, false, false},
};

class NativeWindowDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {
public:
    // GoogleTest makes a fresh fixture for each case, so the monitors are in place before the form
    // is made.
    PlatformScope scope{kTwoMonitors};
};

TEST_P(NativeWindowDescriptionTest, FollowsTheFormsStyleAndState) {
    const DescriptionCase& expected = GetParam();
    // Screen coordinates: on the primary monitor, which lies at x = 1600 on the desktop.
    const auto form = MakeForm(expected.style, expected.state, TRect::FromSize(100, 50, 300, 200));
    const auto description = toolkit::DescribeNativeWindow(*form);
    EXPECT_EQ(description.placement, expected.placement);
    EXPECT_EQ(description.borderless, expected.borderless);
    EXPECT_EQ(description.resizable, expected.resizable);
    EXPECT_EQ(description.dialog, expected.dialog);
    // Only a dialog shows the form's own caption; other windows carry the application's title.
    EXPECT_EQ(description.title, expected.dialog ? "Ein Kasten" : toolkit::Application().Title());
    // A covering window takes its monitor's rectangle and ignores the form's bounds. The others
    // are shifted by the primary monitor's origin: 1600 + 100 = 1700, while y stays 50 because
    // that monitor's top is 0.
    EXPECT_EQ(description.bounds, expected.placement == WindowPlacement::CoversMonitor
                                      ? kTwoMonitors.Primary()
                                      : TRect::FromSize(1700, 50, 300, 200));
    ASSERT_TRUE(description.icon.has_value());
    // The icon is square, with one element for each pixel.
    EXPECT_EQ(description.icon->argb.size(),
              static_cast<std::size_t>(description.icon->size * description.icon->size));
}

INSTANTIATE_TEST_SUITE_P(Forms, NativeWindowDescriptionTest, ::testing::ValuesIn(kDescriptions),
                         [](const auto& form) { return form.param.name; });

TEST(PlatformEvents, ACoveringFormFollowsItsMonitorWhenTheMonitorsChange) {
    PlatformScope scope{kTwoMonitors};
    // The 10 x 10 bounds match no monitor, so the window can get the right size only by covering
    // one.
    const auto covering =
        MakeForm(TBorderStyle::bsNone, TWindowState::wsMaximized, TRect::FromSize(0, 0, 10, 10));
    const auto plain =
        MakeForm(TBorderStyle::bsNone, TWindowState::wsNormal, TRect::FromSize(20, 30, 300, 200));
    covering->Show();
    plain->Show();
    toolkit::Application().ProcessMessages();
    ASSERT_EQ(FakeWindowOf(*covering).Bounds(), kTwoMonitors.Primary());

    // The primary monitor takes a larger mode; the other one goes.
    const TRect larger = TRect::FromSize(0, 0, 1920, 1200);
    // The remaining monitor starts at 0, so screen and desktop coordinates agree from here on and
    // the form's bounds can equal the monitor's rectangle.
    scope.platform().ChangeMonitors({{larger}, 0});
    toolkit::Application().ProcessMessages();

    EXPECT_EQ(FakeWindowOf(*covering).Bounds(), larger);
    EXPECT_EQ(covering->BoundsRect(), larger);
    EXPECT_EQ(FakeWindowOf(*covering).Picture().width, 1920) << "painted at its new size";
    // Keeps its old desktop place, 1600 + 20 = 1620, although the primary monitor's origin has
    // moved to 0.
    EXPECT_EQ(FakeWindowOf(*plain).Bounds(), TRect::FromSize(1620, 30, 300, 200))
        << "a form that covers nothing stays";
}

TEST(PlatformEvents, NoticesPostedToThePlatformReachTheirReceiver) {
    PlatformScope scope{kTwoMonitors};
    int received = 0;
    // The lambda refers to a local variable, so the receiver must be unregistered before the test
    // returns.
    const std::uint32_t receiver =
        toolkit::detail::RegisterNoticeReceiver([&](int code) { received = code; });
    EXPECT_TRUE(toolkit::detail::PostNotice(receiver, 7));
    // Runs before the receiver is unregistered, so that the notice still finds it.
    toolkit::Application().ProcessMessages();
    toolkit::detail::UnregisterNoticeReceiver(receiver);
    EXPECT_EQ(received, 7);
}

class PlatformWaitTest : public ::testing::TestWithParam<std::chrono::nanoseconds> {};

// SDL counts a wait in whole milliseconds of a clock of whole milliseconds: left to itself, a wait that
// runs out ends up to a millisecond early, and the loop's timer would wake before its deadline.
TEST_P(PlatformWaitTest, AWaitThatRunsOutEndsNoEarlierThanAsked) {
    auto& platform = toolkit::detail::ThePlatform();
    // Takes out whatever is already queued, since an event would end the timed wait early and make
    // the result non-empty.
    while (platform.WaitEvent(std::chrono::nanoseconds{0})) {
    }
    const auto start = std::chrono::steady_clock::now();
    const auto event = platform.WaitEvent(GetParam());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(event.has_value());
    // Only the lower bound is checked, because a busy machine may wake the thread later than
    // asked.
    EXPECT_GE(waited, GetParam());
}

// The values lie below, on and between whole milliseconds. Cutting 2700 us down to 2 ms, for
// example, would end the wait 700 us early.
INSTANTIATE_TEST_SUITE_P(
    Timeouts, PlatformWaitTest,
    ::testing::Values(std::chrono::microseconds(300), std::chrono::microseconds(1000),
                      std::chrono::microseconds(2700), std::chrono::microseconds(10100)),
    [](const auto& timeout) {
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(timeout.param).count()) +
               "us";
    });

TEST(PlatformEventsDeathTest, ALostDisplayEndsTheProgramWithALineAndExitCodeOne) {
    // Runs the child by starting the test program anew instead of only forking, which is sounder
    // when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. Should the loop survive the lost display, the child exits
    // with 0 and the expected code 1 is missed. The message is a regular expression, hence the
    // escaped full stop.
    EXPECT_EXIT(
        {
            PlatformScope scope{kTwoMonitors};
            const auto form = MakeForm(TBorderStyle::bsNone, TWindowState::wsMaximized, {});
            form->Show();
            toolkit::Application().ProcessMessages();
            scope.platform().LoseDisplay();
            toolkit::Application().HandleMessage();
            std::fputs("the loop went on\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "unit_tests: Die Verbindung zum Bildschirm ist abgebrochen\\.");
}

} // namespace
