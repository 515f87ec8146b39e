/*
 * Checks where windows land on desktops with several monitors, and how the game's window reacts
 * when the monitors change. SetUp installs a simulated layout before any form exists. The tests
 * then compare two coordinate systems: NativeBounds counts in desktop coordinates, while
 * BoundsRect and MonitorRectOf count from the top-left corner of the primary monitor. The first
 * suite keeps one layout for the whole test; the second replaces it under a shown game form and
 * runs the message loop before looking again.
 */
#include "Unit1.h"
#include "app/screen_geometry.h"
#include "controls/form_window.h"
#include "controls/message_form.h"
#include "platform/monitors.h"
#include "toolkit/fake_platform.h"
#include "toolkit/image.h"
#include "toolkit/panel.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/testing.h"
#include "toolkit_fixture_printers.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using toolkit::DesktopMonitors;
using toolkit::TRect;

namespace {

// One desktop layout: the monitors' bounds plus the index of the primary one. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct MonitorCase {
    std::string name;
    DesktopMonitors desktop;
    // GoogleTest prints a parameter through this operator, so a failure names the layout instead
    // of dumping its contents.
    friend std::ostream& operator<<(std::ostream& out, const MonitorCase& layout) {
        return out << layout.name;
    }
};

// Desktop coordinates, as the window system reports them.
const MonitorCase kLayouts[] = {
    {"PrimaryRightOfALargerOne",
     {{TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1280, 800)}, 1}},
    {"PrimaryLeftOfASmallerOne", {{TRect::FromSize(0, 0, 1024, 768), TRect::FromSize(1024, 0, 800, 600)}, 0}},
    {"PrimaryBelowRight", {{TRect::FromSize(0, 0, 1920, 1080), TRect::FromSize(1920, 300, 1024, 768)}, 1}},
    {"PrimaryAboveLeftOfTheOrigin",
     {{TRect::FromSize(-1600, -900, 1600, 900), TRect::FromSize(0, 0, 1280, 1024)}, 0}},
};

// Puts a platform with a layout of monitors in place of the dummy driver's one screen while the test runs.
class MonitorTest : public ::testing::TestWithParam<MonitorCase> {
public:
    void SetUp() override { platform.emplace(GetParam().desktop); }
    void TearDown() override {
        // The form goes first, while the platform it was shown on is still installed.
        form.reset();
        platform.reset();
    }

    // In desktop coordinates, so its corner need not be (0,0). at() throws if a layout's primary
    // index is out of range.
    const TRect& Primary() const { return GetParam().desktop.bounds.at(GetParam().desktop.primary); }

    std::optional<toolkit::testing::PlatformScope> platform;
    std::unique_ptr<TForm1> form;
};

TEST_P(MonitorTest, TheGameCoversThePrimaryMonitorWithItsPanelInTheMiddle) {
    form = toolkit::CreateLoadedForm<TForm1>();
    form->Show();
    toolkit::Application().ProcessMessages();

    EXPECT_EQ(toolkit::Screen().Width(), Primary().Width());
    EXPECT_EQ(toolkit::Screen().Height(), Primary().Height());
    // The same window in both systems: with the primary at (1280,0) and 1280 x 800, the native
    // bounds start at x = 1280, while BoundsRect starts at 0.
    EXPECT_EQ(toolkit::testing::NativeBounds(*form), Primary());
    EXPECT_EQ(form->BoundsRect(), TRect::FromSize(0, 0, Primary().Width(), Primary().Height()));
    EXPECT_EQ(form->panGame->Left(), (Primary().Width() - form->panGame->Width()) / 2);
    EXPECT_EQ(form->panGame->Top(), (Primary().Height() - form->panGame->Height()) / 2);
}

TEST_P(MonitorTest, AFormIsOnTheMonitorThatHoldsItsCentre) {
    const TRect primary = Primary();
    for (const TRect& monitor : GetParam().desktop.bounds) {
        // Converts from desktop to screen coordinates. With the primary at (1920,300), the monitor
        // at (0,0) becomes (-1920,-300).
        const TRect screenMonitor = monitor.Offset(-primary.Left, -primary.Top);
        toolkit::TForm plain(nullptr);
        plain.SetBorderStyle(toolkit::TBorderStyle::bsNone);
        // Mostly on the monitor, reaching over its top-left corner.
        plain.SetBounds(screenMonitor.Left - 50, screenMonitor.Top - 40, 300, 200);
        // Asked once before Show and once after it, since the answer must not depend on the window
        // being visible.
        EXPECT_EQ(toolkit::MonitorRectOf(plain), screenMonitor);
        plain.Show();
        toolkit::Application().ProcessMessages();
        EXPECT_EQ(toolkit::testing::NativeBounds(plain),
                  TRect::FromSize(monitor.Left - 50, monitor.Top - 40, 300, 200));
        EXPECT_EQ(toolkit::MonitorRectOf(plain), screenMonitor);
    }
}

TEST_P(MonitorTest, AFormOffEveryMonitorBelongsToTheOneItOverlapsMost) {
    const TRect primary = Primary();
    for (const TRect& monitor : GetParam().desktop.bounds) {
        const TRect screenMonitor = monitor.Offset(-primary.Left, -primary.Top);
        // Its centre lies above every monitor; its lower end reaches into this one.
        const TRect overhanging =
            TRect::FromSize(screenMonitor.Left + 10, screenMonitor.Top - 4000, 100, 5000);
        EXPECT_EQ(toolkit::MonitorRectOf(overhanging), screenMonitor);
    }
    // With no overlap at all the primary monitor is the answer, and in screen coordinates that one
    // starts at (0,0).
    EXPECT_EQ(toolkit::MonitorRectOf(TRect::FromSize(100000, 100000, 10, 10)),
              TRect::FromSize(0, 0, primary.Width(), primary.Height()));
}

