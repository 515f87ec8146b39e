/*
 * Collects bytes in a growing vector, splitting integers by shifts so that the result does not
 * depend on the host's byte order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace faces {

// Appends integers in the byte orders the picture formats prescribe.
class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16Le(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value & 0xFFu));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32Le(std::uint32_t value) {
        // The low half goes first: 0x11223344 is written as 44 33 22 11.
        U16Le(static_cast<std::uint16_t>(value & 0xFFFFu));
        U16Le(static_cast<std::uint16_t>(value >> 16));
    }
    // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
    void I32Le(std::int32_t value) { U32Le(static_cast<std::uint32_t>(value)); }
    void U32Be(std::uint32_t value) {
        // The shift is signed so that the loop can end at -8, after the lowest byte.
        for (int shift = 24; shift >= 0; shift -= 8) {
            U8(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
        }
    }
    void Append(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void Zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

    std::size_t Size() const { return bytes_.size(); }
    // Refers to the writer's own storage, so a caller that outlives the writer needs a copy.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace faces
