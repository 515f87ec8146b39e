/*
 * Checks that layouts grow with the screen's resolution: the real main form, the message boxes,
 * and a panel whose scaling fails midway. A form's font scales by the ratio of the resolutions,
 * while positions and sizes scale by the ratio of the text heights measured in the fonts, and the
 * two ratios need not agree. The resolution belongs to the shared Screen object: it is set before
 * a form is made and put back to 96 afterwards, so that later tests are not affected.
 */
#include "Unit1.h"
#include "app/app_internals.h"
#include "controls/message_form.h"
#include "paint/font_cache.h"
#include "toolkit/button.h"
#include "toolkit/font.h"
#include "toolkit/geometry.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/testing.h"
#include "toolkit_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using toolkit::MulDiv;
using toolkit::TControl;

namespace {

// The text height that the designed positions and sizes belong to, and so the divisor in Scaled.
constexpr int kDesignedTextHeight = 13;
// Negative, as in Windows fonts, where it gives the height of the characters and not of the whole
// line. At 120 pixels per inch it becomes -11 * 120 / 96 = -13.75, rounded to -14.
constexpr int kFormFontHeight = -11;

// The real layout loaded on a screen of the given resolution.
class ResolutionTest : public ::testing::TestWithParam<int> {
public:
    void SetUp() override {
        // Must come before the form is created, because the layout is scaled as it is loaded.
        toolkit::Screen().SetPixelsPerInch(GetParam());
        form = toolkit::CreateLoadedForm<TForm1>();
        toolkit::TFont formFont{"MS Sans Serif", MulDiv(kFormFontHeight, GetParam(), 96), toolkit::clWhite,
                                0};
        // At 96 the designed height is used without measuring, so Scaled returns its input
        // whatever the installed font measures.
        textHeight = GetParam() == 96 ? kDesignedTextHeight : toolkit::TextHeightOf(formFont);
    }
    void TearDown() override {
        // The form goes first, so it never lives at a resolution other than the one it was loaded
        // for.
        form.reset();
        toolkit::Screen().SetPixelsPerInch(96);
    }

    // Were the text height 16, a designed width of 645 would give 645 * 16 / 13 = 793.8, rounded
    // to 794.
    int Scaled(int designed) const { return MulDiv(designed, textHeight, kDesignedTextHeight); }

