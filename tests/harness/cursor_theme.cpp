/*
 * Writes a cursor theme as a folder tree with one binary Xcursor file in it. The file is laid out
 * in three parts: a fixed header, a table of contents with one entry for each square, and then the
 * images in the same order. The table holds absolute file positions, so these are worked out from
 * the image sizes before an image is written.
 */
#include "cursor_theme.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace harness {

namespace {

constexpr std::uint32_t kMagic = 0x72756358; // "Xcur"
constexpr std::uint32_t kFileHeaderBytes = 16;
constexpr std::uint32_t kFileVersion = 0x10000;
constexpr std::uint32_t kTocEntryBytes = 12;
constexpr std::uint32_t kImageType = 0xfffd0002;
constexpr std::uint32_t kImageHeaderBytes = 36;
constexpr std::uint32_t kImageVersion = 1;

// Writes the lowest byte first by shifting, whatever the byte order of the machine: 0x10000 goes
// out as 00 00 01 00.
void Put(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

} // namespace

void WriteCursorTheme(const std::filesystem::path& path, const std::string& theme, const std::string& cursor,
                      const std::vector<CursorSquare>& squares) {
    const auto folder = path / theme / "cursors";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / cursor, std::ios::binary);
    const auto count = static_cast<std::uint32_t>(squares.size());
    Put(out, kMagic);
    Put(out, kFileHeaderBytes);
    Put(out, kFileVersion);
    Put(out, count);
    // The first image starts right behind the table. With two squares of side 24 that is 16 + 2 *
    // 12 = 40, and the second is at 40 + 36 + 24 * 24 * 4 = 2380.
    std::uint32_t position = kFileHeaderBytes + count * kTocEntryBytes;
    for (const CursorSquare& square : squares) {
        Put(out, kImageType);
        Put(out, static_cast<std::uint32_t>(square.size));
        Put(out, position);
        position += kImageHeaderBytes + static_cast<std::uint32_t>(square.side * square.side) * 4;
    }
    for (const CursorSquare& square : squares) {
        // Nine fields of four bytes make up the 36 of kImageHeaderBytes; a field more or less
        // would shift the positions already written in the table. The last one is the delay, zero
        // for a still image.
        for (const std::uint32_t field :
             {kImageHeaderBytes, kImageType, static_cast<std::uint32_t>(square.size), kImageVersion,
              static_cast<std::uint32_t>(square.side), static_cast<std::uint32_t>(square.side),
              static_cast<std::uint32_t>(square.hot_x), static_cast<std::uint32_t>(square.hot_y), 0u})
            Put(out, field);
        // Xcursor pixels have their colour multiplied by alpha; with alpha at 255 the plain colour
        // is already right.
        const std::uint32_t argb = 0xff000000u | static_cast<std::uint32_t>(square.colour.r) << 16 |
                                   static_cast<std::uint32_t>(square.colour.g) << 8 | square.colour.b;
        for (int i = 0; i < square.side * square.side; ++i)
            Put(out, argb);
    }
    // Neither the opening nor the single writes are checked. The stream keeps its failed state, so
    // this one test after the flush catches them all.
    if (!out.flush())
        throw std::runtime_error("cannot write the cursor " + (folder / cursor).string());
}

} // namespace harness
