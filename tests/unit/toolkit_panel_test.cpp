/*
 * Checks how a panel draws its bevel and how controls follow their form when it is resized, by
 * alignment or by anchors. Bevels are judged by single pixels on and beside the edges, layout by
 * comparing bounds after each resize. The form starts at 320 x 240, and the expected positions are
 * worked out from that size.
 */
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit_fixture.h"

#include <vector>

using toolkit::TAnchorKind;
using toolkit::TColor;
using toolkit::TPanel;
using toolkit::TPanelBevel;
using toolkit::TRect;

namespace {

constexpr TColor kGreen{0, 150, 0};
constexpr TColor kLight = toolkit::clBtnHighlight;
constexpr TColor kDark = toolkit::clBtnShadow;

struct BevelCase {
    const char* name;
    TPanelBevel bevel;
    std::vector<TColor> edges; // top, left, bottom, right
};

std::ostream& operator<<(std::ostream& out, const BevelCase& c) {
    return out << c.name;
}

class PanelBevelTest : public PlainFormFixture, public ::testing::WithParamInterface<BevelCase> {};

TEST_P(PanelBevelTest, PanelFillsItsColourInsideAOnePixelBevel) {
    auto* panel = Add<TPanel>("panel", 50, 50, 100, 60);
    panel->SetColor(kGreen);
    panel->SetBevelOuter(GetParam().bevel);
    // The panel covers x 50 to 149 and y 50 to 109. Each sample lies well along its edge, away
    // from the corners where light and dark meet.
    const std::vector<TColor> edges{Pixel(100, 50), Pixel(50, 80), Pixel(100, 109), Pixel(149, 80)};
    EXPECT_EQ(edges, GetParam().edges) << "top, left, bottom, right";
    EXPECT_EQ(Pixel(51, 51), kGreen) << "the bevel is one pixel wide";
    EXPECT_EQ(Pixel(148, 108), kGreen);
    EXPECT_EQ(Pixel(100, 80), kGreen);
    EXPECT_EQ(Pixel(49, 80), kFormColor);
    EXPECT_EQ(Pixel(150, 80), kFormColor);
}

INSTANTIATE_TEST_SUITE_P(
    Bevels, PanelBevelTest,
    ::testing::Values(BevelCase{"Raised", TPanelBevel::bvRaised, {kLight, kLight, kDark, kDark}},
                      BevelCase{"Lowered", TPanelBevel::bvLowered, {kDark, kDark, kLight, kLight}},
                      BevelCase{"None", TPanelBevel::bvNone, {kGreen, kGreen, kGreen, kGreen}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(PlainFormFixture, BottomAlignedPanelStaysAtTheBottomAcrossTheWholeWidth) {
    auto* panel = Add<TPanel>("panel", 10, 20, 100, 41);
    panel->SetColor(kGreen);
    panel->SetAlign(toolkit::TAlign::alBottom);
    // Aligning overrides the position and width given at creation and keeps only the height.
    EXPECT_EQ(panel->BoundsRect(), TRect::FromSize(0, 240 - 41, 320, 41));
    form->SetBounds(0, 0, 420, 300);
    EXPECT_EQ(panel->BoundsRect(), TRect::FromSize(0, 300 - 41, 420, 41));
    EXPECT_EQ(Pixel(410, 290), kGreen);
    // Smaller than the starting size, so the panel must shrink as well as grow: its top becomes
    // 150 - 41 = 109.
    form->SetBounds(0, 0, 200, 150);
    EXPECT_EQ(panel->BoundsRect(), TRect::FromSize(0, 150 - 41, 200, 41));
}

struct AnchorCase {
    const char* name;
    toolkit::TAnchors anchors;
    TRect grown; // after the window grows by 100 x 60
};

std::ostream& operator<<(std::ostream& out, const AnchorCase& c) {
    return out << c.name;
}

class AnchorTest : public PlainFormFixture, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTest, AnchoredEdgesKeepTheirDistanceToTheWindowEdges) {
    auto* label = Add<toolkit::TLabel>("label", 200, 20, 40, 30);
    label->SetAutoSize(false);
    // Set while the form has its starting size, when the label ends 80 pixels from the right edge
    // and 190 from the bottom.
    label->SetAnchors(GetParam().anchors);
    form->SetBounds(0, 0, 420, 300);
    EXPECT_EQ(label->BoundsRect(), GetParam().grown);
    form->SetBounds(0, 0, 320, 240);
    EXPECT_EQ(label->BoundsRect(), TRect::FromSize(200, 20, 40, 30)) << "back at its place";
}

// Anchoring only the far edge moves the label, as in 200 + 100 = 300. Anchoring both opposite
// edges stretches it instead: 40 + 100 = 140 wide, 30 + 60 = 90 high.
INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorTest,
    ::testing::Values(
        AnchorCase{"TopLeft", {TAnchorKind::akLeft, TAnchorKind::akTop}, TRect::FromSize(200, 20, 40, 30)},
        AnchorCase{"TopRight", {TAnchorKind::akTop, TAnchorKind::akRight}, TRect::FromSize(300, 20, 40, 30)},
        AnchorCase{
            "LeftRight", {TAnchorKind::akLeft, TAnchorKind::akRight}, TRect::FromSize(200, 20, 140, 30)},
        AnchorCase{
            "BottomLeft", {TAnchorKind::akLeft, TAnchorKind::akBottom}, TRect::FromSize(200, 80, 40, 30)},
        AnchorCase{"AllSides",
                   {TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom},
                   TRect::FromSize(200, 20, 140, 90)}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

} // namespace
