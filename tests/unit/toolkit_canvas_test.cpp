/*
 * Paints with a Canvas into a plain memory buffer and reads the words back, so clipping, colour
 * format and blending are checked without a window. Each test builds a RawBuffer, lays a Canvas
 * over its Pixels() with a clip, paints, and then compares single pixels. The canvas writes
 * straight into the buffer's memory, so the buffer is declared first and outlives it. Rectangles
 * exclude their right and bottom edges throughout.
 */
#include "paint/canvas.h"
#include "paint/made_bitmaps.h"
#include "paint/rendered_text.h"
#include "toolkit/font.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using toolkit::Canvas;
using toolkit::TColor;
using toolkit::TRect;

namespace {

constexpr TColor kGround{10, 20, 30};
constexpr TColor kPaint{200, 100, 50};
// The top byte is 0x12, while painted words carry 0xFF there, so a word the canvas wrote cannot be
// taken for an untouched one.
constexpr std::uint32_t kUntouched = 0x12345678u;

// A buffer as a platform hands one over: rows wider than the picture, padding that must stay as it is.
class RawBuffer {
public:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;
    // Three spare words follow the 40 pixels of each row. A canvas that took the width for the row
    // length would shift its rows and write into them.
    static constexpr int kRowWords = kWidth + 3;

    RawBuffer() : words_(static_cast<std::size_t>(kRowWords) * kHeight, kUntouched) {}

