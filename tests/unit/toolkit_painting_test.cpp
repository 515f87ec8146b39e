/*
 * Checks how a form and its controls reach the screen: which control covers which, what is
 * clipped, and how many paints a batch of changes costs. The tests build controls on the fixture's
 * form, run the message loop, then compare single pixels or the form's paint count. A count means
 * something only against an earlier reading, so the loop must be drained before a baseline is
 * read. PaintingFixture lays out one shared scene, which two parameterised suites alter through
 * small functions: one sets values already held, the other sets values that must change a given
 * pixel.
 */
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit_fixture.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using toolkit::TColor;
using toolkit::TLabel;
using toolkit::TPanel;

namespace {

constexpr TColor kRed{200, 0, 0};
constexpr TColor kYellow{230, 230, 0};
constexpr TColor kGreen{0, 150, 0};

// Labels made by these tests mostly have no caption, so an auto-sized one would follow its text
// and lose the bounds the test gave it. The label is handed back so that the call can wrap Add in
// one expression.
TLabel* Opaque(TLabel* label, TColor color) {
    label->SetAutoSize(false);
    label->SetColor(color);
    return label;
}

TEST_F(PlainFormFixture, LaterControlsLieAboveEarlierOnesAndPanelsAboveThem) {
    // Created before both labels, so creation order alone would put it at the bottom.
    auto* panel = Add<TPanel>("panel", 90, 30, 60, 40);
    panel->SetColor(kGreen);
    Opaque(Add<TLabel>("first", 10, 10, 60, 40), kRed);
    Opaque(Add<TLabel>("second", 40, 20, 70, 40), kYellow);

    // The first label spans x 10 to 69 and y 10 to 49, the second x 40 to 109 and y 20 to 59, the
    // panel x 90 to 149 and y 30 to 69. So (20, 15) lies in the first label alone, (50, 30) in
    // both labels, and (100, 45) in the second label and the panel.
    EXPECT_EQ(Pixel(20, 15), kRed);
    EXPECT_EQ(Pixel(50, 30), kYellow) << "the later label covers the earlier one";
    EXPECT_EQ(Pixel(100, 45), kGreen) << "the panel, though created first, covers the label";
}

TEST_F(PlainFormFixture, PanelChildrenAreClippedToThePanel) {
    auto* panel = Add<TPanel>("panel", 50, 50, 60, 40);
    panel->SetColor(kGreen);
    // Reaches to x 109 and y 79 in the panel's coordinates, past the panel's 60 x 40 on the right
    // and below.
    Opaque(Add<TLabel>(panel, "inner", 30, 20, 80, 60), kYellow);

    // The points are written as the panel's origin plus an offset in the panel. All three offsets
    // lie within the label's own bounds, so without clipping the last two would be yellow as well.
    EXPECT_EQ(Pixel(50 + 40, 50 + 30), kYellow);
    EXPECT_EQ(Pixel(50 + 70, 50 + 30), kFormColor) << "right of the panel";
    EXPECT_EQ(Pixel(50 + 40, 50 + 50), kFormColor) << "below the panel";
}

TEST_F(PlainFormFixture, OnePaintPerPassAndNoneWithoutChange) {
    auto* label = Opaque(Add<TLabel>("label", 10, 10, 40, 20), kRed);
    auto* panel = Add<TPanel>("panel", 100, 10, 60, 40);
    // Lets the first paints through, so that the baseline is not raised later by work left over
    // from creation.
    toolkit::Application().ProcessMessages();
    const int painted = toolkit::testing::PaintCount(*form);

    toolkit::Application().ProcessMessages();
    EXPECT_EQ(toolkit::testing::PaintCount(*form), painted) << "nothing changed";

    // Four changes to two controls, all made before the loop runs again, must be gathered into a
    // single paint.
    label->SetColor(kYellow);
    label->SetLeft(20);
    panel->SetTop(100);
    panel->SetColor(kGreen);
    toolkit::Application().ProcessMessages();
    EXPECT_EQ(toolkit::testing::PaintCount(*form), painted + 1);

    // Hiding is a visible change in itself, so it gets a pass of its own before the new baseline
    // is read.
    label->SetVisible(false);
    toolkit::Application().ProcessMessages();
    const int afterHiding = toolkit::testing::PaintCount(*form);
    label->SetBounds(200, 200, 50, 50);
    label->SetColor(kRed);
    toolkit::Application().ProcessMessages();
    EXPECT_EQ(toolkit::testing::PaintCount(*form), afterHiding) << "a hidden label changes nothing visible";
}

// What a press changes reaches the screen before the loop takes the next message, however many wait
// behind the press.
TEST_F(PlainFormFixture, APressIsPaintedBeforeTheNextMessageIsTaken) {
    auto* label = Opaque(Add<TLabel>("label", 10, 10, 40, 20), kRed);
    toolkit::Application().ProcessMessages();
    label->OnMouseDown = [&](toolkit::TComponent*, toolkit::TMouseButton, toolkit::TShiftState, int, int) {
        label->SetColor(kYellow);
    };
    // Stays empty until the release handler runs, which tells a release that never arrived from a
    // paint count of zero.
    std::optional<int> paintedAtRelease;
    label->OnMouseUp = [&](toolkit::TComponent*, toolkit::TMouseButton, toolkit::TShiftState, int, int) {
        paintedAtRelease = toolkit::testing::PaintCount(*form);
    };
    const int before = toolkit::testing::PaintCount(*form);
    // Both messages are queued before the loop runs, and a single HandleMessage must take them in
    // turn: press, paint, release.
    toolkit::testing::PostMousePress(*form, 20, 15);
    toolkit::testing::PostMouseRelease(*form, 20, 15);
    toolkit::Application().HandleMessage();
    ASSERT_TRUE(paintedAtRelease.has_value()) << "the release was not handled in the same pass";
    EXPECT_EQ(*paintedAtRelease, before + 1) << "the press's change was not painted before the release";
    EXPECT_EQ(Pixel(20, 15), kYellow);
}

// A control that notes each time it is painted.
class PaintNoting : public toolkit::TControl {
public:
    using TControl::TControl;
    // Draws nothing. Controls that share one log record the order in which they were painted
    // relative to each other.
    void Paint(toolkit::Canvas&) const override {
        if (log)
            log->push_back(Name());
    }
    // Not owned; the vector must outlive any paint made while it is set. Null means that paints go
    // unrecorded.
    std::vector<std::string>* log = nullptr;
};

// A handler that changes the picture the player waits for can have it shown before it goes on with
// what follows from it; the rest is painted in the same pass as ever.
TEST_F(PlainFormFixture, UpdatePaintsWhatWaitsNowAndWhatFollowsItInThePass) {
    auto* panel = Add<TPanel>("panel", 0, 0, 200, 100);
    auto* face = Add<PaintNoting>(panel, "face", 10, 10, 40, 40);
    // Begins at x = 220, right of the panel's edge at 200, so face and score share no area.
    auto* score = Add<PaintNoting>("score", 220, 10, 40, 20);
    toolkit::Application().ProcessMessages();
    std::vector<std::string> painted;
    // Attached after the first pass, so the log holds only what the press and the later Update
    // bring about.
    face->log = score->log = &painted;
    std::optional<int> paintedAtUpdate;
    face->OnMouseDown = [&](toolkit::TComponent*, toolkit::TMouseButton, toolkit::TShiftState, int, int) {
        // Invalidate marks the face as waiting and Update paints it inside the handler, so the
        // count read next is already one higher. The score is invalidated after that and is left
        // to the ordinary pass, which accounts for the second paint.
        face->Invalidate();
        face->Update();
        paintedAtUpdate = toolkit::testing::PaintCount(*form);
        painted.push_back("after Update");
        score->Invalidate();
    };
    const int before = toolkit::testing::PaintCount(*form);
    toolkit::testing::PressMouse(*form, 20, 20);
    EXPECT_EQ(painted, (std::vector<std::string>{"face", "after Update", "score"}));
    EXPECT_EQ(paintedAtUpdate, before + 1);
    EXPECT_EQ(toolkit::testing::PaintCount(*form), before + 2);

    painted.clear();
    // Nothing has been invalidated since the last pass, so Update must leave both the log and the
    // count alone.
    face->Update();
    EXPECT_TRUE(painted.empty()) << "nothing waited to be painted";
    EXPECT_EQ(toolkit::testing::PaintCount(*form), before + 2);
}

// One of each kind of control, all showing and none overlapping.
class PaintingFixture : public PlainFormFixture {
public:
    // Ends by running the loop, so each test starts from a painted form with nothing waiting.
    // SameValueTest sets several of these values again and VisibleChangeTest relies on these
    // positions, so a change here must be carried over to both lists of cases.
    void SetUp() override {
        PlainFormFixture::SetUp();
        label = Opaque(Add<TLabel>("label", 10, 10, 60, 30), kRed);
        // Gets no colour of its own, unlike the other labels, so that it still shows its parent's
        // colour.
        plain = Add<TLabel>("plain", 10, 50, 40, 20);
        plain->SetAutoSize(false);
        image = Add<toolkit::TImage>("image", 10, 100, 58, 58);
        image->Picture().LoadFromResource("face_normal.bmp");
        image->SetTransparent(true);
        button = Add<toolkit::TSpeedButton>("button", 100, 100, 40, 30);
        button->SetFlat(true);
        panel = Add<TPanel>("panel", 200, 20, 100, 80);
        panel->SetColor(kGreen);
        // Placed in the panel's coordinates: on the form it covers x 210 to 239 and y 30 to 49.
        inner = Opaque(Add<TLabel>(panel, "inner", 10, 10, 30, 20), kYellow);
        toolkit::Application().ProcessMessages();
    }

