// Checks the face pictures and icons that tools/faces/make_faces writes into the resource folder.
// The game blits the face pictures with the bottom-left colour as transparent key onto black and
// scores clicks by fixed pixel zones, so those facts are checked byte by byte.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The build must define PLUFFEL_RESOURCE_DIR as a string holding the folder's path.
const std::filesystem::path resource_dir{PLUFFEL_RESOURCE_DIR};

// A file that cannot be opened gives an empty vector, not an exception, so callers check the size
// before they trust the content.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts at the highest byte and shifts down to the lowest: the bytes 42 4D at width 2 give
// 0x4D42. The width must not exceed 4, and at() throws past the end of the file.
std::uint32_t LittleEndian(const Bytes& bytes, std::size_t offset, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes.at(offset + static_cast<std::size_t>(i));
    }
    return value;
}

// PNG stores its numbers highest byte first: 00 00 00 0D gives 13.
std::uint32_t BigEndian(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | bytes.at(offset + i);
    }
    return value;
}

// Channels are int, so failure messages print them as numbers, where uint8_t would print as
// characters.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The transparent key; pixels must match it exactly to count as background.
constexpr Rgb magenta{255, 0, 255};

// A magenta key blended with anything of the face keeps red and blue well above green; no colour
// of the face does that (the nose pink has plenty of green).
bool IsMagentaBlend(Rgb p) {
    // The key itself is excluded because it is allowed. Half key on nose pink {255, 70, 212} gives
    // 212 >= 130 and is a blend; the pink itself {255, 140, 170} gives 170 < 200 and is not.
    return p != magenta && std::min(p.r, p.b) >= p.g + 60;
}
// Pink has more blue than green; that tells it from red blended with white.
bool IsNosePink(Rgb p) {
    return p.r >= 215 && p.g >= 100 && p.g <= 220 && p.b >= p.g + 8 && p.r - p.g >= 30;
}
// Needs red over green over blue with clear gaps, which keeps greys out.
bool IsBrown(Rgb p) {
    return p.r >= 100 && p.r <= 190 && p.g >= 50 && p.g <= 120 && p.b >= 15 && p.b <= 80 && p.r - p.g >= 30 &&
           p.g - p.b >= 15;
}
// Tests the brightest channel, so a very dark blue such as {6, 14, 40} also counts as black.
bool IsBlack(Rgb p) {
    return std::max({p.r, p.g, p.b}) <= 40;
}
// Tests the darkest channel, so a tinted highlight does not count.
bool IsWhite(Rgb p) {
    return std::min({p.r, p.g, p.b}) >= 235;
}
// The low green limit keeps this rule apart from IsNosePink, which needs green of at least 100.
bool IsMouthRed(Rgb p) {
    return p.r >= 170 && p.g <= 80 && p.b <= 90;
}

using ColourRule = bool (*)(Rgb);

constexpr int picture_size = 58;
// 58 pixels of 3 bytes are 174 bytes; BMP pads each row to a multiple of 4, hence 176.
constexpr std::size_t picture_row_bytes = 176;
// The 14-byte file header plus the 40-byte info header.
constexpr std::size_t picture_pixel_offset = 54;
// 54 + 58 rows * 176 bytes = 10262. Change this together with the three constants above.
constexpr std::size_t picture_file_size = 10262;

// All four edges are inclusive, so a box of one pixel has left == right and top == bottom.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // inclusive
    int bottom = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// Lets gtest print a box readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "columns " << box.left << ".." << box.right << ", rows " << box.top << ".." << box.bottom;
}

constexpr Box whole_picture{0, 0, picture_size - 1, picture_size - 1};

// Holds one BMP file in memory and answers questions about its pixels in screen coordinates. It
// assumes the fixed layout above and does not read the header; the header test checks that the
// files really have it.
class FacePicture {
public:
    explicit FacePicture(const std::string& name) : bytes_(ReadFile(resource_dir / name)) {}

    const Bytes& FileBytes() const { return bytes_; }
    // Tests assert this before they use At, which throws on a file that is too short.
    bool Complete() const { return bytes_.size() == picture_file_size; }

