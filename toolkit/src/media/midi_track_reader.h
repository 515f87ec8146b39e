#pragma once

#include "byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace toolkit::media {

// FluidSynth keeps ticks in an int; a later tick would overflow its clock.
inline constexpr std::uint64_t kMaxMidiTick = std::numeric_limits<std::int32_t>::max();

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

// Decodes the events of one track chunk in order, validating each. Stops at the End of Track event;
// bytes after it belong to no event.
class MidiTrackReader {
public:
    // trackNumber counts from 1 and only names the track in error texts.
    MidiTrackReader(std::span<const std::byte> chunkData, int trackNumber);

    // The next event; nothing once the End of Track has been read or the data ends between two events.
    std::optional<MidiEvent> Next();

    bool SawEndOfTrack() const { return sawEndOfTrack_; }

private:
    std::uint32_t ReadVariableLength();
    void ReadChannelData(MidiEvent& event);
    void ReadMeta(MidiEvent& event);
    [[noreturn]] void Fail(const std::string& what) const;

    ByteReader reader_;
    int trackNumber_;
    std::uint64_t tick_ = 0;
    std::uint8_t runningStatus_ = 0;
    bool sawEndOfTrack_ = false;
};

} // namespace toolkit::media
