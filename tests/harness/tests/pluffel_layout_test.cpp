/*
 * Checks where controls land when a form designed at one size is shown at another. The tests parse
 * a small layout of their own, place it in a larger window and compare the rectangles with
 * arithmetic on the designed numbers. Missing controls and broken JSON must raise errors, and the
 * layout used by default must supply the controls the other tests ask for.
 */
#include "pluffel_layout.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace harness {
namespace {

// A layout of the game's shape with numbers of its own: what the tests expect follows the file.
constexpr std::string_view kLayout = R"({
  "object": "Form1", "class": "TForm1",
  "properties": {"ClientWidth": 300, "ClientHeight": 200},
  "children": [
    {"object": "SpeedButton1", "class": "TSpeedButton",
     "properties": {"Left": 270, "Top": 4, "Width": 20, "Height": 18, "Anchors": ["akTop", "akRight"]}},
    {"object": "Label1", "class": "TLabel", "properties": {"Left": 7, "Top": 9, "Width": 50, "Height": 20}},
    {"object": "panGame", "class": "TPanel", "properties": {"Left": 1, "Top": 2, "Width": 101, "Height": 60},
     "children": [
       {"object": "btnNew", "class": "TSpeedButton",
        "properties": {"Left": 11, "Top": 12, "Width": 40, "Height": 30, "Anchors": ["akLeft", "akRight"]}}
     ]}
  ]
})";

TEST(PluffelLayoutTest, RectanglesComeFromTheLayoutFile) {
    const DesignedLayout designed = DesignedLayout::Parse(kLayout);
    // The window is larger than the designed 300 x 200, so centring and anchoring both show. The
    // parsed design is passed by address and, declared first, outlives the layout.
    const PluffelLayout layout{{500, 400}, &designed};

    // (500 - 101) / 2 is 199.5 and becomes 199; (400 - 60) / 2 is 170.
    EXPECT_EQ(layout.Panel(), (Rect{199, 170, 101, 60})) << "centred, odd free space towards the top left";
    // The button's designed position is relative to its panel, so the panel's corner is added.
    EXPECT_EQ(layout.NewGameButton(), (Rect{199 + 11, 170 + 12, 40, 30}));
    // Designed at 270 of 300, the left side lies 30 from the right edge and stays so: 500 - 30 =
    // 470.
    EXPECT_EQ(layout.CloseButton(), (Rect{500 - 30, 4, 20, 18})) << "keeps its distance to the right edge";
    EXPECT_EQ(layout.PointsCaption().TopLeft(), (Point{7, 9}));
}

TEST(PluffelLayoutTest, AControlTheLayoutLacksIsAnError) {
    const DesignedLayout designed = DesignedLayout::Parse(kLayout);
    EXPECT_THROW(designed.Of("lbPunkte"), std::runtime_error);
    // The array is never closed, so this is not valid JSON.
    EXPECT_THROW(DesignedLayout::Parse("[1, 2"), std::runtime_error);
}

TEST(PluffelLayoutTest, TheGamesLayoutHasEveryControlTheTestsLookFor) {
    // No design is passed here, so the layout takes its default one.
    const PluffelLayout layout{{1024, 768}};
    for (const Rect& r : {layout.Panel(), layout.NewGameButton(), layout.CloseButton(), layout.Title(),
                          layout.Version(), layout.PointsValue(), layout.MissedValue()})
        EXPECT_FALSE(r.Empty()) << r;
    for (const Size s : {PluffelLayout::FaceSize(), PluffelLayout::TargetSize(), PluffelLayout::BallSize()})
        EXPECT_TRUE(s.width > 0 && s.height > 0) << s;
}

} // namespace
} // namespace harness
