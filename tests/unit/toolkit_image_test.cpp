/*
 * Checks how TImage paints a face picture plain, transparent, stretched and auto-sized on a navy
 * form. Two bitmaps are loaded once per test and assigned to images, and the painted pixels are
 * then judged either exactly or by the colour predicates. Exact comparison serves unscaled
 * pictures; scaling mixes neighbouring pixels, so there the predicates accept a range.
 */
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit_fixture.h"

#include <algorithm>

using toolkit::TColor;
using toolkit::TImage;
using toolkit::TRect;

namespace {

// The magenta key averaged with anything of the face keeps red and blue far above green; no colour
// of the face or of the navy window does.
bool MagentaBlend(TColor p) {
    // Magenta mixed evenly with (200, 180, 100) gives about (227, 90, 177), and 177 is at least 90
    // + 60. Navy has no red, so it never counts.
    return std::min(p.R, p.B) >= p.G + 60;
}
bool NosePink(TColor p) {
    // Strong red, medium green and a blue a little above green: (240, 150, 170) passes, as 170 is
    // at least 158 and red leads green by 90.
    return p.R >= 215 && p.G >= 100 && p.G <= 220 && p.B >= p.G + 8 && p.R - p.G >= 30;
}
bool Dark(TColor p) {
    // Navy's blue of 128 is over the limit, so the window showing through is not taken for a dark
    // pixel.
    return std::max({p.R, p.G, p.B}) <= 60;
}
bool WindowColour(TColor p) {
    return p == kFormColor;
}
bool NotWindowColour(TColor p) {
    return p != kFormColor;
}

class ImageFixture : public PlainFormFixture {
public:
    void SetUp() override {
        PlainFormFixture::SetUp();
        // Loaded after the base has shown the form; both pictures belong to the fixture and can be
        // assigned to several images.
        normal.LoadFromResource("face_normal.bmp");
        hit.LoadFromResource("face_hit.bmp");
    }
    // Leaves stretching and transparency as they are by default, so each test switches on just
    // what it is about.
    TImage* AddFace(int left, int top, int width, int height) {
        auto* image = Add<TImage>("image", left, top, width, height);
        image->Picture().Assign(normal);
        return image;
    }

    toolkit::TPicture normal;
    toolkit::TPicture hit;
};

TEST_F(ImageFixture, TransparentLeavesTheBottomLeftColourOut) {
    auto* opaque = AddFace(10, 10, 58, 58);
    auto* transparent = AddFace(100, 10, 58, 58);
    transparent->SetTransparent(true);
    ASSERT_EQ(normal.Bitmap()->TransparentColor(), kMagenta);
    // The picture is 58 x 58, so 0 and 57 are its outermost columns and rows. The same corners
    // show the key colour in one image and the form in the other.
    for (const auto& [x, y] : {std::pair{0, 0}, {57, 0}, {0, 57}, {57, 57}}) {
        EXPECT_EQ(Pixel(opaque->Left() + x, opaque->Top() + y), kMagenta);
        EXPECT_EQ(Pixel(transparent->Left() + x, transparent->Top() + y), kFormColor);
    }
    // Points within the face must match the bitmap exactly in both images, so transparency may
    // drop the key colour but change nothing else.
    for (const auto& [x, y] : {std::pair{28, 28}, {20, 21}, {10, 40}}) {
        EXPECT_EQ(Pixel(opaque->Left() + x, opaque->Top() + y), normal.Bitmap()->Pixel(x, y));
        EXPECT_EQ(Pixel(transparent->Left() + x, transparent->Top() + y), normal.Bitmap()->Pixel(x, y));
    }
}

TEST_F(ImageFixture, UnstretchedPictureSitsTopLeftAndTheRestShowsWhatIsBeneathButTakesPresses) {
    auto* beneath = Add<toolkit::TLabel>("beneath", 0, 0, 200, 100);
    // Keeps the label at its 200 x 100, so that it lies under the whole image.
    beneath->SetAutoSize(false);
    beneath->SetColor({200, 0, 0});
    // Larger than the picture by 5 columns and 12 rows. (60, 30) falls in the strip on the right
    // and (30, 65) in the one below, where the label's red must show.
    auto* image = AddFace(10, 10, 63, 70);
    image->SetTransparent(true);
    Record(image);
    EXPECT_EQ(Pixel(10 + 28, 10 + 28), normal.Bitmap()->Pixel(28, 28));
    EXPECT_EQ(Pixel(10 + 60, 10 + 30), (TColor{200, 0, 0}));
    EXPECT_EQ(Pixel(10 + 30, 10 + 65), (TColor{200, 0, 0}));
    // (60, 65) lies outside the picture but inside the image's bounds, so the image and not the
    // label must get the press.
    toolkit::testing::PressMouse(*form, 10 + 60, 10 + 65);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses.front(), (Press{"image", toolkit::TMouseButton::mbLeft, 60, 65}));
}

