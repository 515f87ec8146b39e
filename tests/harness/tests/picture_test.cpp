/*
 * Checks picture operations, the search for connected regions and the reading and writing of PPM,
 * PNG and BMP files against small images whose pixels are known in advance. Much of it starts from
 * one drawn sample, so the expected counts and rectangles follow from its few drawing calls. The
 * file tests work in a temporary directory: PPM goes out and back, PNG comes back through an
 * outside converter, and BMP input is put together byte by byte, so the reader is not checked
 * against a writer of our own.
 */
#include "blobs.h"
#include "bmp_file.h"
#include "child_process.h"
#include "picture.h"
#include "temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

Picture SamplePicture() {
    Picture p(40, 30, kBlack);
    p.Fill({2, 3, 5, 4}, kRed);
    p.Fill({20, 10, 12, 12}, kWhite);
    p.Set(32, 22, kWhite); // touches the white square only at a corner
    p.Set(38, 1, kWhite);
    return p;
}

TEST(Picture, CropKeepsPixelsAndClipsToTheEdges) {
    const Picture p = SamplePicture();
    // The part covers x 1..4 and y 2..4 of the sample, so its (1, 1) is the sample's (2, 3), the
    // first red pixel.
    const Picture part = p.Crop({1, 2, 4, 3});
    ASSERT_EQ(part.Extent(), (Size{4, 3}));
    EXPECT_EQ(part.At(0, 0), kBlack);
    EXPECT_EQ(part.At(1, 1), kRed);
    EXPECT_EQ(part.At(3, 2), kRed);
    // Only 40 - 35 = 5 columns and 30 - 25 = 5 rows are left from that corner; an area wholly
    // outside gives an empty picture, not an exception.
    EXPECT_EQ(p.Crop({35, 25, 20, 20}).Extent(), (Size{5, 5}));
    EXPECT_TRUE(p.Crop({50, 50, 5, 5}).Empty());
}

TEST(Picture, CountsAndBoundsPixelsOfAColour) {
    const Picture p = SamplePicture();
    EXPECT_EQ(p.Count(IsColour(kRed)), 20);
    // Columns 0..3 hold two red columns of four rows, so 8; the area's height of 40 reaches past
    // the picture's 30 rows.
    EXPECT_EQ(p.Count({0, 0, 4, 40}, IsColour(kRed)), 8);
    EXPECT_EQ(p.BoundingBox(IsColour(kRed)), (Rect{2, 3, 5, 4}));
    // The two single pixels stretch the box: x runs from 20 to 38 and y from 1 to 22, both ends
    // included, hence 19 x 22.
    EXPECT_EQ(p.BoundingBox(IsColour(kWhite)), (Rect{20, 1, 19, 22}));
    EXPECT_EQ(p.BoundingBox(IsColour(kYellow)), std::nullopt);
    // Each channel is 5 away from pure red, so a tolerance of 4 misses and 5 matches: the limit
    // itself is included.
    EXPECT_EQ(p.Count(IsColour({250, 5, 5}, 4)), 0);
    EXPECT_EQ(p.Count(IsColour({250, 5, 5}, 5)), 20);
}

TEST(Picture, CountsDifferencesInsideAnArea) {
    const Picture a = SamplePicture();
    Picture b = a;
    b.Set(3, 4, kYellow);
    // This is the last pixel of the 40 x 30 picture, so the full comparison must reach the far
    // corner, while the 10 x 10 area sees only the change at (3, 4).
    b.Set(39, 29, kYellow);
    EXPECT_EQ(a.CountDifferences(b, a.Bounds()), 2);
    EXPECT_EQ(a.CountDifferences(b, {0, 0, 10, 10}), 1);
    EXPECT_EQ(a.CountDifferences(a, a.Bounds()), 0);
    EXPECT_THROW(a.CountDifferences(Picture(3, 3), a.Bounds()), std::invalid_argument);
}

TEST(Picture, OutsideAccessThrows) {
    const Picture p(3, 2);
    EXPECT_THROW(p.At(3, 0), std::out_of_range);
    EXPECT_THROW(p.At(0, -1), std::out_of_range);
}

TEST(Picture, ScalingUpRepeatsEachPixel) {
    const Picture big = SamplePicture().ScaledUp(3);
    ASSERT_EQ(big.Extent(), (Size{120, 90}));
    // Position and size both grow by the factor: 2, 3, 5, 4 become 6, 9, 15, 12.
    EXPECT_EQ(big.BoundingBox(IsColour(kRed)), (Rect{6, 9, 15, 12}));
}

TEST(Blobs, FindsEightConnectedRegionsLargestFirst) {
    const auto blobs = FindBlobs(SamplePicture(), [](Rgb c) { return c != kBlack; });
    ASSERT_EQ(blobs.size(), 3U);
    EXPECT_EQ(blobs[0].box, (Rect{20, 10, 13, 13}));
    // The corner pixel belongs to the square's region: 12 * 12 + 1 = 145, and it widens the box to
    // 13 x 13. With four-connected regions there would be four blobs.
    EXPECT_EQ(blobs[0].pixel_count, 145);
    EXPECT_EQ(blobs[1].box, (Rect{2, 3, 5, 4}));
    EXPECT_EQ(blobs[2].box, (Rect{38, 1, 1, 1}));
}

