/*
 * Checks how text is measured, which installed font a face name leads to, and how a label uses
 * both. The measuring tests compare the extents of two fonts, so no pixel size is written down
 * here. The label tests work on the form of PlainFormFixture: they set caption and font, then
 * compare the label's size with a fresh measurement, or read the form's pixels. One test also
 * watches the number of open fonts, which outlives a single test, so it compares that number
 * before and after instead of expecting a fixed value.
 */
#include "app/app_internals.h"
#include "paint/font_cache.h"
#include "toolkit/font.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit_fixture.h"

#include <functional>

using toolkit::TColor;
using toolkit::TFont;
using toolkit::TLabel;

namespace {

constexpr auto kBold = static_cast<std::uint8_t>(toolkit::TFontStyle::fsBold);

// White serves for the tests that compare sizes; the test that counts coloured pixels builds its
// own TFont.
TFont Face(const char* name, int height, std::uint8_t style = 0) {
    return TFont{name, height, toolkit::clWhite, style};
}

class ArialExtentTest : public ::testing::TestWithParam<const char*> {};

// Liberation Sans stands in for Arial with Arial's metrics: the game's score labels take its sizes,
// one line height for every text.
TEST_P(ArialExtentTest, TextAt27PixelsMeasuresAsTheStandIn) {
    const auto extent = toolkit::MeasureText(Face("Arial", -27), GetParam());
    const auto standIn = toolkit::MeasureText(Face("Liberation Sans", -27), GetParam());
    EXPECT_EQ(extent.Width, standIn.Width);
    EXPECT_EQ(extent.Height, standIn.Height);
    // Two empty extents would be equal too, so this keeps the comparisons above from passing on
    // nothing.
    EXPECT_GT(extent.Width, 0);
    // TextHeightOf is given no text, so its result must match for a capital as well as for a lone
    // full stop.
    EXPECT_EQ(toolkit::TextHeightOf(Face("Arial", -27)), extent.Height);
}

INSTANTIATE_TEST_SUITE_P(Captions, ArialExtentTest, ::testing::Values("Punkte", "Verfehlt", "."));

// One face under test: `font` has to measure like `drawnAs` and unlike `notDrawnAs`. The second
// half matters because a mapping that sent every face to one font would pass the first.
struct FaceCase {
    const char* name;
    TFont font;
    TFont drawnAs;
    TFont notDrawnAs;
};

std::ostream& operator<<(std::ostream& out, const FaceCase& c) {
    return out << c.name;
}

class FaceMappingTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceMappingTest, FaceNameChoosesTheInstalledFont) {
    // Several texts, since two fonts can agree on the width of one short text by chance.
    for (const char* text : {"Neues Spiel ", "Pluffel", "Verfehlt 0123456789", "X"}) {
        const auto extent = toolkit::MeasureText(GetParam().font, text);
        const auto same = toolkit::MeasureText(GetParam().drawnAs, text);
        EXPECT_EQ(extent.Width, same.Width) << text;
        EXPECT_EQ(extent.Height, same.Height) << text;
    }
    // Over a long text the small differences between letters add up, so two different fonts hardly
    // end at the same width.
    const char* probe = "Neues Spiel Pluffel Verfehlt";
    EXPECT_NE(toolkit::MeasureText(GetParam().font, probe).Width,
              toolkit::MeasureText(GetParam().notDrawnAs, probe).Width);
}

