/*
 * Builds the game's form from its layout and compares it with the design: order and nesting of the
 * controls, positions, captions, fonts, styles, pictures and bound events. A fresh form is loaded
 * for each test and, except in the last one, stays unshown, so the values are those of the layout
 * before the window is fitted to the screen. Two tables hold one row per control and look the
 * control up by name. The last test shows the form and checks where the controls end up on the
 * screen.
 */
#include "Unit1.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/resources.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/testing.h"
#include "toolkit/timer.h"
#include "toolkit_fixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using toolkit::TAnchorKind;
using toolkit::TColor;
using toolkit::TControl;
using toolkit::TRect;

namespace {

// The game's window as the layout builds it, before it is shown.
class LayoutTest : public ::testing::Test {
public:
    void SetUp() override { form = toolkit::CreateLoadedForm<TForm1>(); }

    // Searches the whole tree below the form; the form itself is not a candidate. A name that is
    // not there gives nullptr, which callers must check before use.
    TControl* Find(const std::string& name) const { return FindIn(*form, name); }
    static TControl* FindIn(const toolkit::TWinControl& parent, const std::string& name) {
        for (TControl* control : parent.Controls()) {
            if (control->Name() == name)
                return control;
            // Only a TWinControl can hold other controls, so the cast decides whether to go
            // deeper. The search finishes one container before it moves to the next sibling, and
            // the first match wins.
            if (auto* container = dynamic_cast<toolkit::TWinControl*>(control))
                if (TControl* found = FindIn(*container, name))
                    return found;
        }
        return nullptr;
    }
    // Lists direct children only, in the order the parent keeps them; a panel's contents need a
    // call of their own.
    static std::vector<std::string> Names(const toolkit::TWinControl& parent) {
        std::vector<std::string> names;
        for (const TControl* control : parent.Controls())
            names.push_back(control->Name());
        return names;
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(LayoutTest, ControlsComeInLayoutOrder) {
    // The order matters as well as the set of names. SpeedButton1 and Ball come before Target,
    // which fits the target taking the press where it overlaps either of them.
    EXPECT_EQ(Names(*form), (std::vector<std::string>{"SpeedButton1", "lbPunkte", "lbMissed", "Label1",
                                                      "Label2", "Ball", "Target", "Panel2", "panGame"}));
    EXPECT_EQ(Names(*form->Panel2), (std::vector<std::string>{"Image1", "Image2", "MediaPlayer1"}));
    EXPECT_EQ(Names(*form->panGame), (std::vector<std::string>{"lbTitle", "btnNew", "Label3"}));
}

// One row per control, with the values it has before the form is shown. Left and top count from
// the parent named in the row, so btnNew at 114, 95 is measured inside panGame.
struct DesignCase {
    const char* name;
    const char* className;
    const char* parent;
    int left;
    int top;
    std::optional<int> width; // labels size themselves to their text
    std::optional<int> height;
    const char* caption;
    bool visible;
};

std::ostream& operator<<(std::ostream& out, const DesignCase& c) {
    return out << c.name;
}

class DesignTest : public LayoutTest, public ::testing::WithParamInterface<DesignCase> {};

TEST_P(DesignTest, ControlHasItsDesignValues) {
    const auto& c = GetParam();
    TControl* control = Find(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), c.className);
    ASSERT_NE(control->Parent(), nullptr);
    // The form is recognised by its address and stands as Form1 in the table; other parents are
    // compared by name.
    EXPECT_EQ(control->Parent() == form.get() ? "Form1" : control->Parent()->Name(), c.parent);
    EXPECT_EQ(control->Left(), c.left);
    EXPECT_EQ(control->Top(), c.top);
    // An empty width or height leaves that size unchecked, as it depends on the measured text and
    // not on the layout.
    if (c.width) {
        EXPECT_EQ(control->Width(), *c.width);
    }
    if (c.height) {
        EXPECT_EQ(control->Height(), *c.height);
    }
    EXPECT_EQ(control->Caption(), c.caption);
    EXPECT_EQ(control->Visible(), c.visible);
}

constexpr std::nullopt_t kText = std::nullopt;

// Target and Ball start hidden and appear with a new game. Panel2 is hidden too; its Image1 and
// Image2 hold the normal and the hit face that the target shows in turn. Captions are compared
// exactly, so the space at the end of the btnNew caption counts.
INSTANTIATE_TEST_SUITE_P(
    Controls, DesignTest,
    ::testing::Values(DesignCase{"SpeedButton1", "TSpeedButton", "Form1", 619, 6, 23, 22, "X", true},
                      DesignCase{"lbPunkte", "TLabel", "Form1", 111, 6, kText, kText, ".", true},
                      DesignCase{"lbMissed", "TLabel", "Form1", 111, 36, kText, kText, ".", true},
                      DesignCase{"Label1", "TLabel", "Form1", 5, 6, kText, kText, "Punkte", true},
                      DesignCase{"Label2", "TLabel", "Form1", 6, 35, kText, kText, "Verfehlt", true},
                      DesignCase{"Ball", "TImage", "Form1", 343, 221, 29, 29, "", false},
                      DesignCase{"Target", "TImage", "Form1", 118, 123, 63, 58, "", false},
                      DesignCase{"Panel2", "TPanel", "Form1", 0, 547, 645, 41, "", false},
                      DesignCase{"Image1", "TImage", "Panel2", 135, 3, 58, 58, "", false},
                      DesignCase{"Image2", "TImage", "Panel2", 262, 0, 58, 58, "", false},
                      DesignCase{"MediaPlayer1", "TMediaPlayer", "Panel2", 367, 7, 253, 30, "", false},
                      DesignCase{"panGame", "TPanel", "Form1", 117, 234, 435, 171, "", true},
                      DesignCase{"lbTitle", "TLabel", "panGame", 66, 8, kText, kText, "Pluffel", true},
                      DesignCase{"btnNew", "TSpeedButton", "panGame", 114, 95, 193, 62, "Neues Spiel ", true},
                      DesignCase{"Label3", "TLabel", "panGame", 313, 71, kText, kText, "Version 1.0", true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Only controls with a font of their own have a row here; the test also expects that they do not
// take over their parent's font.
struct FontCase {
    const char* name;
    toolkit::TFont font;
};

std::ostream& operator<<(std::ostream& out, const FontCase& c) {
    return out << c.name;
}

class FontTest : public LayoutTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontTest, ControlHasItsDesignFont) {
    TControl* control = Find(GetParam().name);
    ASSERT_NE(control, nullptr);
    const toolkit::TFont& font = control->Font();
    EXPECT_EQ(font.Name, GetParam().font.Name);
    EXPECT_EQ(font.Height, GetParam().font.Height);
    EXPECT_EQ(font.Color, GetParam().font.Color);
    EXPECT_EQ(font.Style, GetParam().font.Style);
    EXPECT_FALSE(control->ParentFont());
}

// The font keeps its style as a number, so the enumerator is cast once here; 0 in a row means no
// style at all.
constexpr auto kBold = static_cast<std::uint8_t>(toolkit::TFontStyle::fsBold);

INSTANTIATE_TEST_SUITE_P(Controls, FontTest,
                         ::testing::Values(FontCase{"SpeedButton1", {"Arial", -11, toolkit::clWhite, kBold}},
                                           FontCase{"lbPunkte", {"Arial", -27, toolkit::clWhite, 0}},
                                           FontCase{"lbMissed", {"Arial", -27, toolkit::clRed, 0}},
                                           FontCase{"Label1", {"Arial", -27, toolkit::clWhite, 0}},
                                           FontCase{"Label2", {"Arial", -27, toolkit::clWhite, 0}},
                                           FontCase{"lbTitle", {"Arial", -64, toolkit::clYellow, kBold}},
                                           FontCase{"btnNew", {"Arais", -32, toolkit::clWhite, 0}},
                                           FontCase{"Label3", {"Arial", -13, toolkit::clWhite, 0}}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(LayoutTest, FormHasItsDesignValues) {
    // The window is already marked as maximized, but its client area keeps the design size until
    // it is shown. The last test sees it grow to the screen.
    EXPECT_EQ(form->ClientWidth(), 645);
    EXPECT_EQ(form->ClientHeight(), 588);
    EXPECT_EQ(form->BorderStyle(), toolkit::TBorderStyle::bsNone);
    EXPECT_EQ(form->WindowState(), toolkit::TWindowState::wsMaximized);
    EXPECT_EQ(form->Caption(), "Pluffel !");
    EXPECT_EQ(form->Color(), toolkit::clBlack);
    EXPECT_EQ(form->Font().Name, "MS Sans Serif");
    EXPECT_EQ(form->Font().Height, -11);
    EXPECT_EQ(form->Font().Color, toolkit::clWhite);
    EXPECT_EQ(form->PixelsPerInch(), 96);
    EXPECT_EQ(form->TextHeight(), 13);
    EXPECT_FALSE(form->Visible()) << "shown only by Show";
}

TEST_F(LayoutTest, ButtonsAndLabelsHaveTheirStyles) {
    EXPECT_TRUE(form->SpeedButton1->Flat());
    // Anchored to the top and right, the button keeps its distance to the right edge when the form
    // grows: 645 - 619 = 26 pixels.
    EXPECT_EQ(form->SpeedButton1->Anchors(), (toolkit::TAnchors{TAnchorKind::akTop, TAnchorKind::akRight}));
    EXPECT_TRUE(form->btnNew->Flat());
    for (toolkit::TLabel* label : {form->lbPunkte, form->lbMissed, form->Label1, form->Label2, form->lbTitle})
        EXPECT_TRUE(label->Transparent()) << label->Name();
    // This label fills its own background, so its colour matters; it has to match the panel, or a
    // box would show around the text.
    EXPECT_FALSE(form->Label3->Transparent());
    EXPECT_EQ(form->Label3->EffectiveColor(), toolkit::clBlack) << "on the panel's black";
}

TEST_F(LayoutTest, PanelsHaveTheirStyles) {
    EXPECT_EQ(form->Panel2->Align(), toolkit::TAlign::alBottom);
    EXPECT_EQ(form->panGame->Color(), toolkit::clBlack);
    // The panel's black is its own, not taken over from the form, and would stay if the form's
    // colour changed.
    EXPECT_FALSE(form->panGame->ParentColor());
    EXPECT_EQ(form->panGame->BevelOuter(), toolkit::TPanelBevel::bvRaised);
    EXPECT_EQ(form->panGame->BevelInner(), toolkit::TPanelBevel::bvNone);
    EXPECT_EQ(form->panGame->BevelWidth(), 1);
}

TEST_F(LayoutTest, ImagesShowTheirFaces) {
    const auto normal = toolkit::TBitmap::FromBmp(toolkit::FindResource("face_normal.bmp"), "normal");
    const auto hit = toolkit::TBitmap::FromBmp(toolkit::FindResource("face_hit.bmp"), "hit");
    // Were the faces alike at this pixel, the comparisons below could not tell a normal face from
    // a hit one.
    ASSERT_NE(normal->Pixel(28, 28), hit->Pixel(28, 28));
    struct Expected {
        toolkit::TImage* image;
        const toolkit::TBitmap* face;
        bool stretch;
        bool autoSize;
    };
    // The ball stretches the 58-pixel face to fit its 29 pixels. The target does neither, so the
    // face keeps its size and leaves 5 of the 63 pixels bare. Image1 and Image2 take their size
    // from the picture. The rows point into normal and hit, which must outlive the loop.
    for (const auto& [image, face, stretch, autoSize] :
         {Expected{form->Ball, normal.get(), true, false}, Expected{form->Target, normal.get(), false, false},
          Expected{form->Image1, normal.get(), false, true},
          Expected{form->Image2, hit.get(), false, true}}) {
        const toolkit::TBitmap* bitmap = image->Picture().Bitmap();
        ASSERT_NE(bitmap, nullptr) << image->Name();
        EXPECT_EQ(bitmap->Width(), 58) << image->Name();
        EXPECT_EQ(bitmap->Pixel(28, 28), face->Pixel(28, 28)) << image->Name();
        EXPECT_EQ(bitmap->Pixel(20, 40), face->Pixel(20, 40)) << image->Name();
        EXPECT_TRUE(image->Transparent()) << image->Name();
        EXPECT_EQ(image->Stretch(), stretch) << image->Name();
        EXPECT_EQ(image->AutoSize(), autoSize) << image->Name();
    }
}

TEST_F(LayoutTest, PlayerAndTimerHaveTheirSettings) {
    EXPECT_TRUE(form->MediaPlayer1->AutoOpen());
    EXPECT_EQ(form->MediaPlayer1->FileName(), "lustiges_tydl.mid");
    EXPECT_FALSE(form->Timer1->Enabled());
    // The pace tests rest on this value: a first interval of 2000 makes 2000 / 50 = 40 ticks
    // between jumps.
    EXPECT_EQ(form->Timer1->Interval(), 50);
}

TEST_F(LayoutTest, EventsAreBoundToTheFormsHandlers) {
    // These checks show that some handler is bound, not which one; the game tests cover what the
    // handlers do.
    EXPECT_TRUE(form->SpeedButton1->OnClick);
    EXPECT_TRUE(form->btnNew->OnClick);
    EXPECT_TRUE(form->Ball->OnMouseDown);
    EXPECT_TRUE(form->Target->OnMouseDown);
    EXPECT_TRUE(form->MediaPlayer1->OnNotify);
    EXPECT_TRUE(form->Timer1->OnTimer());
    EXPECT_TRUE(form->OnCreate);
    EXPECT_TRUE(form->OnShow);
    EXPECT_FALSE(form->Label1->OnMouseDown) << "nothing the layout does not name";
}

TEST_F(LayoutTest, ShownFormCoversTheScreenWithTheMenuInTheMiddle) {
    form->Show();
    // Lets the messages that follow Show be handled before any position is read.
    toolkit::Application().ProcessMessages();
    const int width = toolkit::Screen().Width();
    const int height = toolkit::Screen().Height();
    // The sums below would hold for other sizes too; fixing the screen keeps the pixel checks on
    // known ground.
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    EXPECT_EQ(form->BoundsRect(), TRect::FromSize(0, 0, width, height));
    EXPECT_TRUE(form->panGame->Visible());
    // The design position 117, 234 gives way to the centre: (1024 - 435) / 2 = 294 and (768 - 171)
    // / 2 = 298, both rounded down.
    EXPECT_EQ(form->panGame->Left(), (width - 435) / 2);
    EXPECT_EQ(form->panGame->Top(), (height - 171) / 2);
    EXPECT_EQ(form->SpeedButton1->Left(), width - 26);
    EXPECT_EQ(form->SpeedButton1->Top(), 6);
    // Aligned to the bottom, the panel takes the full width and keeps its height of 41, so its top
    // is 768 - 41 = 727.
    EXPECT_EQ(form->Panel2->BoundsRect(), TRect::FromSize(0, height - 41, width, 41));
    EXPECT_EQ(toolkit::testing::PixelAt(*form, 5, 300), toolkit::clBlack);
    // The panel's topmost row of pixels belongs to its one-pixel bevel, which is light at the top;
    // one row taken from inside would be black.
    EXPECT_EQ(toolkit::testing::PixelAt(*form, form->panGame->Left() + 100, form->panGame->Top()),
              toolkit::clWhite)
        << "the panel's raised bevel";
}

} // namespace