// The game's ball: the 58 x 58 face at half size.
TEST_F(ImageFixture, StretchedTransparentFaceShowsWholeWithoutMagentaFringe) {
    auto* image = AddFace(40, 40, 29, 29);
    image->SetStretch(true);
    image->SetTransparent(true);
    const TRect rect = image->BoundsRect();
    // If key-coloured pixels went into the averages along the outline, they would leave a pinkish
    // rim that this count finds.
    EXPECT_EQ(CountPixels(rect, MagentaBlend), 0);
    // The middle of 29 pixels, which matches (28, 28) in the full-size face.
    EXPECT_TRUE(NosePink(Pixel(40 + 14, 40 + 14)));
    EXPECT_EQ(Pixel(40, 40), kFormColor);
    EXPECT_EQ(Pixel(40 + 28, 40 + 28), kFormColor);
    // Equal counts for the whole form and for the image's rectangle mean that no pixel beyond it
    // has changed.
    EXPECT_EQ(CountPixels(TRect::FromSize(0, 0, 320, 240), NotWindowColour),
              CountPixels(rect, NotWindowColour))
        << "nothing drawn outside";
    // At least 41 pixels must show the form, a little over ten for each of the four corners.
    EXPECT_GT(CountPixels(rect, WindowColour), 4 * 10) << "the corners stay see-through";
}

TEST_F(ImageFixture, StretchedFaceMadeTransparentLaterHasNoMagentaFringe) {
    auto* image = AddFace(40, 40, 29, 29);
    image->SetStretch(true);
    // Counting makes the opaque version get painted first. The later switch must then discard any
    // scaled picture made with the magenta still in it.
    ASSERT_GT(CountPixels(image->BoundsRect(), MagentaBlend), 0) << "opaque, the corners are magenta";
    image->SetTransparent(true);
    EXPECT_EQ(CountPixels(image->BoundsRect(), MagentaBlend), 0);
}

TEST_F(ImageFixture, AssignedPictureShowsStretched) {
    auto* image = AddFace(40, 40, 29, 29);
    image->SetStretch(true);
    image->SetTransparent(true);
    // The first face has to be seen before the second is assigned, so the check after it proves a
    // change and not just a first painting.
    ASSERT_TRUE(NosePink(Pixel(40 + 14, 40 + 14)));
    image->Picture().Assign(hit);
    EXPECT_EQ(image->Picture().Bitmap(), hit.Bitmap());
    EXPECT_TRUE(Dark(Pixel(40 + 14, 40 + 14))) << "the hit face's black nose";
    EXPECT_EQ(CountPixels(image->BoundsRect(), MagentaBlend), 0);
}

TEST_F(ImageFixture, AutoSizeTakesThePictureSize) {
    auto* image = Add<TImage>("image", 5, 6, 10, 12);
    // With no picture there is no size to take, so the bounds stay. Assigning through Picture()
    // must then resize the image without moving its corner.
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 10) << "no picture yet";
    image->Picture().Assign(hit);
    EXPECT_EQ(image->BoundsRect(), TRect::FromSize(5, 6, 58, 58));

    auto* later = AddFace(100, 6, 20, 30);
    // The other order: the picture is there already, so switching AutoSize on must resize at once,
    // from 20 x 30 to 58 x 58.
    later->SetAutoSize(true);
    EXPECT_EQ(later->BoundsRect(), TRect::FromSize(100, 6, 58, 58));
}

} // namespace