// The bold case is set against plain Arial of the same height, so it fails if the style is lost on
// the way to the font. "Arais" and "MS Sans Serif" both have to end at DejaVu Sans.
INSTANTIATE_TEST_SUITE_P(Faces, FaceMappingTest,
                         ::testing::Values(FaceCase{"Arial", Face("Arial", -27), Face("Liberation Sans", -27),
                                                    Face("DejaVu Sans", -27)},
                                           FaceCase{"ArialBold", Face("Arial", -64, kBold),
                                                    Face("Liberation Sans", -64, kBold), Face("Arial", -64)},
                                           FaceCase{"UnknownFace", Face("Arais", -32),
                                                    Face("DejaVu Sans", -32), Face("Liberation Sans", -32)},
                                           FaceCase{"FormFont", Face("MS Sans Serif", -11),
                                                    Face("DejaVu Sans", -11), Face("Liberation Sans", -11)}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(PlainFormFixture, AutoSizeLabelTakesTheSizeOfItsTextInItsFont) {
    // No text here fits into 5 by 5 pixels, so any size that matches must come from measuring.
    auto* label = Add<TLabel>("label", 10, 10, 5, 5);
    label->SetFont(Face("Arial", -27));
    label->SetCaption("Punkte");
    EXPECT_EQ(label->Width(), toolkit::MeasureText(Face("Arial", -27), "Punkte").Width);
    EXPECT_EQ(label->Height(), toolkit::TextHeightOf(Face("Arial", -27)));
    label->SetCaption("Verfehlt");
    EXPECT_EQ(label->Width(), toolkit::MeasureText(Face("Arial", -27), "Verfehlt").Width);
    // The caption stays as it is, so the new size has to come from SetFont alone.
    label->SetFont(Face("Arial", -13));
    const auto small = toolkit::MeasureText(Face("Arial", -13), "Verfehlt");
    EXPECT_EQ(label->Width(), small.Width);
    EXPECT_EQ(label->Height(), toolkit::TextHeightOf(Face("Arial", -13)));
    EXPECT_EQ(label->Left(), 10);
    EXPECT_EQ(label->Top(), 10);
}

// A label being read gets its font property by property (height, then name, then style): each would
// open a font of its own, kept for the run, if the label measured its text before all were read.
TEST_F(PlainFormFixture, AutoSizeLabelBeingReadMeasuresItsTextOnceLoadedInTheFontItEndsWith) {
    // Comes before Add, so that the label joins a form that is already loading.
    form->BeginLoading();
    auto* label = Add<TLabel>("label", 10, 10, 5, 5);
    // Height -61 is used nowhere else in these tests, so measuring at any of the steps below would
    // open another font and raise the count.
    const std::size_t fontsBefore = toolkit::detail::Fonts().OpenFonts();
    label->SetCaption("Pluffel");
    label->SetFont(Face("MS Sans Serif", -61));
    label->SetFont(Face("Arial", -61));
    label->SetFont(Face("Arial", -61, kBold));
    EXPECT_EQ(label->Width(), 5);
    EXPECT_EQ(toolkit::detail::Fonts().OpenFonts(), fontsBefore);
    form->NotifyLoaded();
    EXPECT_FALSE(label->Loading());
    // Exactly one more: bold Arial, the last font set. This is checked before the MeasureText
    // calls below, which could open that font themselves and hide a label that had not.
    EXPECT_EQ(toolkit::detail::Fonts().OpenFonts(), fontsBefore + 1);
    EXPECT_EQ(label->Width(), toolkit::MeasureText(Face("Arial", -61, kBold), "Pluffel").Width);
    EXPECT_EQ(label->Height(), toolkit::TextHeightOf(Face("Arial", -61, kBold)));
    // Loaded, it follows its caption at once again.
    label->SetCaption("Pluffel!");
    EXPECT_EQ(label->Width(), toolkit::MeasureText(Face("Arial", -61, kBold), "Pluffel!").Width);
}

TEST_F(PlainFormFixture, LabelDrawsItsTextInTheFontColourWithinItsBounds) {
    auto* label = Add<TLabel>("label", 20, 20, 5, 5);
    label->SetTransparent(true);
    label->SetFont(TFont{"Arial", -27, {255, 255, 0}, 0});
    label->SetCaption("Punkte");
    const auto yellow = [](TColor pixel) { return pixel == TColor{255, 255, 0}; };
    EXPECT_GT(CountPixels(label->BoundsRect(), yellow), 100);
    // The whole form holds as many yellow pixels as the label's bounds, so none lie outside them.
    EXPECT_EQ(CountPixels(toolkit::TRect::FromSize(0, 0, 320, 240), yellow),
              CountPixels(label->BoundsRect(), yellow));
}

// The three colours differ, so a single pixel tells which surface shows through.
constexpr TColor kPanelColor{0, 150, 0};
constexpr TColor kBeneath{200, 0, 0};
constexpr TColor kOwn{230, 230, 0};

struct BackgroundCase {
    const char* name;
    std::function<void(TLabel&)> style;
    TColor shows;
};

std::ostream& operator<<(std::ostream& out, const BackgroundCase& c) {
    return out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the fixture's own.
class LabelBackgroundTest : public PlainFormFixture, public ::testing::WithParamInterface<BackgroundCase> {};

// A label on a panel, over an earlier red label; the point lies away from its text.
TEST_P(LabelBackgroundTest, BackgroundFollowsTransparentAndParentColor) {
    auto* panel = Add<toolkit::TPanel>("panel", 50, 50, 200, 150);
    panel->SetColor(kPanelColor);
    auto* beneath = Add<TLabel>(panel, "beneath", 40, 40, 120, 60);
    beneath->SetAutoSize(false);
    beneath->SetColor(kBeneath);
    auto* label = Add<TLabel>(panel, "label", 50, 50, 80, 40);
    // With auto size on, the label would shrink to its full stop and the point read below would
    // lie outside it.
    label->SetAutoSize(false);
    label->SetFont(Face("Arial", -13));
    label->SetCaption(".");
    GetParam().style(*label);
    // Panel at 50, label at 50 within it, then 70 across and 5 down: the point is (170, 105) on
    // the form. The label covers 100 to 180 across and the red one 90 to 210, so both lie under
    // it.
    EXPECT_EQ(Pixel(50 + 50 + 70, 50 + 50 + 5), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LabelBackgroundTest,
    ::testing::Values(BackgroundCase{"Transparent", [](TLabel& label) { label.SetTransparent(true); },
                                     kBeneath},
                      BackgroundCase{"OwnColor", [](TLabel& label) { label.SetColor(kOwn); }, kOwn},
                      BackgroundCase{"ParentColor",
                                     [](TLabel& label) {
                                         // Set first, so that the panel's colour can only show if
                                         // SetParentColor really replaces a colour of the label's
                                         // own.
                                         label.SetColor(kOwn);
                                         label.SetParentColor(true);
                                     },
                                     kPanelColor}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

} // namespace