    // Row 0 is the top row; the file stores the bottom row first.
    Rgb At(int column, int row) const {
        // The top row lies last: At(0, 0) reads from 54 + 57 * 176 = 10086, and At(0, 57) from 54.
        const std::size_t offset = picture_pixel_offset +
                                   static_cast<std::size_t>(picture_size - 1 - row) * picture_row_bytes +
                                   static_cast<std::size_t>(column) * 3;
        // BMP stores blue, green, red, so the three bytes are taken in reverse.
        return {bytes_.at(offset + 2), bytes_.at(offset + 1), bytes_.at(offset)};
    }

    // Smallest box around the pixels in the window that satisfy the rule, or nullopt when there
    // are none. One stray pixel is enough to widen it, which the exact comparisons below rely on.
    std::optional<Box> BoundingBox(ColourRule rule, Box window = whole_picture) const {
        std::optional<Box> box;
        for (int row = window.top; row <= window.bottom; ++row) {
            for (int column = window.left; column <= window.right; ++column) {
                if (!rule(At(column, row))) {
                    continue;
                }
                if (!box) {
                    // The first hit seeds the box; starting from zeros would pin its left and top
                    // edges to 0.
                    box = Box{column, row, column, row};
                }
                box = Box{std::min(box->left, column), std::min(box->top, row), std::max(box->right, column),
                          std::max(box->bottom, row)};
            }
        }
        return box;
    }

    // The window is inclusive like every Box and must lie inside the picture.
    int Count(ColourRule rule, Box window = whole_picture) const {
        int total = 0;
        for (int row = window.top; row <= window.bottom; ++row) {
            for (int column = window.left; column <= window.right; ++column) {
                total += rule(At(column, row)) ? 1 : 0;
            }
        }
        return total;
    }

private:
    Bytes bytes_;
};

// Read on first use and then shared by the tests, which see it as const.
const FacePicture& NormalFace() {
    static const FacePicture picture("face_normal.bmp");
    return picture;
}

const FacePicture& HitFace() {
    static const FacePicture picture("face_hit.bmp");
    return picture;
}

// Measures from the middle of the pixel. The size is even, so the centre 29.0 falls between pixels
// 28 and 29, and both lie 0.5 away from it along that axis.
double DistanceFromCentre(int column, int row) {
    constexpr double centre = picture_size / 2.0;
    return std::hypot(column + 0.5 - centre, row + 0.5 - centre);
}

// The name also becomes part of the test name, so it may hold only letters, digits and
// underscores.
struct ColourRuleCase {
    const char* name;
    Rgb colour;
    bool blend;
};

std::ostream& operator<<(std::ostream& out, const ColourRuleCase& c) {
    return out << c.name;
}

class MagentaBlendRule : public testing::TestWithParam<ColourRuleCase> {};

// Checks the rule itself on known colours, because NoPixelIsBlendedWithMagenta is worth no more
// than the rule it uses.
TEST_P(MagentaBlendRule, TellsKeyFringesFromFaceColours) {
    EXPECT_EQ(IsMagentaBlend(GetParam().colour), GetParam().blend);
}