    std::unique_ptr<TForm1> form;
    int textHeight = 0;
};

TEST_P(ResolutionTest, FormFontFollowsTheResolutionAndTheWindowItsTextHeight) {
    if (GetParam() != 96) {
        ASSERT_NE(textHeight, kDesignedTextHeight) << "the font must grow for the scaling to be seen";
    }
    EXPECT_EQ(form->Font().Height, MulDiv(kFormFontHeight, GetParam(), 96));
    EXPECT_EQ(form->ClientWidth(), Scaled(645));
    EXPECT_EQ(form->ClientHeight(), Scaled(588));
    EXPECT_EQ(form->panGame->Font(), form->Font()) << "the panel takes the form's font";
}

TEST_P(ResolutionTest, ControlsScaleByTheTextHeight) {
    struct Expected {
        TControl* control;
        int left, top, width, height;
    };
    const Expected controls[] = {
        {form->SpeedButton1, 619, 6, 23, 22}, {form->Ball, 343, 221, 29, 29},
        {form->Target, 118, 123, 63, 58},     {form->MediaPlayer1, 367, 7, 253, 30},
        {form->panGame, 117, 234, 435, 171},  {form->btnNew, 114, 95, 193, 62},
    };
    for (const auto& [control, left, top, width, height] : controls) {
        EXPECT_EQ(control->BoundsRect(),
                  toolkit::TRect::FromSize(Scaled(left), Scaled(top), Scaled(width), Scaled(height)))
            << control->Name();
    }
    struct Position {
        TControl* control;
        int left, top;
    };
    // These images take their size from the picture, so only their position is scaled.
    const Position autoSized[] = {{form->Image1, 135, 3}, {form->Image2, 262, 0}};
    for (const auto& [control, left, top] : autoSized) {
        EXPECT_EQ(control->Left(), Scaled(left)) << control->Name();
        EXPECT_EQ(control->Top(), Scaled(top)) << control->Name();
        EXPECT_EQ(control->Width(), 58) << control->Name() << " keeps its picture's size";
        EXPECT_EQ(control->Height(), 58) << control->Name() << " keeps its picture's size";
    }
    // Of this panel only the height comes from the layout; width and top follow from the form's
    // client area.
    EXPECT_EQ(form->Panel2->Height(), Scaled(41));
    EXPECT_EQ(form->Panel2->Width(), form->ClientWidth());
    EXPECT_EQ(form->Panel2->Top(), form->ClientHeight() - form->Panel2->Height()) << "aligned to the bottom";
}

TEST_P(ResolutionTest, OwnFontsScaleByTheTextHeightAndLabelsFitThem) {
    struct Expected {
        TControl* control;
        int left, top, fontHeight;
    };
    const Expected controls[] = {
        {form->lbPunkte, 111, 6, -27},     {form->lbMissed, 111, 36, -27}, {form->Label1, 5, 6, -27},
        {form->Label2, 6, 35, -27},        {form->lbTitle, 66, 8, -64},    {form->Label3, 313, 71, -13},
        {form->SpeedButton1, 619, 6, -11}, {form->btnNew, 114, 95, -32},
    };
    for (const auto& [control, left, top, fontHeight] : controls) {
        EXPECT_EQ(control->Font().Height, Scaled(fontHeight)) << control->Name();
        EXPECT_EQ(control->Left(), Scaled(left)) << control->Name();
        EXPECT_EQ(control->Top(), Scaled(top)) << control->Name();
        // Labels fit their caption, so their size is that of the text in the scaled font, not a
        // scaled number. The cast gives null for the two buttons.
        if (dynamic_cast<toolkit::TLabel*>(control)) {
            const auto text = toolkit::MeasureText(control->Font(), control->Caption());
            EXPECT_EQ(control->Width(), text.Width) << control->Name();
            EXPECT_EQ(control->Height(), text.Height) << control->Name();
        }
    }
}

// The close button keeps its scaled distance from the right edge once the window covers the screen.
TEST_P(ResolutionTest, CloseButtonStaysByTheRightEdgeAfterShowing) {
    // Each term is rounded by itself, as the control's bounds are, so the gap is exact to the
    // pixel. At 96 it is 645 - 619 - 23 = 3.
    const int gap = Scaled(645) - Scaled(619) - Scaled(23);
    form->Show();
    toolkit::Application().ProcessMessages();
    // Makes sure that showing the form really resized it to the screen, which is what moves the
    // button.
    ASSERT_EQ(form->ClientWidth(), toolkit::Screen().Width());
    EXPECT_EQ(form->ClientWidth() - form->SpeedButton1->Left() - form->SpeedButton1->Width(), gap);
    EXPECT_EQ(form->SpeedButton1->Top(), Scaled(6));
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, ResolutionTest, ::testing::Values(96, 120, 144),
                         [](const auto& test_case) { return "Dpi" + std::to_string(test_case.param); });

// The boxes follow the same resolution as the layout: the font by the ratio of the resolutions, the
// button, the symbol and the box by the ratio of the text heights.
class BoxResolutionTest : public ::testing::TestWithParam<int> {
public:
    void TearDown() override { toolkit::Screen().SetPixelsPerInch(96); }
};

TEST_P(BoxResolutionTest, TheBoxsTextButtonAndSizeFollowTheResolution) {
    const toolkit::DialogRequest request{"Pluffel", "Spielende, Du hast 0 Punkte.",
                                         toolkit::TMsgDlgType::mtError};
    toolkit::Screen().SetPixelsPerInch(96);
    // Built at 96 and kept as the reference. It must stay unchanged when the resolution is raised
    // for the second box.
    const toolkit::MessageForm designed(request);
    toolkit::Screen().SetPixelsPerInch(GetParam());
    const toolkit::MessageForm box(request);

    EXPECT_EQ(box.Font().Height, MulDiv(designed.Font().Height, GetParam(), 96));
    const int before = toolkit::TextHeightOf(designed.Font());
    const int now = toolkit::TextHeightOf(box.Font());
    ASSERT_GT(now, before) << "the font must grow for the scaling to be seen";
    const auto scaled = [&](int pixels) { return MulDiv(pixels, now, before); };
    EXPECT_EQ(box.OkButton().Width(), scaled(designed.OkButton().Width()));
    EXPECT_EQ(box.OkButton().Height(), scaled(designed.OkButton().Height()));
    ASSERT_NE(box.Symbol(), nullptr);
    EXPECT_EQ(box.Symbol()->Width(), scaled(designed.Symbol()->Width()));
    EXPECT_EQ(box.Lines().front()->Font().Height, box.Font().Height) << "the text takes the box's font";
    // The text is measured anew in the larger font, so its width follows only nearly.
    EXPECT_NEAR(box.Width(), scaled(designed.Width()), scaled(designed.Width()) / 20);
    // The allowance grows with the scale: text heights of 13 before and 26 now would allow 2 * 26
    // / 13 + 1 = 5 pixels.
    EXPECT_NEAR(box.Height(), scaled(designed.Height()), 2 * now / before + 1);
}

// 96 is left out because the box would then equal its reference, and the check that the font has
// grown would fail.
INSTANTIATE_TEST_SUITE_P(PixelsPerInch, BoxResolutionTest, ::testing::Values(144, 192),
                         [](const auto& test_case) { return "Dpi" + std::to_string(test_case.param); });

// While it lives, the font mapping knows no font at all, so every text measured throws.
class NoFontsInstalled {
public:
    // Fonts() is shared by the whole process, so this affects all text measured until the object
    // is destroyed.
    NoFontsInstalled() {
        toolkit::detail::Fonts().Configure(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig></fontconfig>\n");
    }
    // Also runs when the scope is left by an exception.
    ~NoFontsInstalled() { toolkit::detail::Fonts().Configure(""); }
    // A copy would reconfigure the shared fonts when it is destroyed, even while the first object
    // still lives.
    NoFontsInstalled(const NoFontsInstalled&) = delete;
    NoFontsInstalled& operator=(const NoFontsInstalled&) = delete;
};

// A panel with a font of its own passes it on to its label while it scales; when measuring the label
// throws, the panel must still move its anchored children when it is resized afterwards.
TEST_F(PlainFormFixture, ScalingThatThrowsLeavesNoChildHeldInPlace) {
    auto* panel = Add<toolkit::TPanel>("panel", 0, 0, 100, 50);
    panel->SetFont(toolkit::TFont{"Arial", -12});
    auto* label = Add<toolkit::TLabel>(panel, "label", 5, 5, 0, 0);
    label->SetCaption("Probe");
    auto* stretched = Add<toolkit::TImage>(panel, "stretched", 10, 20, 80, 20);
    // Held at both left and right, so it must widen by whatever the panel gains.
    stretched->SetAnchors(
        {toolkit::TAnchorKind::akLeft, toolkit::TAnchorKind::akTop, toolkit::TAnchorKind::akRight});
    {
        // The inner scope ends before the panel is resized, so only the scaling meets the missing
        // fonts.
        const NoFontsInstalled noFonts;
        EXPECT_THROW(panel->ScaleBy(2, 1), toolkit::Exception);
    }
    // Read after the failed scaling and not assumed to be 80 or 160, because the test does not
    // depend on how far the scaling got. What matters is that the next 30 pixels reach the child.
    const int width = stretched->Width();
    panel->SetWidth(panel->Width() + 30);
    EXPECT_EQ(stretched->Width(), width + 30);
}

} // namespace
