#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace toolkit::media {

inline std::uint32_t LittleEndian(std::span<const char> bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

struct RiffChunk {
    std::string_view id;
    std::span<const char> data;
};

// The chunks a RIFF list's data holds, or nothing when one reaches past its end.
std::optional<std::vector<RiffChunk>> SubChunks(std::span<const char> data);

} // namespace toolkit::media