TEST_P(MonitorTest, ABoxWithoutAGameWindowIsCentredOnThePrimaryMonitor) {
    // A main form left behind by another test would give the box something else to go by, so its
    // absence is a precondition.
    ASSERT_EQ(toolkit::Application().MainForm(), nullptr);
    toolkit::MessageForm box(
        {"Pluffel", "Spielende, Du hast 0 Punkte.", toolkit::TMsgDlgType::mtInformation});
    box.Show();
    const TRect bounds = toolkit::testing::NativeBounds(box);
    // The native bounds are in desktop coordinates; taking off the primary's corner leaves the
    // margin, which must be half of the free space, rounded as integer division does.
    EXPECT_EQ(bounds.Left - Primary().Left, (Primary().Width() - bounds.Width()) / 2);
    EXPECT_EQ(bounds.Top - Primary().Top, (Primary().Height() - bounds.Height()) / 2);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& layout) { return layout.param.name; });

// A layout in which the game starts, on its primary monitor, and the layout that replaces it while
// the game is shown.
struct MonitorChange {
    std::string name;
    DesktopMonitors before;
    DesktopMonitors after;
    TRect covered; // where the game's window lies afterwards, in desktop coordinates
    friend std::ostream& operator<<(std::ostream& out, const MonitorChange& change) {
        return out << change.name;
    }
};

// The window stays with its own monitor where that still exists, even if another one becomes
// primary: in the last case it still covers (0,0) 1280 x 1024. If its monitor is gone, it covers
// the one that is left.
const MonitorChange kChanges[] = {
    {"ResolutionLowered",
     {{TRect::FromSize(0, 0, 1280, 1024)}, 0},
     {{TRect::FromSize(0, 0, 800, 600)}, 0},
     TRect::FromSize(0, 0, 800, 600)},
    {"ResolutionRaised",
     {{TRect::FromSize(0, 0, 800, 600)}, 0},
     {{TRect::FromSize(0, 0, 1920, 1080)}, 0},
     TRect::FromSize(0, 0, 1920, 1080)},
    {"ItsMonitorWentTheOtherIsPrimary",
     {{TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1024, 768)}, 1},
     {{TRect::FromSize(0, 0, 1280, 1024)}, 0},
     TRect::FromSize(0, 0, 1280, 1024)},
    {"ItsMonitorMovedRightOfANewOne",
     {{TRect::FromSize(0, 0, 1024, 768)}, 0},
     {{TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1024, 768)}, 1},
     TRect::FromSize(1280, 0, 1024, 768)},
    {"AnotherMonitorBecamePrimary",
     {{TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1024, 768)}, 0},
     {{TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1024, 768)}, 1},
     TRect::FromSize(0, 0, 1280, 1024)},
};

class MonitorChangeTest : public ::testing::TestWithParam<MonitorChange> {
public:
    void SetUp() override { platform.emplace(GetParam().before); }
    void TearDown() override {
        form.reset();
        platform.reset();
    }

    std::optional<toolkit::testing::PlatformScope> platform;
    std::unique_ptr<TForm1> form;
};

// The window is maximised, so it follows its monitor: "X" keeps its place 3 px from the right, the
// start panel is in the middle again, and the face and the ball stay where they can be seen.
TEST_P(MonitorChangeTest, TheGameCoversItsMonitorAgain) {
    form = toolkit::CreateLoadedForm<TForm1>();
    form->Show();
    toolkit::Application().ProcessMessages();
    // The game starts on the primary monitor of the old layout; without that, the check after the
    // change would prove nothing.
    const TRect before = GetParam().before.Primary();
    ASSERT_EQ(toolkit::testing::NativeBounds(*form), before);
    // Where a larger screen put them: bottom right.
    form->Target->SetBounds(before.Width() - 70, before.Height() - 60, 63, 58);
    form->Ball->SetBounds(before.Width() - 30, before.Height() - 30, 29, 29);

    platform->platform().ChangeMonitors(GetParam().after);
    // Gives the form the chance to handle the change before its bounds are read.
    toolkit::Application().ProcessMessages();

    const TRect& covered = GetParam().covered;
    EXPECT_EQ(toolkit::testing::NativeBounds(*form), covered);
    const TRect primary = GetParam().after.Primary();
    // Screen coordinates count from the new primary, so a window that did not move can still get
    // new bounds: in AnotherMonitorBecamePrimary its left edge becomes 0 - 1280 = -1280.
    EXPECT_EQ(form->BoundsRect(), covered.Offset(-primary.Left, -primary.Top));
    // The positions checked below are derived from this size, so a wrong one ends the test here.
    ASSERT_EQ(form->ClientWidth(), covered.Width());
    ASSERT_EQ(form->ClientHeight(), covered.Height());
    EXPECT_EQ(form->SpeedButton1->Left() + form->SpeedButton1->Width(), covered.Width() - 3);
    EXPECT_EQ(form->panGame->Left(), (covered.Width() - form->panGame->Width()) / 2);
    EXPECT_EQ(form->panGame->Top(), (covered.Height() - form->panGame->Height()) / 2);
    // The casts to the common base class give the braced list a single element type, which the
    // loop needs.
    for (const toolkit::TControl* face :
         {static_cast<toolkit::TControl*>(form->Target), static_cast<toolkit::TControl*>(form->Ball)}) {
        const TRect client = TRect::FromSize(0, 0, covered.Width(), covered.Height());
        // The intersection equals the control's own bounds just when no part of it sticks out of
        // the client area.
        EXPECT_EQ(client.Intersection(face->BoundsRect()), face->BoundsRect()) << face->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, MonitorChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& change) { return change.param.name; });

} // namespace
