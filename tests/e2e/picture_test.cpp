/*
 * Checks the picture, blob and image file code on small pictures whose expected numbers can be
 * worked out by hand. Many of the tests share sample_picture(), so a change to it changes their
 * numbers as well. The BMP tests build their files byte by byte with tiny_bmp(), and the file
 * tests write into temporary directories.
 */
#include "blobs.h"
#include "bmp_file.h"
#include "child_process.h"
#include "picture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Red covers columns 2 to 6 and rows 3 to 6, 20 pixels. The white square covers columns 20 to 31
// and rows 10 to 21, 144 pixels, so (32,22) lies diagonally next to its last pixel, and (38,1)
// stands alone.
Picture sample_picture() {
    Picture p(40, 30, kBlack);
    p.fill({2, 3, 5, 4}, kRed);
    p.fill({20, 10, 12, 12}, kWhite);
    p.set(32, 22, kWhite); // touches the white square only at a corner
    p.set(38, 1, kWhite);
    return p;
}

TEST(Picture, CropKeepsPixelsAndClipsToTheEdges) {
    const Picture p = sample_picture();
    const Picture part = p.crop({1, 2, 4, 3});
    ASSERT_EQ(part.size(), (Size{4, 3}));
    EXPECT_EQ(part.at(0, 0), kBlack);
    // (1,1) in the part is (2,3) in the whole picture, the first red pixel.
    EXPECT_EQ(part.at(1, 1), kRed);
    EXPECT_EQ(part.at(3, 2), kRed);
    // From (35,25) only 5 columns and 5 rows remain in a 40 x 30 picture.
    EXPECT_EQ(p.crop({35, 25, 20, 20}).size(), (Size{5, 5}));
    EXPECT_TRUE(p.crop({50, 50, 5, 5}).empty());
}

TEST(Picture, CountsAndBoundsPixelsOfAColour) {
    const Picture p = sample_picture();
    EXPECT_EQ(p.count(is_colour(kRed)), 20);
    // Columns 0 to 3 hold two red columns of 4 pixels each. The area reaches below the picture's
    // 30 rows, so this also covers clipping.
    EXPECT_EQ(p.count({0, 0, 4, 40}, is_colour(kRed)), 8);
    EXPECT_EQ(p.bounding_box(is_colour(kRed)), (Rect{2, 3, 5, 4}));
    // The lone pixels stretch the box: columns 20 to 38 and rows 1 to 22 make 19 x 22.
    EXPECT_EQ(p.bounding_box(is_colour(kWhite)), (Rect{20, 1, 19, 22}));
    EXPECT_EQ(p.bounding_box(is_colour(kYellow)), std::nullopt);
    // Each channel of {250, 5, 5} is 5 away from pure red, so a tolerance of 4 finds nothing and
    // one of 5 finds the whole area.
    EXPECT_EQ(p.count(is_colour({250, 5, 5}, 4)), 0);
    EXPECT_EQ(p.count(is_colour({250, 5, 5}, 5)), 20);
}

TEST(Picture, CountsDifferencesInsideAnArea) {
    const Picture a = sample_picture();
    Picture b = a;
    b.set(3, 4, kYellow);
    // The last pixel of the picture lies outside the 10 x 10 area below, so it counts in the first
    // check but not in the second.
    b.set(39, 29, kYellow);
    EXPECT_EQ(a.count_differences(b, a.bounds()), 2);
    EXPECT_EQ(a.count_differences(b, {0, 0, 10, 10}), 1);
    EXPECT_EQ(a.count_differences(a, a.bounds()), 0);
    EXPECT_THROW(a.count_differences(Picture(3, 3), a.bounds()), std::invalid_argument);
}

TEST(Picture, OutsideAccessThrows) {
    const Picture p(3, 2);
    EXPECT_THROW(p.at(3, 0), std::out_of_range);
    EXPECT_THROW(p.at(0, -1), std::out_of_range);
}

TEST(Picture, ScalingUpRepeatsEachPixel) {
    const Picture big = sample_picture().scaled_up(3);
    ASSERT_EQ(big.size(), (Size{120, 90}));
    // Position and size both grow threefold: {2, 3, 5, 4} becomes {6, 9, 15, 12}.
    EXPECT_EQ(big.bounding_box(is_colour(kRed)), (Rect{6, 9, 15, 12}));
}

TEST(Blobs, FindsEightConnectedRegionsLargestFirst) {
    const auto blobs = find_blobs(sample_picture(), [](Rgb c) { return c != kBlack; });
    ASSERT_EQ(blobs.size(), 3U);
    // The corner pixel joins the square, which gives 144 + 1 = 145 pixels and a box of 13 x 13.
    // With four-connected regions there would be four blobs.
    EXPECT_EQ(blobs[0].box, (Rect{20, 10, 13, 13}));
    EXPECT_EQ(blobs[0].pixel_count, 145);
    EXPECT_EQ(blobs[1].box, (Rect{2, 3, 5, 4}));
    EXPECT_EQ(blobs[2].box, (Rect{38, 1, 1, 1}));
}

