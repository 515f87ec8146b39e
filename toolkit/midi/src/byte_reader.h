/*
 * A forward cursor over borrowed bytes. Each read goes through one bounds check before the
 * position moves, so a failed read leaves the position where it was. Returned spans are views into
 * the caller's bytes, which must outlive both the reader and the spans.
 */
#pragma once

#include "midi/midi_file_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace toolkit::media {

// Reads big- and little-endian fields from a byte range and never past its end: running out throws
// MidiFileError with the text the owner chose for a truncated input.
class ByteReader {
public:
    ByteReader(std::span<const std::byte> bytes, std::string truncatedMessage)
        : bytes_(bytes), truncatedMessage_(std::move(truncatedMessage)) {}

    std::size_t Position() const { return position_; }
    // Cannot wrap, since position_ never passes the end of the range.
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

    std::uint8_t PeekU8() const {
        Require(1);
        return std::to_integer<std::uint8_t>(bytes_[position_]);
    }

    std::uint8_t U8() {
        const std::uint8_t value = PeekU8();
        ++position_;
        return value;
    }

    std::uint16_t U16BigEndian() {
        const auto field = Take(2);
        return static_cast<std::uint16_t>(Byte(field, 0) << 8 | Byte(field, 1));
    }

    std::uint32_t U32BigEndian() {
        const auto field = Take(4);
        return Byte(field, 0) << 24 | Byte(field, 1) << 16 | Byte(field, 2) << 8 | Byte(field, 3);
    }

    std::uint32_t U32LittleEndian() {
        const auto field = Take(4);
        return Byte(field, 3) << 24 | Byte(field, 2) << 16 | Byte(field, 1) << 8 | Byte(field, 0);
    }

    // The count stays 64 bits wide until it has been checked, so narrowing it to size_t cannot
    // turn an oversized request into a small one.
    std::span<const std::byte> Take(std::uint64_t count) {
        Require(count);
        const auto taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += taken.size();
        return taken;
    }

    void Skip(std::uint64_t count) { Take(count); }

    // The bytes read since an earlier Position().
    std::span<const std::byte> Since(std::size_t begin) const {
        // begin must not lie beyond the current position, or the subtraction wraps.
        return bytes_.subspan(begin, position_ - begin);
    }

    [[noreturn]] void ThrowTruncated() const { throw MidiFileError(truncatedMessage_); }

private:
    // Widening to unsigned 32 bits lets a byte of 0x80 or more be shifted left by 24 without
    // reaching a sign bit.
    static std::uint32_t Byte(std::span<const std::byte> field, std::size_t index) {
        return std::to_integer<std::uint32_t>(field[index]);
    }

    // Compares with what is left instead of adding count to the position, a sum that a huge count
    // could overflow.
    void Require(std::uint64_t count) const {
        if (count > Remaining()) {
            ThrowTruncated();
        }
    }

    std::span<const std::byte> bytes_;
    std::size_t position_ = 0;
    std::string truncatedMessage_;
};

} // namespace toolkit::media
