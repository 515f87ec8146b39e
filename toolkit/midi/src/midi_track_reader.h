#pragma once

#include "byte_reader.h"
#include "midi/midi_event.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace toolkit::media {

// FluidSynth keeps ticks in an int; a later tick would overflow its clock.
inline constexpr std::uint64_t kMaxMidiTick = std::numeric_limits<std::int32_t>::max();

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
