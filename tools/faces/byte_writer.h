#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace faces {

// Appends integers in the byte orders the picture formats prescribe.
class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16_le(std::uint16_t value) {
        u8(static_cast<std::uint8_t>(value & 0xFFu));
        u8(static_cast<std::uint8_t>(value >> 8));
    }
    void u32_le(std::uint32_t value) {
        u16_le(static_cast<std::uint16_t>(value & 0xFFFFu));
        u16_le(static_cast<std::uint16_t>(value >> 16));
    }
    void i32_le(std::int32_t value) { u32_le(static_cast<std::uint32_t>(value)); }
    void u32_be(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            u8(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
        }
    }
    void append(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace faces
