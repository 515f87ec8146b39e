/*
 * Checks how files are read from disk, both whole through ReadWholeFile, which gives either all
 * bytes or an error with no bytes, and piecewise through InputFile. Two tables drive the
 * whole-file tests, one with sizes around the limit, the other with paths that fail in different
 * ways. Most tests write a known pattern into a temporary folder of their own; entries of /proc
 * and /dev supply the cases that a plain file cannot.
 */
#include "files/input_file.h"
#include "media_fixtures.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using media_fixtures::TempFolder;
using toolkit::files::FileError;
using toolkit::files::InputFile;
using toolkit::files::ReadWholeFile;

// i * 7 alone repeats every 256 bytes, which would make all 64 KiB blocks alike. The i / 251 term
// sets them apart: byte 0 is 0, byte 65536 is 5, so a block read twice or in the wrong order
// shows.
std::vector<char> Pattern(std::size_t size) {
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

void Write(const std::filesystem::path& path, const std::vector<char>& bytes) {
    // The stream is a temporary, closed and flushed at the end of this statement, so the bytes are
    // in the file before a test reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The limit itself is still allowed: 100 bytes pass a limit of 100, 101 do not. In the last row
// 196,613 bytes exceed 196,608 only after three full blocks have been read.
struct WholeFileCase {
    std::string name;
    std::size_t size;
    std::uint64_t limit;
    FileError error;
    friend std::ostream& operator<<(std::ostream& out, const WholeFileCase& row) { return out << row.name; }
};

// Sizes around the reader's blocks of 64 KiB and around the limit.
const WholeFileCase kWholeFileCases[] = {
    {"Empty", 0, 100, FileError::kNone},
    {"Small", 10, 100, FileError::kNone},
    {"ExactlyTheLimit", 100, 100, FileError::kNone},
    {"OneOverTheLimit", 101, 100, FileError::kTooBig},
    {"OneBlock", 1 << 16, 1 << 20, FileError::kNone},
    {"SeveralBlocksAndABit", 3 * (1 << 16) + 5, 1 << 20, FileError::kNone},
    {"OverTheLimitInALaterBlock", 3 * (1 << 16) + 5, 3 * (1 << 16), FileError::kTooBig},
};

class WholeFileTest : public testing::TestWithParam<WholeFileCase> {};

TEST_P(WholeFileTest, HoldsEveryByteOrSaysWhy) {
    TempFolder folder;
    const auto bytes = Pattern(GetParam().size);
    Write(folder / "datei", bytes);
    const auto whole = ReadWholeFile(folder / "datei", GetParam().limit);
    EXPECT_EQ(whole.error, GetParam().error);
    // Bytes read before the limit was passed must not be handed out along with the error.
    EXPECT_EQ(whole.bytes, GetParam().error == FileError::kNone ? bytes : std::vector<char>{});
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeFileTest, testing::ValuesIn(kWholeFileCases),
                         [](const auto& row) { return row.param.name; });

struct OpenCase {
    std::string name;
    // A function, not a path, because the folder's name is known only once the test has made it.
    std::filesystem::path (*path)(const TempFolder& folder);
    FileError error;
    friend std::ostream& operator<<(std::ostream& out, const OpenCase& row) { return out << row.name; }
};

const OpenCase kOpenCases[] = {
    {"Missing", [](const TempFolder& folder) { return folder / "fehlt"; }, FileError::kNotFound},
    {"ThroughAFile", [](const TempFolder& folder) { return folder / "datei" / "darin"; },
     FileError::kNotFound},
    {"AFolder", [](const TempFolder& folder) { return folder.Path(); }, FileError::kFolder},
    {"ANameTooLong", [](const TempFolder& folder) { return folder / std::string(5000, 'n'); },
     FileError::kUnreadable},
    // Opens, but its first page is never mapped: the read fails.
    {"ReadFails", [](const TempFolder&) { return std::filesystem::path("/proc/self/mem"); },
     FileError::kUnreadable},
};

class OpenFailureTest : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenFailureTest, IsToldApart) {
    TempFolder folder;
    // Needed by the row that tries to go through a plain file as if it were a folder.
    Write(folder / "datei", Pattern(10));
    const auto whole = ReadWholeFile(GetParam().path(folder), 1 << 20);
    EXPECT_EQ(whole.error, GetParam().error);
    EXPECT_TRUE(whole.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenFailureTest, testing::ValuesIn(kOpenCases),
                         [](const auto& row) { return row.param.name; });

TEST(WholeFile, IsReadToItsEndWhateverSizeItClaims) {
    ASSERT_EQ(InputFile("/proc/self/status").Size(), 0u) << "the kernel now gives the file a size";
    // The file claims a size of 0 yet has text, so a reader that trusted the size would return
    // nothing.
    const auto whole = ReadWholeFile("/proc/self/status", 1 << 20);
    ASSERT_EQ(whole.error, FileError::kNone);
    EXPECT_NE(std::string(whole.bytes.begin(), whole.bytes.end()).find("VmHWM:"), std::string::npos);
}

TEST(InputFile, ReadsSeeksAndSkipsWithinTheFile) {
    TempFolder folder;
    const auto bytes = Pattern(1000);
    Write(folder / "datei", bytes);
    InputFile file(folder / "datei");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.OpenError(), FileError::kNone);
    EXPECT_EQ(file.Size(), 1000u);

    std::array<char, 4> four{};
    ASSERT_TRUE(file.ReadExactly(four));
    EXPECT_TRUE(std::equal(four.begin(), four.end(), bytes.begin()));
    // 4 bytes read and 96 skipped put the next read at byte 100.
    ASSERT_TRUE(file.Skip(96));
    ASSERT_TRUE(file.ReadExactly(four));
    EXPECT_TRUE(std::equal(four.begin(), four.end(), bytes.begin() + 100));
    ASSERT_TRUE(file.Seek(996));
    std::array<char, 10> ten{};
    EXPECT_EQ(file.ReadUpTo(ten), 4u);
    EXPECT_TRUE(std::equal(ten.begin(), ten.begin() + 4, bytes.begin() + 996));
    ASSERT_TRUE(file.Seek(998));
    EXPECT_FALSE(file.ReadExactly(four)) << "two bytes are left";
    // Skipping beyond the end succeeds; the read after it reports 0 bytes, not a failure.
    ASSERT_TRUE(file.Skip(5000));
    EXPECT_EQ(file.ReadUpTo(ten), 0u);
}

TEST(InputFile, OnlyARegularFileHasASize) {
    InputFile device("/dev/null");
    ASSERT_TRUE(device.IsOpen());
    EXPECT_FALSE(device.Size().has_value());
}

TEST(InputFile, AMovedFileStaysOpenInItsNewOwnerOnly) {
    TempFolder folder;
    Write(folder / "datei", Pattern(8));
    InputFile first(folder / "datei");
    InputFile second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    std::array<char, 8> eight{};
    // No value means that the read failed, unlike the 0 that marks the end of a file.
    EXPECT_FALSE(first.ReadUpTo(eight).has_value());
    EXPECT_TRUE(second.ReadExactly(eight));
    InputFile missing(folder / "fehlt");
    missing = std::move(second);
    EXPECT_TRUE(missing.IsOpen());
    // The position moved along with the file and stands at its end after the eight bytes read
    // above, so it has to go back first.
    EXPECT_TRUE(missing.Seek(0));
    EXPECT_TRUE(missing.ReadExactly(eight));
}

} // namespace
