#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace toolkit::media {

namespace midi_status {
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kSysEx = 0xF0;
inline constexpr std::uint8_t kSysExEscape = 0xF7;
inline constexpr std::uint8_t kMeta = 0xFF;
} // namespace midi_status

namespace midi_meta {
inline constexpr std::uint8_t kEndOfTrack = 0x2F;
inline constexpr std::uint8_t kTempo = 0x51;
inline constexpr std::uint8_t kSmpteOffset = 0x54;
inline constexpr std::uint8_t kTimeSignature = 0x58;
inline constexpr std::uint8_t kKeySignature = 0x59;
inline constexpr std::uint8_t kSequencerSpecific = 0x7F;
} // namespace midi_meta

// Its spans point into the bytes being read and are valid as long as those are.
struct MidiEvent {
    std::uint64_t tick = 0;
    std::uint8_t status = 0;   // running status already applied
    std::uint8_t metaType = 0; // meaningful for meta events (status 0xFF) only
    // Channel messages: their one or two data bytes. SysEx and meta events: the payload after the length.
    std::span<const std::byte> data;
    // The event as stored after its delta time; under running status it begins with a data byte.
    std::span<const std::byte> encoded;

    bool IsMeta(std::uint8_t type) const { return status == midi_status::kMeta && metaType == type; }
    std::uint8_t Kind() const { return status < midi_status::kSysEx ? status & 0xF0 : status; }
    int Channel() const { return status & 0x0F; }
    std::uint8_t Data(std::size_t index) const { return std::to_integer<std::uint8_t>(data[index]); }
};

} // namespace toolkit::media
