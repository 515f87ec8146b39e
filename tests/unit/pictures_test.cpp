// The face pictures and the program icon as the toolkit decodes them, from the files and from the
// resources linked into the program.

#include "paint/icon.h"
#include "toolkit/geometry.h"
#include "toolkit/picture.h"
#include "toolkit/resources.h"
#include "toolkit/sysutils.h"
#include "toolkit_fixture_printers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using toolkit::TBitmap;
using toolkit::TColor;

namespace {

// A file that cannot be opened gives an empty vector, not an error; the decoder or a size check
// then has to notice.
std::vector<std::byte> ReadResourceFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PLUFFEL_RESOURCE_DIR) / name, std::ios::binary);
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// Pink means strong red, medium green and slightly more blue than green: (255, 180, 200) passes.
// The magenta key fails on its green of 0, and white fails because red and green are equal.
bool NosePink(TColor p) {
    return p.R >= 215 && p.G >= 100 && p.G <= 220 && p.B >= p.G + 8 && p.R - p.G >= 30;
}
bool Dark(TColor p) {
    return std::max({p.R, p.G, p.B}) <= 60;
}

constexpr TColor kMagenta{255, 0, 255};

// Says where a test run takes its pictures from, so the same checks cover the files and the linked
// resources.
struct Source {
    const char* name;
    bool fromResources;
};

// Lets GoogleTest print the parameter by name.
std::ostream& operator<<(std::ostream& out, const Source& s) {
    return out << s.name;
}

class FacePictureTest : public ::testing::TestWithParam<Source> {
public:
    std::shared_ptr<const TBitmap> Load(const std::string& file) {
        if (GetParam().fromResources)
            return TBitmap::FromBmp(toolkit::FindResource(file), file);
        bytes_.push_back(ReadResourceFile(file));
        return TBitmap::FromBmp(bytes_.back(), file);
    }

private:
    // Keeps the file bytes alive for the whole test, in case a bitmap still refers to them. When
    // the outer vector grows, the inner ones are moved and their bytes stay where they are.
    std::vector<std::vector<std::byte>> bytes_;
};

TEST_P(FacePictureTest, BothFacesAre58SquareWithMagentaKey) {
    for (const char* file : {"face_normal.bmp", "face_hit.bmp"}) {
        const auto face = Load(file);
        EXPECT_EQ(face->Width(), 58) << file;
        EXPECT_EQ(face->Height(), 58) << file;
        // (0, 57) is the bottom-left pixel, the one the transparent colour is taken from, so it
        // has to show the key and not the face.
        EXPECT_EQ(face->Pixel(0, 57), kMagenta) << file;
        EXPECT_EQ(face->TransparentColor(), kMagenta) << file;
    }
}

TEST_P(FacePictureTest, NormalFaceHasItsPinkNoseInTheMiddle) {
    const auto face = Load("face_normal.bmp");
    for (int y = 26; y <= 30; ++y)
        for (int x = 26; x <= 30; ++x)
            EXPECT_TRUE(NosePink(face->Pixel(x, y))) << x << "," << y;
    // Grows a box around each pink pixel. Right and bottom are exclusive, so a single pixel is {x,
    // y, x + 1, y + 1}. One stray pink pixel elsewhere in the picture would widen the box and fail
    // the test.
    std::optional<toolkit::TRect> box;
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 58; ++x)
            if (NosePink(face->Pixel(x, y)))
                box = box ? box->Union({x, y, x + 1, y + 1}) : toolkit::TRect{x, y, x + 1, y + 1};
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, (toolkit::TRect{20, 21, 37, 32})) << "columns 20..36, rows 21..31";
}

