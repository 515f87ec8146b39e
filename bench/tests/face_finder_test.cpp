/*
 * Tests FaceFinder on screens composed in memory from the real face picture, so the expected
 * position is known to the pixel. Draw copies the face onto a blank Picture, and Find must then
 * return its top left corner, or nothing when the face is shrunk or covered too far.
 */
#include "bmp_file.h"
#include "face_finder.h"

#include <gtest/gtest.h>

namespace bench {
namespace {

using harness::Picture;

void Draw(Picture& screen, const Picture& face, int left, int top, int scale = 1) {
    // The first pixel of the bottom row serves as the transparent colour; pixels of that colour
    // leave the screen as it was. A scale of 2 takes every second pixel in both directions, giving
    // a face of half the size.
    const harness::Rgb transparent = face.At(0, face.Height() - 1);
    for (int y = 0; y < face.Height() / scale; ++y)
        for (int x = 0; x < face.Width() / scale; ++x) {
            const harness::Rgb rgb = face.At(x * scale, y * scale);
            if (rgb != transparent)
                screen.Set(left + x, top + y, rgb);
        }
}

const Picture& Face() {
    static const Picture face = harness::ReadBmp(PLUFFEL_BENCH_FACE_NORMAL);
    return face;
}

TEST(FaceFinder, FindsTheFaceWhereItIsDrawn) {
    const FaceFinder finder(Face());
    struct Case {
        int left;
        int top;
    };
    const int width = 320;
    const int height = 200;
    // Includes places flush with the screen's edges, where a search that stops one pixel early
    // would miss the face.
    const Case cases[] = {
        {0, 0}, {100, 50}, {width - Face().Width(), height - Face().Height()}, {3, height - Face().Height()}};
    for (const Case& c : cases) {
        Picture screen(width, height);
        Draw(screen, Face(), c.left, c.top);
        const auto found = finder.Find(screen);
        ASSERT_TRUE(found) << c.left << "," << c.top;
        EXPECT_EQ(found->x, c.left);
        EXPECT_EQ(found->y, c.top);
    }
}

TEST(FaceFinder, TheBallIsNoFace) {
    const FaceFinder finder(Face());
    Picture screen(320, 200);
    Draw(screen, Face(), 40, 40, 2);
    EXPECT_FALSE(finder.Find(screen));
    Draw(screen, Face(), 200, 100);
    const auto found = finder.Find(screen);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->x, 200);
    EXPECT_EQ(found->y, 100);
}

TEST(FaceFinder, ToleratesASmallCoverOnly) {
    const FaceFinder finder(Face());
    struct Case {
        int patch;
        bool found;
    };
    // A square over the nose, where the rarest colours are: 100 of the face's ~2470 pixels still leave
    // it found, 400 do not.
    const Case cases[] = {{0, true}, {10, true}, {20, false}, {58, false}};
    for (const Case& c : cases) {
        Picture screen(200, 200);
        Draw(screen, Face(), 60, 60);
        // The square is centred 29 pixels into the face: a patch of 10 covers 84 to 93 in both
        // directions, one of 58 covers 60 to 117, and 0 runs no loop at all.
        for (int y = 60 + 29 - c.patch / 2; y < 60 + 29 + (c.patch + 1) / 2; ++y)
            for (int x = 60 + 29 - c.patch / 2; x < 60 + 29 + (c.patch + 1) / 2; ++x)
                screen.Set(x, y, {0x12, 0x34, 0x56});
        const auto found = finder.Find(screen);
        EXPECT_EQ(found.has_value(), c.found) << c.patch << " px square covered";
        if (found && c.found) {
            EXPECT_EQ(found->x, 60);
        }
    }
}

} // namespace
} // namespace bench