    TLabel* label = nullptr;
    TLabel* plain = nullptr;
    toolkit::TImage* image = nullptr;
    toolkit::TSpeedButton* button = nullptr;
    TPanel* panel = nullptr;
    TLabel* inner = nullptr;
};

// The name becomes part of the test's name, so it must be unique in its suite and hold only
// letters, digits and underscores.
struct Change {
    const char* name;
    std::function<void(PaintingFixture&)> apply;
};

// GoogleTest uses this to print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const Change& change) {
    return out << change.name;
}

class SameValueTest : public PaintingFixture, public ::testing::WithParamInterface<Change> {};

TEST_P(SameValueTest, SettingAPropertyToItsValuePaintsNothing) {
    const int painted = toolkit::testing::PaintCount(*form);
    GetParam().apply(*this);
    // Without this pass a needlessly requested paint would still be waiting, and the count would
    // look unchanged.
    toolkit::Application().ProcessMessages();
    EXPECT_EQ(toolkit::testing::PaintCount(*form), painted);
}

// Each entry repeats a value that the control already holds, from SetUp or by default. The raised
// outer bevel, for one, is never set by the fixture, so a new default would make that case fail.
INSTANTIATE_TEST_SUITE_P(
    Properties, SameValueTest,
    ::testing::Values(
        Change{"Bounds", [](PaintingFixture& f) { f.label->SetBounds(10, 10, 60, 30); }},
        Change{"Visible", [](PaintingFixture& f) { f.label->SetVisible(true); }},
        Change{"Enabled", [](PaintingFixture& f) { f.label->SetEnabled(true); }},
        Change{"Caption", [](PaintingFixture& f) { f.label->SetCaption(""); }},
        Change{"Color", [](PaintingFixture& f) { f.label->SetColor(kRed); }},
        Change{"ParentColorOff", [](PaintingFixture& f) { f.label->SetParentColor(false); }},
        Change{"ParentColorOn", [](PaintingFixture& f) { f.plain->SetParentColor(true); }},
        Change{"Font", [](PaintingFixture& f) { f.label->SetFont(f.label->Font()); }},
        Change{"LabelTransparent", [](PaintingFixture& f) { f.label->SetTransparent(false); }},
        Change{"LabelAutoSize", [](PaintingFixture& f) { f.label->SetAutoSize(false); }},
        Change{"ImageStretch", [](PaintingFixture& f) { f.image->SetStretch(false); }},
        Change{"ImageTransparent", [](PaintingFixture& f) { f.image->SetTransparent(true); }},
        Change{"ImageAutoSize", [](PaintingFixture& f) { f.image->SetAutoSize(false); }},
        Change{"ButtonFlat", [](PaintingFixture& f) { f.button->SetFlat(true); }},
        Change{"PanelBevelOuter",
               [](PaintingFixture& f) { f.panel->SetBevelOuter(toolkit::TPanelBevel::bvRaised); }},
        Change{"PanelBevelInner",
               [](PaintingFixture& f) { f.panel->SetBevelInner(toolkit::TPanelBevel::bvNone); }},
        Change{"PanelBevelWidth", [](PaintingFixture& f) { f.panel->SetBevelWidth(1); }},
        Change{"FormColor", [](PaintingFixture& f) { f.form->SetColor(kFormColor); }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

struct VisibleChange {
    const char* name;
    std::function<void(PaintingFixture&)> apply;
    // In the form's coordinates, even when the changed control lies inside the panel.
    toolkit::TPoint at;
    TColor shows;
};

std::ostream& operator<<(std::ostream& out, const VisibleChange& change) {
    return out << change.name;
}

class VisibleChangeTest : public PaintingFixture, public ::testing::WithParamInterface<VisibleChange> {};

TEST_P(VisibleChangeTest, ShowsOnTheNextPass) {
    const auto& change = GetParam();
    // If the point showed the final colour beforehand, the check below would pass without any
    // repaint.
    ASSERT_NE(Pixel(change.at.X, change.at.Y), change.shows) << "the change must be visible to be tested";
    change.apply(*this);
    EXPECT_EQ(toolkit::testing::PixelAt(*form, change.at.X, change.at.Y), change.shows);
}

// The fixture gives this colour to no control, so it can appear only through the change under
// test.
constexpr TColor kBlue{0, 0, 230};

// Each point isolates its change: (150, 200) is bare form, and (250, 80) is panel outside the
// inner label. Hiding the panel is checked at (215, 35), inside the inner label, so the child must
// vanish along with its parent. Moving the label to x = 100 must uncover the form at (20, 20).
INSTANTIATE_TEST_SUITE_P(
    Properties, VisibleChangeTest,
    ::testing::Values(
        VisibleChange{"FormColor", [](PaintingFixture& f) { f.form->SetColor(kBlue); }, {150, 200}, kBlue},
        VisibleChange{"PanelColor", [](PaintingFixture& f) { f.panel->SetColor(kBlue); }, {250, 80}, kBlue},
        VisibleChange{"LabelColor", [](PaintingFixture& f) { f.label->SetColor(kBlue); }, {20, 20}, kBlue},
        VisibleChange{
            "LabelOnAPanelColor", [](PaintingFixture& f) { f.inner->SetColor(kBlue); }, {215, 35}, kBlue},
        VisibleChange{"LabelMoved", [](PaintingFixture& f) { f.label->SetLeft(100); }, {20, 20}, kFormColor},
        VisibleChange{
            "LabelHidden", [](PaintingFixture& f) { f.label->SetVisible(false); }, {20, 20}, kFormColor},
        VisibleChange{
            "PanelHidden", [](PaintingFixture& f) { f.panel->SetVisible(false); }, {215, 35}, kFormColor},
        VisibleChange{
            "ParentColorOn", [](PaintingFixture& f) { f.label->SetParentColor(true); }, {20, 20}, kFormColor},
        // A control showing its parent's colour takes a colour of its own even when that is the one it
        // held before.
        VisibleChange{"OwnColorLikeTheOldOne",
                      [](PaintingFixture& f) { f.plain->SetColor(toolkit::clBtnFace); },
                      {20, 60},
                      toolkit::clBtnFace}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The change goes through the picture and not through a setter of the image, yet the image must
// still be repainted.
TEST_F(PaintingFixture, AssignedPictureShowsOnTheNextPass) {
    toolkit::TPicture hit;
    hit.LoadFromResource("face_hit.bmp");
    // The image lies at (10, 100), so this picture pixel appears on the form at (38, 128).
    const TColor hitNose = hit.Bitmap()->Pixel(28, 28);
    ASSERT_NE(Pixel(10 + 28, 100 + 28), hitNose);
    image->Picture().Assign(hit);
    EXPECT_EQ(Pixel(10 + 28, 100 + 28), hitNose);
    // After Assign both pictures give out the same bitmap, not merely equal ones.
    EXPECT_EQ(image->Picture().Bitmap(), hit.Bitmap());
}

} // namespace