TEST_P(FacePictureTest, HitFaceHasADarkNoseCentre) {
    const auto face = Load("face_hit.bmp");
    for (int y = 27; y <= 29; ++y)
        for (int x = 27; x <= 29; ++x)
            EXPECT_TRUE(Dark(face->Pixel(x, y))) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sources, FacePictureTest,
                         ::testing::Values(Source{"Files", false}, Source{"Resources", true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A 2 x 2 picture, each corner its own colour; rows are stored bottom row first unless topDown.
std::vector<std::byte> FourCorners(bool topDown, TColor topLeft, TColor topRight, TColor bottomLeft,
                                   TColor bottomRight) {
    std::vector<std::byte> bmp;
    // Writes the lowest byte first, as BMP requires.
    const auto put = [&bmp](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
    };
    // Stored as blue, green, red: the colour {10, 20, 30} becomes the bytes 1E 14 0A.
    const auto pixel = [&put](TColor c) {
        put(std::uint32_t{c.B} | std::uint32_t{c.G} << 8 | std::uint32_t{c.R} << 16, 3);
    };
    // File header: the bytes "BM", the total size, a reserved field and the offset of the pixels.
    // The 16 pixel bytes are two rows of 8.
    put(0x4D42, 2);
    put(14 + 40 + 16, 4);
    put(0, 4);
    put(14 + 40, 4);
    put(40, 4);
    put(2, 4);
    // A negative height marks rows stored from the top down. As an unsigned number, -2 has the
    // two's complement bytes FE FF FF FF that the format expects.
    put(topDown ? static_cast<std::uint32_t>(-2) : 2u, 4);
    put(1, 2);
    put(24, 2);
    for (int field = 0; field < 6; ++field)
        put(0, 4);
    const TColor rows[2][2] = {{topLeft, topRight}, {bottomLeft, bottomRight}};
    for (int stored = 0; stored < 2; ++stored) {
        // Bottom-up files store the lower row first, so stored row 0 is then rows[1].
        const auto& row = rows[topDown ? stored : 1 - stored];
        pixel(row[0]);
        pixel(row[1]);
        // Two pixels take 6 bytes, and each row is padded to a multiple of 4.
        put(0, 2);
    }
    return bmp;
}

class TransparentColourTest : public ::testing::TestWithParam<bool> {};

// All four corners differ, so a flipped or mirrored picture cannot pass. The transparent colour
// must follow the bottom-left pixel as seen, not the first one stored, which is a different corner
// when the rows run top down.
TEST_P(TransparentColourTest, IsTheBottomLeftPixel) {
    constexpr TColor topLeft{10, 20, 30};
    constexpr TColor topRight{40, 50, 60};
    constexpr TColor bottomLeft{70, 80, 90};
    constexpr TColor bottomRight{100, 110, 120};
    const auto bytes = FourCorners(GetParam(), topLeft, topRight, bottomLeft, bottomRight);
    const auto bitmap = TBitmap::FromBmp(bytes, "corners");
    EXPECT_EQ(bitmap->Pixel(0, 0), topLeft);
    EXPECT_EQ(bitmap->Pixel(1, 0), topRight);
    EXPECT_EQ(bitmap->Pixel(0, 1), bottomLeft);
    EXPECT_EQ(bitmap->Pixel(1, 1), bottomRight);
    EXPECT_EQ(bitmap->TransparentColor(), bottomLeft);
}

INSTANTIATE_TEST_SUITE_P(RowOrders, TransparentColourTest, ::testing::Values(false, true),
                         [](const auto& test_case) { return test_case.param ? "TopDown" : "BottomUp"; });

TEST(FacePicture, DamagedDataIsAnInvalidGraphicNamingThePicture) {
    auto bytes = ReadResourceFile("face_normal.bmp");
    // The slices below need that many bytes; taking more than a span holds is undefined.
    ASSERT_GT(bytes.size(), 100u);
    // Cut off inside the 54 bytes of headers, without the "BM" mark, and with no data at all.
    const std::vector<std::span<const std::byte>> damaged{
        std::span(bytes).first(40), std::span(bytes).subspan(2), {}};
    for (const auto& data : damaged) {
        try {
            TBitmap::FromBmp(data, "kaputt.bmp");
            ADD_FAILURE() << data.size() << " bytes read as a picture";
        } catch (const toolkit::EInvalidGraphic& error) {
            // The picture's name has to be in the message, so a user can tell which one is broken.
            EXPECT_NE(std::string(error.what()).find("kaputt.bmp"), std::string::npos) << error.what();
        }
    }
}

TEST(ProgramIcon, MainIconDecodesTo32SquareWithRealAlpha) {
    const toolkit::IconImage icon = toolkit::ReadIcon(toolkit::FindResource("MAINICON"));
    EXPECT_EQ(icon.size, 32);
    // Stops here on a wrong size, since the counts below assume 1024 pixels.
    ASSERT_EQ(icon.argb.size(), 32u * 32u);
    int transparent = 0;
    int opaque = 0;
    int between = 0;
    // Alpha is the top byte of each pixel. Every pixel falls into exactly one of the three groups,
    // and all three must occur: an icon decoded with a mere on-off mask would leave the middle one
    // empty.
    for (const std::uint32_t pixel : icon.argb) {
        const auto alpha = pixel >> 24;
        transparent += alpha == 0 ? 1 : 0;
        opaque += alpha == 255 ? 1 : 0;
        between += alpha != 0 && alpha != 255 ? 1 : 0;
    }
    EXPECT_GT(transparent, 0) << "the corners";
    // More than 341 of the 1024 pixels.
    EXPECT_GT(opaque, 32 * 32 / 3) << "the face";
    EXPECT_GT(between, 0) << "a smooth edge";
}

TEST(ProgramIcon, DamagedIconIsAnInvalidGraphic) {
    const auto icon = toolkit::FindResource("MAINICON");
    // Guards the slices below, as above. They lose the second half, all but four bytes, and the
    // first six bytes.
    ASSERT_GT(icon.size(), 100u);
    EXPECT_THROW(toolkit::ReadIcon(icon.first(icon.size() / 2)), toolkit::EInvalidGraphic);
    EXPECT_THROW(toolkit::ReadIcon(icon.first(4)), toolkit::EInvalidGraphic);
    EXPECT_THROW(toolkit::ReadIcon(icon.subspan(6)), toolkit::EInvalidGraphic);
}

} // namespace