TEST(Blobs, StayInsideTheSearchArea) {
    const auto blobs = FindBlobs(SamplePicture(), {25, 0, 15, 15}, IsColour(kWhite));
    ASSERT_EQ(blobs.size(), 2U);
    // The area ends at x 39 and y 14 and cuts the square down to x 25..31 and y 10..14. Boxes stay
    // in the picture's coordinates, not the area's.
    EXPECT_EQ(blobs[0].box, (Rect{25, 10, 7, 5}));
    EXPECT_EQ(blobs[1].box, (Rect{38, 1, 1, 1}));
}

TEST(PictureFiles, PpmRoundTrip) {
    TemporaryDirectory dir;
    const Picture p = SamplePicture();
    p.WritePpm(dir.Path() / "p.ppm");
    EXPECT_EQ(Picture::ReadPpm(dir.Path() / "p.ppm"), p);
}

TEST(PictureFiles, PngHoldsTheSamePixels) {
    TemporaryDirectory dir;
    const Picture p = SamplePicture();
    p.WritePng(dir.Path() / "p.png");
    const std::string png = ReadTextFile(dir.Path() / "p.png");
    ASSERT_GE(png.size(), 8U);
    // A PNG signature starts with one byte that is not text, followed by these three letters.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto back = RunCommand(
        {"convert", (dir.Path() / "p.png").string(), "-depth", "8", (dir.Path() / "back.ppm").string()}, 30s);
    ASSERT_EQ(back.status.Describe(), "exit code 0") << back.err;
    EXPECT_EQ(Picture::ReadPpm(dir.Path() / "back.ppm"), p);
    // No intermediate PPM may be left beside the PNG.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "p.png.ppm"));
}

// Appends the value with its lowest byte first, as BMP headers want it: 54 becomes 36 00 00 00 in
// hex.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 3 x 2 BMP: rows of 9 bytes padded to 12, stored bottom-up unless the height is negative.
std::string TinyBmp(bool top_down) {
    std::string s = "BM";
    Put32(s, 54 + 24);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, 3);
    // A negative height marks rows stored top-down; -2 goes out as FE FF FF FF.
    Put32(s, top_down ? static_cast<std::uint32_t>(-2) : 2U);
    // One plane and 24 bits per pixel, two bytes each. The length is given because the string
    // would otherwise end at its first zero byte.
    s += std::string("\x01\x00\x18\x00", 4);
    Put32(s, 0);
    Put32(s, 24);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    // Pixels are stored blue, green, red, so 00 00 ff is red; the last three bytes pad the row to
    // a multiple of four.
    const std::string upper = std::string("\x00\x00\xff"
                                          "\x00\xff\x00"
                                          "\xff\x00\x00"
                                          "\x00\x00\x00",
                                          12);
    const std::string lower = std::string("\xff\x00\xff"
                                          "\x10\x20\x30"
                                          "\xff\xff\xff"
                                          "\x00\x00\x00",
                                          12);
    s += top_down ? upper + lower : lower + upper;
    return s;
}

class BmpOrientation : public testing::TestWithParam<bool> {};

TEST_P(BmpOrientation, ReadsColoursInScreenOrientation) {
    TemporaryDirectory dir;
    const auto path = dir.Path() / "tiny.bmp";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ReadBmp opens it.
    std::ofstream(path, std::ios::binary) << TinyBmp(GetParam());
    const Picture p = ReadBmp(path);
    ASSERT_EQ(p.Extent(), (Size{3, 2}));
    EXPECT_EQ(p.At(0, 0), kRed);
    EXPECT_EQ(p.At(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(p.At(2, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(p.At(0, 1), (Rgb{255, 0, 255}));
    // Three different channel values show any mix-up in their order: the bytes 10 20 30 must come
    // back as red 30, green 20, blue 10.
    EXPECT_EQ(p.At(1, 1), (Rgb{0x30, 0x20, 0x10}));
    EXPECT_EQ(p.At(2, 1), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Orientations, BmpOrientation, testing::Values(false, true),
                         [](const auto& case_info) { return case_info.param ? "TopDown" : "BottomUp"; });

TEST(Bmp, RejectsWhatItCannotRead) {
    TemporaryDirectory dir;
    std::string eight_bit = TinyBmp(false);
    // Byte 28 is the low byte of the bits per pixel, after the 14-byte file header and 14 bytes of
    // the info header.
    eight_bit[28] = 8;
    std::ofstream(dir.Path() / "8bit.bmp", std::ios::binary) << eight_bit;
    // Keeps the 54 header bytes but just 6 of the 24 pixel bytes.
    std::ofstream(dir.Path() / "short.bmp", std::ios::binary) << TinyBmp(false).substr(0, 60);
    std::ofstream(dir.Path() / "text.bmp", std::ios::binary) << "hello";
    std::ofstream(dir.Path() / "empty.bmp", std::ios::binary);
    for (const char* name : {"8bit.bmp", "short.bmp", "text.bmp", "empty.bmp", "missing.bmp"})
        EXPECT_THROW(ReadBmp(dir.Path() / name), std::runtime_error) << name;
}

} // namespace
} // namespace harness