    // The last value is the row length in bytes, 43 * 4 = 172, not in pixels. The result points
    // into `words_`, so it is good only while this buffer lives.
    toolkit::PixelBuffer Pixels() { return {words_.data(), kWidth, kHeight, kRowWords * 4}; }
    // Reads the raw word with its alpha byte. x may run up to kRowWords - 1, which is how the
    // padding is reached.
    std::uint32_t Word(int x, int y) const { return words_[static_cast<std::size_t>(y * kRowWords + x)]; }
    TColor At(int x, int y) { return Pixels().At(x, y); }
    bool PaddingUntouched() const {
        for (int y = 0; y < kHeight; ++y)
            for (int x = kWidth; x < kRowWords; ++x)
                if (Word(x, y) != kUntouched)
                    return false;
        return true;
    }

private:
    std::vector<std::uint32_t> words_;
};

TEST(CanvasTest, FillsOpaqueInsideTheClipOnly) {
    RawBuffer buffer;
    Canvas canvas(buffer.Pixels(), TRect{5, 5, 20, 15});
    canvas.FillRect({0, 0, 100, 100}, kPaint);

    // 200, 100, 50 are C8, 64, 32 in hexadecimal, below an alpha byte of FF.
    EXPECT_EQ(buffer.Word(5, 5), 0xFFC86432u) << "0xAARRGGBB, opaque";
    // The clip ends at 20 and 15, so (19, 14) is the last pixel painted, and column 20 and row 15
    // stay as they were.
    EXPECT_EQ(buffer.Word(19, 14), 0xFFC86432u);
    EXPECT_EQ(buffer.Word(4, 5), kUntouched);
    EXPECT_EQ(buffer.Word(20, 5), kUntouched);
    EXPECT_EQ(buffer.Word(5, 15), kUntouched);
}

TEST(CanvasTest, AClipBeyondTheBufferPaintsOnlyTheBuffer) {
    RawBuffer buffer;
    // Both the clip and the fill reach past the buffer on all four sides, so the canvas itself
    // must cut them to 40 x 30.
    Canvas canvas(buffer.Pixels(), TRect{-10, -10, 100, 100});
    canvas.FillRect({-50, -50, 200, 200}, kPaint);

    EXPECT_EQ(buffer.At(0, 0), kPaint);
    EXPECT_EQ(buffer.At(RawBuffer::kWidth - 1, RawBuffer::kHeight - 1), kPaint);
    EXPECT_TRUE(buffer.PaddingUntouched());
}

TEST(CanvasTest, ChildPaintsAtItsOriginClippedToItsRectangle) {
    RawBuffer buffer;
    Canvas canvas(buffer.Pixels(), TRect{0, 0, RawBuffer::kWidth, RawBuffer::kHeight});
    canvas.FillRect({0, 0, RawBuffer::kWidth, RawBuffer::kHeight}, kGround);
    Canvas child = canvas.Child(TRect::FromSize(10, 8, 6, 4));
    // A child counts from its own origin: its clip starts at (0, 0) although it lies at (10, 8) in
    // the parent.
    EXPECT_EQ(child.ClipRect(), TRect::FromSize(0, 0, 6, 4));
    child.Edge(TRect::FromSize(0, 0, 6, 4), toolkit::clWhite, toolkit::clBlack);
    // Child (2, 1) is buffer (12, 9). The fill is cut at the child's 6 x 4 and so covers x 12 to
    // 15 and y 9 to 11. It runs after Edge and paints over part of the dark edge, but leaves the
    // child's top row alone, where both corners are checked.
    child.FillRect({2, 1, 50, 50}, kPaint);

    EXPECT_EQ(buffer.At(10, 8), toolkit::clWhite) << "top-left corner";
    EXPECT_EQ(buffer.At(15, 8), toolkit::clBlack) << "top-right corner belongs to the dark edge";
    EXPECT_EQ(buffer.At(12, 9), kPaint);
    EXPECT_EQ(buffer.At(15, 11), kPaint) << "the fill covers the child's last pixel";
    EXPECT_EQ(buffer.At(16, 9), kGround) << "right of the child";
    EXPECT_EQ(buffer.At(12, 12), kGround) << "below the child";
}

TEST(CanvasTest, BitmapsOpaqueOrWithoutTheirTransparentColor) {
    // The bottom-left pixel names the transparent colour.
    const std::vector<TColor> colors{kPaint, toolkit::clRed, toolkit::clYellow, toolkit::clYellow};
    // Colours run row by row from the top: kPaint and red above, two yellows below. The
    // bottom-left one is yellow, so DrawTransparent must leave out the whole lower row, not just
    // that one pixel.
    const auto bitmap = toolkit::BitmapOfColors(2, 2, colors, "test");
    RawBuffer buffer;
    Canvas canvas(buffer.Pixels(), TRect{0, 0, RawBuffer::kWidth, RawBuffer::kHeight});
    canvas.FillRect({0, 0, RawBuffer::kWidth, RawBuffer::kHeight}, kGround);

    canvas.Draw(*bitmap, 3, 4);
    canvas.DrawTransparent(*bitmap, 10, 4);

    EXPECT_EQ(buffer.At(3, 4), kPaint);
    EXPECT_EQ(buffer.At(4, 4), toolkit::clRed);
    EXPECT_EQ(buffer.At(3, 5), toolkit::clYellow);
    // The colour alone would not show a missing alpha, so the top byte is checked by itself.
    EXPECT_EQ(buffer.Word(4, 5) >> 24, 0xFFu) << "a copied bitmap is opaque";
    EXPECT_EQ(buffer.At(10, 4), kPaint);
    EXPECT_EQ(buffer.At(11, 4), toolkit::clRed);
    EXPECT_EQ(buffer.At(10, 5), kGround) << "transparent";
    EXPECT_EQ(buffer.At(11, 5), kGround) << "transparent";
    EXPECT_TRUE(buffer.PaddingUntouched());
}

TEST(CanvasTest, TextBlendsItsEdgesIntoTheGroundWithinTheClip) {
    toolkit::TFont font;
    font.Name = "Arial";
    font.Height = -20;
    font.Color = toolkit::clWhite;
    toolkit::RenderedText text;
    text.Of(font, "Wm");
    // Without any glyphs the counts below would mean nothing, so the test stops here if the text
    // has no width.
    ASSERT_GT(text.Width(), 0);
    RawBuffer buffer;
    Canvas canvas(buffer.Pixels(), TRect{0, 0, RawBuffer::kWidth, RawBuffer::kHeight});
    canvas.FillRect({0, 0, RawBuffer::kWidth, RawBuffer::kHeight}, toolkit::clBlack);
    // The child covers x 2 to 11 and y 2 to 29. "Wm" at this height is meant to run past its 10
    // columns, so that the clip has something to cut.
    Canvas clipped = canvas.Child(TRect::FromSize(2, 2, 10, RawBuffer::kHeight - 2));

    clipped.Draw(text, 0, 0);

    int white = 0;
    int grey = 0;
    for (int y = 0; y < RawBuffer::kHeight; ++y) {
        for (int x = 0; x < RawBuffer::kWidth; ++x) {
            const TColor at = buffer.At(x, y);
            const bool inside = x >= 2 && x < 12 && y >= 2;
            if (!inside) {
                EXPECT_EQ(at, toolkit::clBlack) << "outside the clip at " << x << "," << y;
            }
            white += at == toolkit::clWhite;
            // White text on black leaves equal mixtures of the two, so a red value strictly
            // between 0 and 255 marks a partly covered pixel.
            grey += at.R > 0 && at.R < 255;
            EXPECT_EQ(buffer.Word(x, y) >> 24, 0xFFu) << "opaque at " << x << "," << y;
        }
    }
    EXPECT_GT(white, 0) << "the glyphs' cores";
    EXPECT_GT(grey, 0) << "their smooth edges";
}

TEST(CanvasTest, EmptyTextPaintsNothing) {
    toolkit::RenderedText text;
    // Of() is still called with the empty string, so Draw gets a text that was set up and has no
    // width, not one never filled.
    text.Of(toolkit::TFont{}, "");
    EXPECT_EQ(text.Width(), 0);
    RawBuffer buffer;
    Canvas canvas(buffer.Pixels(), TRect{0, 0, RawBuffer::kWidth, RawBuffer::kHeight});
    canvas.Draw(text, 0, 0);
    EXPECT_EQ(buffer.Word(0, 0), kUntouched);
}

} // namespace
