/*
 * Splits a block of bytes into its chunks without copying: ids and data point into the caller's
 * bytes.
 */
#include "riff_chunks.h"

namespace toolkit::media {

namespace {

constexpr std::uint32_t kChunkHeader = 8;

} // namespace

std::optional<std::vector<RiffChunk>> SubChunks(std::span<const char> data) {
    std::vector<RiffChunk> chunks;
    std::size_t at = 0;
    while (data.size() - at >= kChunkHeader) {
        const std::uint32_t size = LittleEndian(data, at + 4, 4);
        // Compared with what remains, since adding a huge size to the position could overflow.
        if (size > data.size() - at - kChunkHeader)
            return std::nullopt;
        chunks.push_back({{data.data() + at, 4}, data.subspan(at + kChunkHeader, size)});
        at += kChunkHeader + size;
    }
    // One to seven bytes left over can't form a header.
    if (at != data.size())
        return std::nullopt;
    return chunks;
}

} // namespace toolkit::media