INSTANTIATE_TEST_SUITE_P(Colours, MagentaBlendRule,
                         testing::Values(ColourRuleCase{"KeyItself", magenta, false},
                                         ColourRuleCase{"HalfKeyOnBlack", {128, 0, 128}, true},
                                         ColourRuleCase{"ThirdKeyOnNavyOutline", {93, 19, 139}, true},
                                         ColourRuleCase{"HalfKeyOnFaceBlue", {145, 70, 230}, true},
                                         ColourRuleCase{"HalfKeyOnNosePink", {255, 70, 212}, true},
                                         ColourRuleCase{"NosePink", {255, 140, 170}, false},
                                         ColourRuleCase{"PinkOnBlue", {160, 135, 200}, false},
                                         ColourRuleCase{"OutlineOnBlack", {6, 14, 40}, false},
                                         ColourRuleCase{"DarkRedOnBlue", {81, 76, 127}, false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// One number in a binary header: its byte offset from the start of the file, its width in bytes
// and the value it must have.
struct HeaderField {
    const char* name;
    std::size_t offset;
    int width;
    std::uint32_t expected;
};

// Info header fields start at offset 14. The image size at 34 is missing here because it has two
// valid values and gets its own check.
constexpr std::array picture_header_fields{
    HeaderField{"bfType", 0, 2, 0x4D42}, // "BM"
    HeaderField{"bfSize", 2, 4, picture_file_size},
    HeaderField{"bfReserved", 6, 4, 0},
    HeaderField{"bfOffBits", 10, 4, picture_pixel_offset},
    HeaderField{"biSize", 14, 4, 40},
    HeaderField{"biWidth", 18, 4, picture_size},
    HeaderField{"biHeight", 22, 4, picture_size}, // positive: bottom row first
    HeaderField{"biPlanes", 26, 2, 1},
    HeaderField{"biBitCount", 28, 2, 24},
    HeaderField{"biCompression", 30, 4, 0}, // BI_RGB
    HeaderField{"biClrUsed", 46, 4, 0},
    HeaderField{"biClrImportant", 50, 4, 0},
};

// Runs each test below once per face picture, with the file name as parameter.
class FacePictureFile : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Any name other than face_normal.bmp selects the hit face, so a third picture needs a
        // change here too.
        picture_ = GetParam() == "face_normal.bmp" ? &NormalFace() : &HitFace();
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may index the
        // bytes without checking the size again.
        ASSERT_TRUE(picture_->Complete())
            << GetParam() << " has " << picture_->FileBytes().size() << " bytes";
    }
    const FacePicture& Picture() const { return *picture_; }

private:
    // Points at a function-local static, so it is not owned here.
    const FacePicture* picture_ = nullptr;
};

TEST_P(FacePictureFile, HeaderDescribesUncompressed24BitPicture) {
    for (const HeaderField& field : picture_header_fields) {
        EXPECT_EQ(LittleEndian(Picture().FileBytes(), field.offset, field.width), field.expected)
            << field.name;
    }
    const std::uint32_t image_size = LittleEndian(Picture().FileBytes(), 34, 4);
    // BMP allows 0 for uncompressed pictures; otherwise it must be 176 * 58 = 10208, padding
    // included.
    EXPECT_TRUE(image_size == 0 || image_size == picture_row_bytes * picture_size) << image_size;
}

TEST_P(FacePictureFile, RowPaddingIsZero) {
    for (std::size_t row = 0; row < picture_size; ++row) {
        // The padding is bytes 174 and 175 of each stored row.
        for (std::size_t pad = picture_size * 3; pad < picture_row_bytes; ++pad) {
            EXPECT_EQ(Picture().FileBytes()[picture_pixel_offset + row * picture_row_bytes + pad], 0)
                << "file row " << row;
        }
    }
}

TEST_P(FacePictureFile, FirstStoredPixelAndCornersAreMagenta) {
    const Bytes& bytes = Picture().FileBytes();
    // Reads the raw bytes without At, so a mistake in the row flip cannot hide a wrong key pixel.
    EXPECT_EQ(
        (Rgb{bytes[picture_pixel_offset + 2], bytes[picture_pixel_offset + 1], bytes[picture_pixel_offset]}),
        magenta);
    for (const auto& [column, row] : {std::pair{0, 0},
                                      {picture_size - 1, 0},
                                      {0, picture_size - 1},
                                      {picture_size - 1, picture_size - 1}}) {
        EXPECT_EQ(Picture().At(column, row), magenta) << column << "," << row;
    }
}

TEST_P(FacePictureFile, NoPixelIsBlendedWithMagenta) {
    for (int row = 0; row < picture_size; ++row) {
        for (int column = 0; column < picture_size; ++column) {
            const Rgb p = Picture().At(column, row);
            // Blended pixels differ from the key, so a blit would draw them as a pink fringe.
            EXPECT_FALSE(IsMagentaBlend(p))
                << column << "," << row << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
}

TEST_P(FacePictureFile, FaceIsCentredCircleFillingThePicture) {
    for (int row = 0; row < picture_size; ++row) {
        for (int column = 0; column < picture_size; ++column) {
            // Between 27.0 and 28.7 either outcome is accepted, which leaves room for how the
            // circle's edge was rasterised. The middle of the top edge, at about 28.5, falls in
            // this gap.
            const double distance = DistanceFromCentre(column, row);
            if (distance <= 27.0) {
                EXPECT_NE(Picture().At(column, row), magenta) << column << "," << row;
            } else if (distance >= 28.7) {
                EXPECT_EQ(Picture().At(column, row), magenta) << column << "," << row;
            }
        }
    }
}

// On the game's black background a bright edge pixel would show as a fringe.
TEST_P(FacePictureFile, EdgeNextToKeyIsDark) {
    // The outermost pixels are left out because they lack a neighbour on one side.
    for (int row = 1; row < picture_size - 1; ++row) {
        for (int column = 1; column < picture_size - 1; ++column) {
            const Rgb p = Picture().At(column, row);
            // Only the four direct neighbours count; a key pixel that touches diagonally does not.
            const bool touches_key =
                Picture().At(column - 1, row) == magenta || Picture().At(column + 1, row) == magenta ||
                Picture().At(column, row - 1) == magenta || Picture().At(column, row + 1) == magenta;
            if (p != magenta && touches_key) {
                EXPECT_LT(std::max({p.r, p.g, p.b}), 128) << column << "," << row;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FacePictureFile, testing::Values("face_normal.bmp", "face_hit.bmp"),
                         [](const auto& case_info) {
                             // Test names must not contain the dot of the file name.
                             return case_info.param == "face_normal.bmp" ? "Normal" : "Hit";
                         });

// Holds a function rather than a picture, so the file is loaded when the test calls it.
struct NoseRegionCase {
    const char* name;
    const FacePicture& (*picture)();
    ColourRule rule;
    Box region;
};

std::ostream& operator<<(std::ostream& out, const NoseRegionCase& c) {
    return out << c.name;
}

class NoseRegionFilled : public testing::TestWithParam<NoseRegionCase> {};

// The game's innermost score zone lies on these pixels.
TEST_P(NoseRegionFilled, EveryPixelHasTheNoseColour) {
    const NoseRegionCase& c = GetParam();
    // The fixture has no SetUp of its own, so the size is checked here before At is used.
    ASSERT_TRUE(c.picture().Complete());
    for (int row = c.region.top; row <= c.region.bottom; ++row) {
        for (int column = c.region.left; column <= c.region.right; ++column) {
            const Rgb p = c.picture().At(column, row);
            EXPECT_TRUE(c.rule(p)) << column << "," << row << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
}

// The pink patch is 5 by 5 pixels; the black one starts two rows higher and is 5 by 7.
INSTANTIATE_TEST_SUITE_P(
    Noses, NoseRegionFilled,
    testing::Values(NoseRegionCase{"NormalPink", NormalFace, IsNosePink, {26, 26, 30, 30}},
                    NoseRegionCase{"HitBlackCentre", HitFace, IsBlack, {26, 24, 30, 30}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(NormalFace, PinkNoseCoversExactlyItsBox) {
    ASSERT_TRUE(NormalFace().Complete());
    // Searches the whole picture, so a pink pixel anywhere outside the nose would also fail the
    // test.
    const auto box = NormalFace().BoundingBox(IsNosePink);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, (Box{20, 21, 36, 31}));
}

TEST(HitFace, BrownNoseKeepsThePlaceAndWidthOfTheNormalNose) {
    ASSERT_TRUE(HitFace().Complete());
    // The hit picture must have lost the pink nose completely, not just been painted over in part.
    EXPECT_EQ(HitFace().Count(IsNosePink), 0);
    const auto box = HitFace().BoundingBox(IsBrown);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->left, 20) << *box;
    EXPECT_EQ(box->right, 36) << *box;
    EXPECT_EQ(box->top, 21) << *box;
    // The brown nose may end higher than the pink one but not lower.
    EXPECT_LE(box->bottom, 31) << *box;
    // The box alone could be met by a few pixels at its edges; this asks for a real area.
    EXPECT_GE(HitFace().Count(IsBrown), 30);
}

// Rows above the nose hold the eyes; the nose's shine is not white enough to count.
constexpr Box eye_band{0, 8, picture_size - 1, 27};

TEST(HitFace, EyesAreSlightlySmaller) {
    ASSERT_TRUE(NormalFace().Complete() && HitFace().Complete());
    const int normal_white = NormalFace().Count(IsWhite, eye_band);
    const int hit_white = HitFace().Count(IsWhite, eye_band);
    // With 100 white pixels in the normal eyes, the hit face must have 51 to 89. If neither face
    // had white pixels, 0 < 0 would fail here.
    EXPECT_LT(hit_white, normal_white * 9 / 10);
    EXPECT_GT(hit_white, normal_white / 2);
}

TEST(HitFace, MouthIsThinnerThanTheSmile) {
    ASSERT_TRUE(NormalFace().Complete() && HitFace().Complete());
    const int hit_red = HitFace().Count(IsMouthRed);
    // The lower limit keeps a picture without any mouth from passing as a thin one.
    EXPECT_GT(hit_red, 10);
    EXPECT_LT(hit_red, NormalFace().Count(IsMouthRed) / 2);
}

TEST(HitFace, EverythingAwayFromEyesNoseAndMouthIsUnchanged) {
    ASSERT_TRUE(NormalFace().Complete() && HitFace().Complete());
    for (int row = 0; row < picture_size; ++row) {
        for (int column = 0; column < picture_size; ++column) {
            // Rows above the eye band must match in full, and below that the outer ring from 24
            // pixels outward. Changes are allowed in the disc that remains.
            if (row < eye_band.top || DistanceFromCentre(column, row) >= 24.0) {
                EXPECT_EQ(NormalFace().At(column, row), HitFace().At(column, row)) << column << "," << row;
            }
        }
    }
}

// The smiling flag selects which of the two comparisons in the test applies.
struct MouthCase {
    const char* name;
    const FacePicture& (*picture)();
    bool smiling;
};

std::ostream& operator<<(std::ostream& out, const MouthCase& c) {
    return out << c.name;
}

class MouthShape : public testing::TestWithParam<MouthCase> {};

// A smile is lower in the middle than at its corners, a frown the other way round.
TEST_P(MouthShape, MiddleSitsBelowCornersOnlyWhenSmiling) {
    const FacePicture& picture = GetParam().picture();
    ASSERT_TRUE(picture.Complete());
    const auto mouth = picture.BoundingBox(IsMouthRed);
    ASSERT_TRUE(mouth.has_value());
    // Halfway between the topmost and lowest red pixel of one column: rows 44 to 46 give 45. The
    // two outer columns of the mouth's box hold red by the way the box is built.
    const auto mean_row = [&](int column) {
        const auto rows = picture.BoundingBox(IsMouthRed, Box{column, 0, column, picture_size - 1});
        return rows ? (rows->top + rows->bottom) / 2.0 : -1.0;
    };
    const double middle = mean_row((mouth->left + mouth->right) / 2);
    const double corners = (mean_row(mouth->left) + mean_row(mouth->right)) / 2.0;
    // Compares edge columns, so 14 means at least 15 columns. A narrower mouth would make the
    // comparison of middle and corners meaningless.
    EXPECT_GE(mouth->right - mouth->left, 14) << "mouth " << *mouth;
    if (GetParam().smiling) {
        // Row numbers grow downward, so a larger value is lower. With corners at 39, a smile needs
        // a middle beyond 42 and a frown one under 37.5.
        EXPECT_GT(middle, corners + 3.0);
    } else {
        EXPECT_LT(middle, corners - 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, MouthShape,
                         testing::Values(MouthCase{"NormalSmiles", NormalFace, true},
                                         MouthCase{"HitFrowns", HitFace, false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Program icon: ICONDIR, then one 16-byte entry per image, then BMP-in-ICO images.
constexpr std::size_t icon_entry_offset = 6;
constexpr std::size_t icon_entry_size = 16;

// Loaded once for the icon tests; a missing file shows up as empty in their size assertions.
const Bytes& IconFile() {
    static const Bytes bytes = ReadFile(resource_dir / "Pluffel.ico");
    return bytes;
}

TEST(ProgramIcon, DirectoryListsTwoImagesBackToBack) {
    const Bytes& ico = IconFile();
    // 6 + 2 * 16 = 38 bytes must exist before the entries are read.
    ASSERT_GE(ico.size(), icon_entry_offset + 2 * icon_entry_size);
    EXPECT_EQ(LittleEndian(ico, 0, 2), 0u);
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u); // icon
    ASSERT_EQ(LittleEndian(ico, 4, 2), 2u);
    std::uint32_t expected_offset = icon_entry_offset + 2 * icon_entry_size;
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const std::size_t at = icon_entry_offset + entry * icon_entry_size;
        // Each entry holds its data size at byte 8 and its offset at byte 12. The first image must
        // start at 38 and the second where the first ends.
        EXPECT_EQ(LittleEndian(ico, at + 12, 4), expected_offset) << "entry " << entry;
        expected_offset += LittleEndian(ico, at + 8, 4);
    }
    // The last image must end with the file, so no stray bytes follow.
    EXPECT_EQ(expected_offset, ico.size());
}

// The entry is the position in the icon directory, so the order of images in the file matters.
struct IconImageCase {
    std::size_t entry;
    int size;
    int nose_column; // where the pink nose shows at this size
    int nose_row;
};

std::ostream& operator<<(std::ostream& out, const IconImageCase& c) {
    return out << c.size << " x " << c.size;
}

class ProgramIconImage : public testing::TestWithParam<IconImageCase> {};

TEST_P(ProgramIconImage, IsWellFormed32BitImageWithAlphaAndMask) {
    const Bytes& ico = IconFile();
    const auto [entry, size, nose_column, nose_row] = GetParam();
    const auto side = static_cast<std::size_t>(size);
    const std::size_t at = icon_entry_offset + entry * icon_entry_size;
    ASSERT_GE(ico.size(), at + icon_entry_size);
    // Width and height are single bytes in the directory entry.
    EXPECT_EQ(ico[at], size);
    EXPECT_EQ(ico[at + 1], size);
    EXPECT_EQ(ico[at + 2], 0); // no palette
    EXPECT_EQ(ico[at + 3], 0);
    EXPECT_LE(LittleEndian(ico, at + 4, 2), 1u);
    EXPECT_EQ(LittleEndian(ico, at + 6, 2), 32u);

    // The mask has one bit per pixel, padded to 4 bytes per row: 4 bytes for both 32 and 16
    // pixels.
    const std::size_t mask_row_bytes = (side + 31) / 32 * 4;
    const std::size_t colour_bytes = side * side * 4;
    const std::uint32_t data_size = LittleEndian(ico, at + 8, 4);
    const std::size_t image = LittleEndian(ico, at + 12, 4);
    // Header, colour and mask together: 40 + 4096 + 128 = 4264 bytes at size 32, and 40 + 1024 +
    // 64 = 1128 at size 16.
    ASSERT_EQ(data_size, 40 + colour_bytes + mask_row_bytes * side);
    // Must hold before the pixel loop, which uses unchecked indexing.
    ASSERT_LE(image + data_size, ico.size());

    EXPECT_EQ(LittleEndian(ico, image, 4), 40u);
    EXPECT_EQ(LittleEndian(ico, image + 4, 4), side);
    EXPECT_EQ(LittleEndian(ico, image + 8, 4), 2 * side); // colour and mask rows together
    EXPECT_EQ(LittleEndian(ico, image + 12, 2), 1u);
    EXPECT_EQ(LittleEndian(ico, image + 14, 2), 32u);
    EXPECT_EQ(LittleEndian(ico, image + 16, 4), 0u); // BI_RGB

    // Rows are stored bottom-up as BGRA; the mask follows the colour rows.
    const std::size_t pixels = image + 40;
    const std::size_t mask = pixels + colour_bytes;
    // Flips the row as FacePicture::At does, but with 4 bytes per pixel and therefore no row
    // padding.
    const auto pixel_offset = [&](int column, int row) {
        return pixels + (side - 1 - static_cast<std::size_t>(row)) * side * 4 +
               static_cast<std::size_t>(column) * 4;
    };
    int transparent = 0;
    int opaque = 0;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const std::uint8_t alpha = ico[pixel_offset(column, row) + 3];
            transparent += alpha == 0 ? 1 : 0;
            opaque += alpha == 255 ? 1 : 0;
            // The leftmost pixel is the highest bit: column 10 lies in byte 1 under 0x80 >> 2 =
            // 0x20.
            const std::size_t mask_byte = mask + (side - 1 - static_cast<std::size_t>(row)) * mask_row_bytes +
                                          static_cast<std::size_t>(column) / 8;
            const bool masked = (ico[mask_byte] & (0x80 >> (column % 8))) != 0;
            // The mask must hide exactly the fully transparent pixels; partly transparent ones at
            // the edge stay unmasked.
            EXPECT_EQ(masked, alpha == 0) << column << "," << row;
        }
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
    // Whatever is neither 0 nor 255 is a partly transparent pixel, and at least one must exist.
    EXPECT_LT(transparent + opaque, size * size) << "the edge is not anti-aliased";
    EXPECT_EQ(ico[pixel_offset(0, 0) + 3], 0);
    EXPECT_EQ(ico[pixel_offset(size / 2, size / 2) + 3], 255);

    const std::size_t nose = pixel_offset(nose_column, nose_row);
    // Stored as BGRA, so red is the third byte.
    EXPECT_TRUE(IsNosePink(Rgb{ico[nose + 2], ico[nose + 1], ico[nose]}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramIconImage,
                         testing::Values(IconImageCase{0, 32, 15, 14}, IconImageCase{1, 16, 7, 7}),
                         [](const auto& case_info) { return "Size" + std::to_string(case_info.param.size); });

// The CRC-32 that PNG uses, bit by bit from the lowest bit: it starts with all ones and is
// inverted at the end.
std::uint32_t PngCrc(const Bytes& bytes, std::size_t from, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) {
        crc ^= bytes.at(i);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The parameter is the side length in pixels, which also selects the file name.
class DesktopIcon : public testing::TestWithParam<int> {};

TEST_P(DesktopIcon, IsRgbaPngOfItsSizeWithIntactChunks) {
    const int size = GetParam();
    const Bytes png = ReadFile(resource_dir / "icons" / ("pluffel-" + std::to_string(size) + ".png"));
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

    std::vector<std::string> chunk_types;
    std::size_t at = signature.size();
    // A chunk has 12 bytes besides its data: length, type and checksum, 4 each. Fewer bytes than
    // that end the walk and are caught by the comparison with the file size below.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian(png, at);
        // Checked before the type and data are read, so a damaged length cannot lead past the end.
        ASSERT_LE(at + 12 + length, png.size());
        chunk_types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                 png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The checksum covers type and data but not the length field, hence at + 4 and length + 4.
        EXPECT_EQ(BigEndian(png, at + 8 + length), PngCrc(png, at + 4, length + 4)) << chunk_types.back();
        if (chunk_types.back() == "IHDR") {
            // Guards the fixed offsets read next; the chunk's data starts at at + 8.
            ASSERT_EQ(length, 13u);
            EXPECT_EQ(BigEndian(png, at + 8), static_cast<std::uint32_t>(size));
            EXPECT_EQ(BigEndian(png, at + 12), static_cast<std::uint32_t>(size));
            EXPECT_EQ(png[at + 16], 8); // bits per channel
            EXPECT_EQ(png[at + 17], 6); // RGBA
            EXPECT_EQ(png[at + 20], 0); // not interlaced
        }
        // From the first chunk at 8 with 13 data bytes, the next one starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    // Also ensures that front() and back() have an element to return.
    ASSERT_GE(chunk_types.size(), 3u);
    EXPECT_EQ(chunk_types.front(), "IHDR");
    EXPECT_EQ(chunk_types.back(), "IEND");
    EXPECT_NE(std::find(chunk_types.begin(), chunk_types.end(), "IDAT"), chunk_types.end());
}

// Each size listed here needs its own pluffel-<size>.png in the icons folder.
INSTANTIATE_TEST_SUITE_P(Sizes, DesktopIcon, testing::Values(16, 22, 24, 32, 48, 64, 128, 256),
                         [](const auto& case_info) { return "Size" + std::to_string(case_info.param); });

} // namespace