TEST(Blobs, StayInsideTheSearchArea) {
    const auto blobs = find_blobs(sample_picture(), {25, 0, 15, 15}, is_colour(kWhite));
    ASSERT_EQ(blobs.size(), 2U);
    // The area ends before column 40 and row 15, so columns 25 to 31 and rows 10 to 14 of the
    // square remain, 7 x 5.
    EXPECT_EQ(blobs[0].box, (Rect{25, 10, 7, 5}));
    EXPECT_EQ(blobs[1].box, (Rect{38, 1, 1, 1}));
}

TEST(PictureFiles, PpmRoundTrip) {
    TemporaryDirectory dir;
    const Picture p = sample_picture();
    p.write_ppm(dir.path() / "p.ppm");
    EXPECT_EQ(Picture::read_ppm(dir.path() / "p.ppm"), p);
}

TEST(PictureFiles, PngHoldsTheSamePixels) {
    TemporaryDirectory dir;
    const Picture p = sample_picture();
    p.write_png(dir.path() / "p.png");
    const std::string png = read_text_file(dir.path() / "p.png");
    ASSERT_GE(png.size(), 8U);
    // The first byte of a PNG file is not a letter; the name follows it.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto back = run_command(
        {"convert", (dir.path() / "p.png").string(), "-depth", "8", (dir.path() / "back.ppm").string()}, 30s);
    ASSERT_EQ(back.status.describe(), "exit code 0") << back.err;
    EXPECT_EQ(Picture::read_ppm(dir.path() / "back.ppm"), p);
    // The PPM that write_png() makes on the way must be removed again.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p.png.ppm"));
}

// BMP stores numbers with the lowest byte first, so 78 is written as 4e 00 00 00.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 3 x 2 BMP: rows of 9 bytes padded to 12, stored bottom-up unless the height is negative.
std::string tiny_bmp(bool top_down) {
    std::string s = "BM";
    // The size of the file: 54 bytes of headers and two rows of 12 bytes.
    put32(s, 54 + 24);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, 3);
    // The cast keeps the bits of -2, which a reader taking the height as a signed number gets
    // back.
    put32(s, top_down ? static_cast<std::uint32_t>(-2) : 2U);
    // The length must be given, since the text would otherwise end at its first zero byte. The
    // fields are one plane and 24 bits per pixel.
    s += std::string("\x01\x00\x18\x00", 4);
    put32(s, 0);
    put32(s, 24);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    // Pixels are stored blue, green, red, so 00 00 ff is red. The last three bytes fill the row up
    // to 12.
    const std::string upper = std::string("\x00\x00\xff"
                                          "\x00\xff\x00"
                                          "\xff\x00\x00"
                                          "\x00\x00\x00",
                                          12);
    // The middle pixel has three different values, so a reader that swapped channels would be
    // found out: 10 20 30 must come back as {0x30, 0x20, 0x10}.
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
    const auto path = dir.path() / "tiny.bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path, std::ios::binary) << tiny_bmp(GetParam());
    const Picture p = read_bmp(path);
    ASSERT_EQ(p.size(), (Size{3, 2}));
    EXPECT_EQ(p.at(0, 0), kRed);
    EXPECT_EQ(p.at(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(p.at(2, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(p.at(0, 1), (Rgb{255, 0, 255}));
    EXPECT_EQ(p.at(1, 1), (Rgb{0x30, 0x20, 0x10}));
    EXPECT_EQ(p.at(2, 1), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Orientations, BmpOrientation, testing::Values(false, true),
                         [](const auto& case_info) { return case_info.param ? "TopDown" : "BottomUp"; });

TEST(Bmp, RejectsWhatItCannotRead) {
    TemporaryDirectory dir;
    std::string eight_bit = tiny_bmp(false);
    // Byte 28 is the low byte of the bits per pixel, changed here from 24 to 8.
    eight_bit[28] = 8;
    std::ofstream(dir.path() / "8bit.bmp", std::ios::binary) << eight_bit;
    // 60 bytes hold the full headers but just half of the first row.
    std::ofstream(dir.path() / "short.bmp", std::ios::binary) << tiny_bmp(false).substr(0, 60);
    std::ofstream(dir.path() / "text.bmp", std::ios::binary) << "hello";
    // missing.bmp is never written, so it stands for a file that cannot be opened.
    for (const char* name : {"8bit.bmp", "short.bmp", "text.bmp", "missing.bmp"})
        EXPECT_THROW(read_bmp(dir.path() / name), std::runtime_error) << name;
}

} // namespace
} // namespace e2e
