#include "face_finder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

ScreenImage Black(int width, int height) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0)};
}

void Draw(ScreenImage& screen, const ScreenImage& face, int left, int top, int scale = 1) {
    const std::uint32_t transparent = face.At(0, face.height - 1);
    for (int y = 0; y < face.height / scale; ++y)
        for (int x = 0; x < face.width / scale; ++x) {
            const std::uint32_t rgb = face.At(x * scale, y * scale);
            if (rgb != transparent)
                screen.pixels[static_cast<std::size_t>((top + y) * screen.width + left + x)] = rgb;
        }
}

const ScreenImage& Face() {
    static const ScreenImage face = ReadBmp24(PLUFFEL_BENCH_FACE_NORMAL);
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
    const Case cases[] = {
        {0, 0}, {100, 50}, {width - Face().width, height - Face().height}, {3, height - Face().height}};
    for (const Case& c : cases) {
        ScreenImage screen = Black(width, height);
        Draw(screen, Face(), c.left, c.top);
        const auto found = finder.Find(screen);
        ASSERT_TRUE(found) << c.left << "," << c.top;
        EXPECT_EQ(found->x, c.left);
        EXPECT_EQ(found->y, c.top);
    }
}

TEST(FaceFinder, TheBallIsNoFace) {
    const FaceFinder finder(Face());
    ScreenImage screen = Black(320, 200);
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
        ScreenImage screen = Black(200, 200);
        Draw(screen, Face(), 60, 60);
        for (int y = 60 + 29 - c.patch / 2; y < 60 + 29 + (c.patch + 1) / 2; ++y)
            for (int x = 60 + 29 - c.patch / 2; x < 60 + 29 + (c.patch + 1) / 2; ++x)
                screen.pixels[static_cast<std::size_t>(y * 200 + x)] = 0x123456;
        const auto found = finder.Find(screen);
        EXPECT_EQ(found.has_value(), c.found) << c.patch << " px square covered";
        if (found && c.found) {
            EXPECT_EQ(found->x, 60);
        }
    }
}

std::string TemporaryFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::vector<unsigned char> Bmp24(int width, int height, std::uint16_t bits = 24) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int size = 54 + rowBytes * height;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size), 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, bits, 2);
    return bytes;
}

TEST(ReadBmp24, RowsComeTopFirstAndColoursAsRgb) {
    // 3 x 2 pixels: each row is padded to 12 bytes; the file holds the bottom row first, as blue, green, red.
    auto bytes = Bmp24(3, 2);
    const unsigned char bottom[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    const unsigned char top[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
    std::copy(std::begin(bottom), std::end(bottom), bytes.begin() + 54);
    std::copy(std::begin(top), std::end(top), bytes.begin() + 54 + 12);
    const ScreenImage image = ReadBmp24(TemporaryFile("bench_read_bmp.bmp", bytes));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.At(0, 0), 0x302010u);
    EXPECT_EQ(image.At(2, 0), 0x908070u);
    EXPECT_EQ(image.At(0, 1), 0x030201u);
    EXPECT_EQ(image.At(1, 1), 0x060504u);
}

TEST(ReadBmp24, RefusesWhatItCannotRead) {
    auto truncated = Bmp24(4, 4);
    truncated.resize(truncated.size() - 5);
    auto notBmp = Bmp24(2, 2);
    notBmp[0] = 'P';
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"bench_truncated.bmp", truncated},
        {"bench_not_bmp.bmp", notBmp},
        {"bench_8_bit.bmp", Bmp24(2, 2, 8)},
        {"bench_empty.bmp", {}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(ReadBmp24(TemporaryFile(c.name, c.bytes)), std::runtime_error) << c.name;
    EXPECT_THROW(ReadBmp24("/nonexistent/face.bmp"), std::runtime_error);
}

} // namespace
} // namespace bench
