/*
 * Picks one image from an ICO file's directory and turns it into ARGB pixels, rows top first.
 * ReadIcon() checks the file header and chooses an entry, and DecodeEntry() checks that entry's
 * bitmap header and copies its pixels. Both fetch numbers through Read(), which throws
 * EInvalidGraphic past the end of the data.
 */
#include "paint/icon.h"

#include "toolkit/resources.h"
#include "toolkit/sysutils.h"

#include <cstdint>
#include <string>

namespace toolkit {

namespace {

constexpr int kPreferredSize = 32;

// Puts a little-endian number together, lowest byte first: 28 00 00 00 (hex) gives 40. `bytes` may
// be 4 at most, as the value has 32 bits.
std::uint32_t Read(std::span<const std::byte> data, std::size_t at, std::size_t bytes) {
    if (at + bytes > data.size())
        throw EInvalidGraphic("Das Programmsymbol ist unvollständig");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= std::to_integer<std::uint32_t>(data[at + i]) << (8 * i);
    return value;
}

struct Entry {
    int size;
    std::size_t offset;
    std::size_t length;
};

// Only uncompressed 32-bit images with an alpha channel are taken; the AND mask is then redundant.
IconImage DecodeEntry(std::span<const std::byte> ico, const Entry& entry) {
    if (entry.offset + entry.length > ico.size() || entry.length < 40)
        throw EInvalidGraphic("Das Programmsymbol ist unvollständig");
    // From here on offsets count from the image's own 40-byte header, not from the start of the
    // file.
    const auto image = ico.subspan(entry.offset, entry.length);
    const auto width = static_cast<int>(Read(image, 4, 4));
    const auto doubledHeight = static_cast<std::int32_t>(Read(image, 8, 4));
    const auto bitsPerPixel = Read(image, 14, 2);
    const auto compression = Read(image, 16, 4);
    const auto headerSize = Read(image, 0, 4);
    // An icon's bitmap header counts the colour rows and the mask rows together, so a 32-pixel
    // image states a height of 64.
    if (headerSize != 40 || bitsPerPixel != 32 || compression != 0 || width != entry.size ||
        doubledHeight != 2 * entry.size)
        throw EInvalidGraphic("Das Programmsymbol hat ein Format, das nicht gelesen werden kann");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // For 32 pixels: 40 + 128 * 32 = 4136 bytes at least.
    if (40 + rowBytes * static_cast<std::size_t>(entry.size) > image.size())
        throw EInvalidGraphic("Das Programmsymbol ist unvollständig");

    IconImage icon{entry.size, {}};
    icon.argb.reserve(static_cast<std::size_t>(entry.size) * static_cast<std::size_t>(entry.size));
    for (int y = 0; y < entry.size; ++y) {
        // The file stores the bottom row first: at size 32, y = 0 reads row 31, at 40 + 128 * 31 =
        // 4008.
        const std::size_t sourceRow = 40 + rowBytes * static_cast<std::size_t>(entry.size - 1 - y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
            icon.argb.push_back(Read(image, sourceRow + x * 4, 4));
    }
    return icon;
}

} // namespace

IconImage ReadIcon(std::span<const std::byte> ico) {
    if (Read(ico, 0, 2) != 0 || Read(ico, 2, 2) != 1)
        throw EInvalidGraphic("Das Programmsymbol ist keine Symboldatei");
    const auto count = Read(ico, 4, 2);
    Entry best{0, 0, 0};
    for (std::uint32_t i = 0; i < count; ++i) {
        // The file header has 6 bytes and each directory entry 16, so the third entry begins at
        // 38.
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
        const auto stored = static_cast<int>(Read(ico, at, 1));
        // The size has a single byte, in which 0 stands for 256.
        const Entry entry{stored == 0 ? 256 : stored, Read(ico, at + 12, 4), Read(ico, at + 8, 4)};
        // Sizes 16, 48, 32, 64 choose 16, then 48, then 32, and 64 no longer replaces it. Among
        // several of 32 the last one wins.
        const bool better = best.size == 0 || (entry.size == kPreferredSize) ||
                            (best.size != kPreferredSize && entry.size > best.size);
        if (better)
            best = entry;
    }
    if (best.size == 0)
        throw EInvalidGraphic("Das Programmsymbol enthält kein Bild");
    return DecodeEntry(ico, best);
}

// A damaged icon throws out of ReadIcon(); nothing is returned only where no resource has the
// name.
std::optional<IconImage> ProgramIcon() {
    for (const Resource& resource : LinkedResources())
        if (resource.name == "MAINICON")
            return ReadIcon(resource.data);
    return std::nullopt;
}

} // namespace toolkit
