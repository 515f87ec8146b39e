/*
 * Turns the bytes of one track chunk into events, one per call of Next(). Each call reads a delta
 * time, settles the status byte and then collects the payload of a channel message, a SysEx block
 * or a meta event. The tick total and the running status carry over between calls, so events can
 * only be read in order. Faults found here are thrown as MidiFileError with the track number in
 * the text.
 */
#include "midi_track_reader.h"

#include <string>

namespace toolkit::media {

namespace {

constexpr int kMaxVariableLengthBytes = 4;

std::string TruncatedTrackMessage(int trackNumber) {
    return "Die MIDI-Datei ist unvollständig: Spur " + std::to_string(trackNumber) +
           " bricht mitten in einem Ereignis ab";
}

std::string Hex(std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// Masks off the channel first: 0xD3 becomes 0xD0 and takes one data byte, 0x93 becomes 0x90 and
// takes two. Next() gets here only with statuses below kSysEx.
std::size_t ChannelDataLength(std::uint8_t status) {
    const auto kind = status & 0xF0;
    return kind == midi_status::kProgramChange || kind == 0xD0 ? 1 : 2;
}

} // namespace

MidiTrackReader::MidiTrackReader(std::span<const std::byte> chunkData, int trackNumber)
    : reader_(chunkData, TruncatedTrackMessage(trackNumber)), trackNumber_(trackNumber) {}

std::optional<MidiEvent> MidiTrackReader::Next() {
    if (sawEndOfTrack_ || reader_.AtEnd()) {
        return std::nullopt;
    }
    MidiEvent event;
    // One delta is at most 0x0FFFFFFF, so the 64-bit sum cannot wrap before the check below
    // throws.
    tick_ += ReadVariableLength();
    if (tick_ > kMaxMidiTick) {
        throw MidiFileError("Die MIDI-Datei ist unsinnig lang (Spur " + std::to_string(trackNumber_) +
                            " reicht über " + std::to_string(kMaxMidiTick) + " Ticks hinaus)");
    }
    event.tick = tick_;

    // Taken after the delta time, so event.encoded leaves the delta out; under running status it
    // begins with the first data byte.
    const std::size_t begin = reader_.Position();
    // Only peeked at, because a byte without the top bit is already data and must stay for
    // ReadChannelData().
    const std::uint8_t first = reader_.PeekU8();
    if (first & 0x80) {
        reader_.U8();
        event.status = first;
    } else if (runningStatus_ != 0) {
        event.status = runningStatus_;
    } else {
        Fail("fehlt ein Statusbyte (ein Datenbyte steht, wo ein Statusbyte nötig ist)");
    }

    if (event.status < midi_status::kSysEx) {
        runningStatus_ = event.status;
        ReadChannelData(event);
    } else if (event.status == midi_status::kSysEx || event.status == midi_status::kSysExEscape) {
        // SysEx and meta events cancel running status, and FluidSynth would misread a data byte after them.
        runningStatus_ = 0;
        event.data = reader_.Take(ReadVariableLength());
    } else if (event.status == midi_status::kMeta) {
        runningStatus_ = 0;
        ReadMeta(event);
    } else {
        Fail("steht das Statusbyte " + Hex(event.status) + ", das in MIDI-Dateien nicht vorkommen darf");
    }
    event.encoded = reader_.Since(begin);
    return event;
}

// Big-endian groups of seven bits, with the top bit set on all but the last byte: 0x81 0x48 gives
// 1 * 128 + 72 = 200.
std::uint32_t MidiTrackReader::ReadVariableLength() {
    std::uint32_t value = 0;
    for (int count = 0; count < kMaxVariableLengthBytes; ++count) {
        const std::uint8_t byte = reader_.U8();
        value = value << 7 | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    Fail("steht eine Zeit- oder Längenangabe mit mehr als 4 Bytes");
}

void MidiTrackReader::ReadChannelData(MidiEvent& event) {
    event.data = reader_.Take(ChannelDataLength(event.status));
    for (const std::byte value : event.data) {
        if (std::to_integer<std::uint8_t>(value) & 0x80) {
            Fail("steht ein ungültiges Datenbyte " + Hex(std::to_integer<std::uint8_t>(value)));
        }
    }
}

void MidiTrackReader::ReadMeta(MidiEvent& event) {
    event.metaType = reader_.U8();
    event.data = reader_.Take(ReadVariableLength());
    const auto requireLength = [&](std::size_t length, const char* what) {
        if (event.data.size() != length) {
            Fail(std::string("steht ") + what + " mit falscher Länge (" + std::to_string(event.data.size()) +
                 " statt " + std::to_string(length) + " Bytes)");
        }
    };
    switch (event.metaType) {
    case midi_meta::kEndOfTrack:
        // The End of Track event itself is still returned; the next call of Next() then yields
        // nothing.
        sawEndOfTrack_ = true;
        break;
    case midi_meta::kTempo:
        // The length must be checked before the three bytes are read below.
        requireLength(3, "eine Tempoangabe");
        if (event.Data(0) == 0 && event.Data(1) == 0 && event.Data(2) == 0) {
            Fail("steht das Tempo 0");
        }
        break;
    // FluidSynth refuses the whole file when one of these has another length.
    case midi_meta::kSmpteOffset:
        requireLength(5, "eine SMPTE-Startzeit");
        break;
    case midi_meta::kTimeSignature:
        requireLength(4, "eine Taktangabe");
        break;
    case midi_meta::kKeySignature:
        requireLength(2, "eine Tonartangabe");
        break;
    default:
        break;
    }
}

// The argument completes a German sentence and so starts with its verb, as in "In Spur 2 der
// MIDI-Datei steht das Tempo 0".
void MidiTrackReader::Fail(const std::string& what) const {
    throw MidiFileError("In Spur " + std::to_string(trackNumber_) + " der MIDI-Datei " + what);
}

} // namespace toolkit::media
