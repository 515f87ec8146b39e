/*
 * Turns MIDI bytes into a validated, normalised copy and measures its playing time. The header is
 * read and checked first, because its division decides how the tracks are rewritten. Each track is
 * then copied event by event into the output while its tempo changes and end tick are gathered.
 * Once all declared tracks are in, the tempo map turns the longest track's end into milliseconds.
 * A problem at any step throws, so no partial result escapes. Events can later be walked again
 * from the normalised copy alone.
 */
#include "midi/midi_file.h"

#include "byte_reader.h"
#include "files/input_file.h"
#include "midi_track_reader.h"
#include "rmid_container.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit::media {

namespace {

constexpr char kNotMidi[] = "Die Datei ist keine MIDI-Datei";
constexpr char kTruncated[] = "Die MIDI-Datei ist unvollständig";
constexpr std::uint32_t kHeaderLength = 6;
// Status, type and a zero payload length; the delta time before it is written separately.
constexpr std::array<std::uint8_t, 3> kEndOfTrack = {midi_status::kMeta, midi_meta::kEndOfTrack, 0};

struct Header {
    int format = 0;
    int declaredTracks = 0;
    int division = 0;
};

// FluidSynth cannot play SMPTE time; a tick of the same length in ticks per quarter at a fixed tempo
// sounds the same.
struct SmpteAsTempo {
    std::uint16_t ticksPerQuarter = 0;
    std::uint32_t microsecondsPerQuarter = 0;
};

bool HasId(std::span<const std::byte> field, std::string_view id) {
    return field.size() == id.size() && std::memcmp(field.data(), id.data(), id.size()) == 0;
}

void Append(std::vector<std::byte>& out, std::span<const std::byte> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendU8(std::vector<std::byte>& out, std::uint8_t value) {
    out.push_back(std::byte{value});
}

void AppendU16(std::vector<std::byte>& out, std::uint16_t value) {
    AppendU8(out, static_cast<std::uint8_t>(value >> 8));
    AppendU8(out, static_cast<std::uint8_t>(value));
}

void AppendU24(std::vector<std::byte>& out, std::uint32_t value) {
    AppendU8(out, static_cast<std::uint8_t>(value >> 16));
    AppendU16(out, static_cast<std::uint16_t>(value));
}

void AppendU32(std::vector<std::byte>& out, std::uint32_t value) {
    AppendU16(out, static_cast<std::uint16_t>(value >> 16));
    AppendU16(out, static_cast<std::uint16_t>(value));
}

// Overwrites four bytes that must already exist at that offset, high byte first.
void PatchU32(std::vector<std::byte>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = std::byte{static_cast<std::uint8_t>(value >> (8 * (3 - i)))};
    }
}

void AppendId(std::vector<std::byte>& out, std::string_view id) {
    for (const char c : id) {
        AppendU8(out, static_cast<std::uint8_t>(c));
    }
}

// Writes seven bits per byte, highest group first, with the top bit set on all but the last. 200
// splits into 0x48 and 1 and comes out as 0x81 0x48. Zero still yields one byte, thanks to the
// do-while. Four groups hold values up to 0x0FFFFFFF.
void AppendVariableLength(std::vector<std::byte>& out, std::uint64_t value) {
    std::array<std::uint8_t, 4> groups{};
    std::size_t count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < groups.size());
    while (count > 1) {
        AppendU8(out, static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    AppendU8(out, groups[0]);
}

// The bytes start with the status; the caller must have written the delta time already.
void AppendMeta(std::vector<std::byte>& out, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t value : bytes) {
        AppendU8(out, value);
    }
}

// The length byte 3 promises a 24-bit value, so the tempo must be below 2^24.
void AppendTempo(std::vector<std::byte>& out, std::uint32_t microsecondsPerQuarter) {
    AppendMeta(out, std::array<std::uint8_t, 3>{midi_status::kMeta, midi_meta::kTempo, 3});
    AppendU24(out, microsecondsPerQuarter);
}

Header ReadHeader(ByteReader& reader) {
    // Testing the size first makes a file of under four bytes report that it is not MIDI, instead
    // of a truncated one.
    if (reader.Remaining() < 4 || !HasId(reader.Take(4), "MThd")) {
        throw MidiFileError(kNotMidi);
    }
    const std::uint32_t length = reader.U32BigEndian();
    if (length < kHeaderLength) {
        throw MidiFileError("Der Kopf der MIDI-Datei ist zu kurz (" + std::to_string(length) + " statt " +
                            std::to_string(kHeaderLength) + " Bytes)");
    }
    // A longer header may carry fields of a later standard; they are skipped as the standard asks.
    ByteReader fields(reader.Take(length), kTruncated);
    Header header;
    header.format = fields.U16BigEndian();
    header.declaredTracks = fields.U16BigEndian();
    // The cast to 16 signed bits makes an SMPTE division negative: 0xE728 becomes -6360, with -25
    // in the high byte and 40 in the low one.
    header.division = static_cast<std::int16_t>(fields.U16BigEndian());
    return header;
}

// Later steps rely on these checks: restating SMPTE time needs a valid frame rate and a nonzero
// tick count, and the copying loop needs at least one declared track.
void ValidateHeader(const Header& header) {
    if (header.format == 2) {
        throw MidiFileError("MIDI-Dateien im Format 2 werden nicht unterstützt");
    }
    if (header.format > 2) {
        throw MidiFileError("Die MIDI-Datei hat das unbekannte Format " + std::to_string(header.format));
    }
    if (header.division == 0) {
        throw MidiFileError("Die MIDI-Datei gibt als Zeitbasis 0 Ticks pro Viertelnote an");
    }
    if (header.division < 0 && SmpteFramesPerSecond(header.division) == 0) {
        // The shift keeps the sign, so it recovers the negated rate from the high byte; negating
        // it again gives the number to show.
        throw MidiFileError("Die MIDI-Datei gibt eine ungültige SMPTE-Bildrate an (" +
                            std::to_string(-(header.division >> 8)) + " Bilder pro Sekunde)");
    }
    if (header.division < 0 && SmpteTicksPerFrame(header.division) == 0) {
        throw MidiFileError("Die MIDI-Datei gibt als Zeitbasis 0 Ticks pro SMPTE-Bild an");
    }
    if (header.declaredTracks == 0) {
        throw MidiFileError("Die MIDI-Datei enthält keine Spur");
    }
    if (header.format == 0 && header.declaredTracks != 1) {
        throw MidiFileError("Eine MIDI-Datei im Format 0 muss genau eine Spur haben, diese gibt " +
                            std::to_string(header.declaredTracks) + " an");
    }
    if (header.declaredTracks > kMaxMidiTracks) {
        throw MidiFileError("Die MIDI-Datei hat " + std::to_string(header.declaredTracks) +
                            " Spuren, abgespielt werden können höchstens " + std::to_string(kMaxMidiTracks));
    }
}

// Returns nothing for a division that already counts ticks per quarter. Zero must have been
// rejected before.
std::optional<SmpteAsTempo> RestateSmpte(int division) {
    if (division > 0) {
        return std::nullopt;
    }
    const int framesPerSecond = SmpteFramesPerSecond(division);
    const bool dropFrame = framesPerSecond == 29;
    // One quarter note is made to last the time of a whole second's frames. At 25 frames of 40
    // ticks that is 1000 ticks in 1,000,000 microseconds, or 1 ms per tick. For 29.97, thirty
    // frames last 1.001 seconds, hence 1,001,000 microseconds with 30 as the factor.
    const int ticksPerSecond = (dropFrame ? 30 : framesPerSecond) * SmpteTicksPerFrame(division);
    return SmpteAsTempo{static_cast<std::uint16_t>(ticksPerSecond), dropFrame ? 1'001'000u : 1'000'000u};
}

// Big-endian 24-bit value; the payload must hold at least three bytes.
std::uint32_t TempoValue(const MidiEvent& event) {
    return std::uint32_t{event.Data(0)} << 16 | std::uint32_t{event.Data(1)} << 8 | event.Data(2);
}

// Copies one track into out as a clean MTrk chunk, collects its tempo changes and returns its end tick.
std::uint64_t CopyTrack(std::span<const std::byte> chunkData, int trackNumber,
                        const std::optional<SmpteAsTempo>& smpte, std::vector<TempoChange>& tempoChanges,
                        std::vector<std::byte>& out) {
    AppendId(out, "MTrk");
    const std::size_t lengthAt = out.size();
    // Placeholder: the chunk length is known only after the events are copied, and is patched in
    // at the end.
    AppendU32(out, 0);
    const std::size_t dataBegin = out.size();
    // The fixed tempo goes in once, at tick 0 of the first track, ahead of the events there. Its
    // delta time of 0 leaves the timing of what follows untouched.
    if (smpte && trackNumber == 1) {
        AppendU8(out, 0);
        AppendTempo(out, smpte->microsecondsPerQuarter);
    }

    MidiTrackReader reader(chunkData, trackNumber);
    std::uint64_t previousTick = 0;
    bool anyEvent = false;
    while (const auto event = reader.Next()) {
        anyEvent = true;
        // Each event read writes one delta time here, so each branch below must append exactly one
        // event. Dropping an unwanted event would leave its delta time stranded; that is why such
        // events are replaced.
        AppendVariableLength(out, event->tick - previousTick);
        previousTick = event->tick;
        if (event->IsMeta(midi_meta::kEndOfTrack)) {
            AppendMeta(out, kEndOfTrack);
        } else if (event->IsMeta(midi_meta::kTempo)) {
            if (smpte) {
                // Repeating the fixed tempo fills the event's place without changing the speed, as
                // tempo changes do not apply to SMPTE time.
                AppendTempo(out, smpte->microsecondsPerQuarter);
            } else {
                // The change is recorded for measuring and also kept in the copy for playback.
                tempoChanges.push_back({event->tick, TempoValue(*event)});
                Append(out, event->encoded);
            }
        } else if (event->status == midi_status::kSysExEscape) {
            AppendMeta(out,
                       std::array<std::uint8_t, 3>{midi_status::kMeta, midi_meta::kSequencerSpecific, 0});
        } else {
            // Under running status these bytes lack a status byte, so they make sense only after
            // the events that precede them in the copy.
            Append(out, event->encoded);
        }
    }
    if (!anyEvent) {
        throw MidiFileError("Spur " + std::to_string(trackNumber) +
                            " der MIDI-Datei enthält keine Ereignisse");
    }
    // A track that merely stops is closed at the tick of its last event, so its length does not
    // change.
    if (!reader.SawEndOfTrack()) {
        AppendU8(out, 0);
        AppendMeta(out, kEndOfTrack);
    }
    const std::size_t length = out.size() - dataBegin;
    // The chunk's length field has 32 bits; a longer track would be cut short by the cast below.
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        throw MidiFileError("Spur " + std::to_string(trackNumber) + " der MIDI-Datei ist zu groß");
    }
    PatchU32(out, lengthAt, static_cast<std::uint32_t>(length));
    return previousTick;
}

// Skips by the stored length instead of assuming six bytes.
void SkipHeader(ByteReader& reader) {
    if (reader.Remaining() < 4 || !HasId(reader.Take(4), "MThd")) {
        throw MidiFileError(kNotMidi);
    }
    reader.Skip(reader.U32BigEndian());
}

} // namespace

MidiFile ReadMidiFile(std::span<const std::byte> bytes) {
    ByteReader reader(UnwrapRmid(bytes), kTruncated);
    const Header header = ReadHeader(reader);
    ValidateHeader(header);
    const std::optional<SmpteAsTempo> smpte = RestateSmpte(header.division);

    std::vector<std::byte> smf;
    // Only saves reallocations; the copy may outgrow it.
    smf.reserve(bytes.size() + 64);
    AppendId(smf, "MThd");
    AppendU32(smf, kHeaderLength);
    AppendU16(smf, static_cast<std::uint16_t>(header.format));
    // Written before any track has been copied. It holds because the loop below ends only with
    // exactly this many tracks or by throwing.
    AppendU16(smf, static_cast<std::uint16_t>(header.declaredTracks));
    AppendU16(smf, smpte ? smpte->ticksPerQuarter : static_cast<std::uint16_t>(header.division));

    std::vector<TempoChange> tempoChanges;
    std::uint64_t lengthTicks = 0;
    int tracksFound = 0;
    // Stops at the declared count, so whatever follows the last declared track is not read.
    while (tracksFound < header.declaredTracks) {
        // Checked apart from the reader's own truncation error so that the message can say how
        // many tracks are absent. A chunk cut off midway still gives the general text.
        if (reader.AtEnd()) {
            throw MidiFileError(std::string(kTruncated) +
                                ": Es fehlen Spuren (angegeben: " + std::to_string(header.declaredTracks) +
                                ", vorhanden: " + std::to_string(tracksFound) + ")");
        }
        const auto id = reader.Take(4);
        const std::uint32_t length = reader.U32BigEndian();
        const auto data = reader.Take(length);
        // Chunks of other types are skipped, as the standard asks; FluidSynth would stumble over them.
        if (HasId(id, "MTrk")) {
            ++tracksFound;
            // Track numbers passed on start at 1, as they appear in error messages and mark the
            // track that receives the fixed tempo.
            lengthTicks = std::max(lengthTicks, CopyTrack(data, tracksFound, smpte, tempoChanges, smf));
        }
    }

    // Uses the division as stored, not the restated one; both give a tick the same length. Changes
    // from several tracks may be out of tick order here, which the map accepts.
    TempoMap tempo(header.division, tempoChanges);
    const double lengthMs = tempo.TickToMs(lengthTicks);
    if (lengthMs > kMaxMidiLengthMs) {
        throw MidiFileError("Die MIDI-Datei ist unsinnig lang (sie dauert länger als 24 Stunden)");
    }
    return MidiFile{.format = header.format,
                    .trackCount = tracksFound,
                    .division = header.division,
                    .lengthTicks = lengthTicks,
                    .lengthMs = lengthMs,
                    .tempo = std::move(tempo),
                    .smf = std::move(smf)};
}

MidiFile ReadMidiFile(const std::filesystem::path& path) {
    const auto file = files::ReadWholeFile(path, kMaxMidiFileBytes);
    switch (file.error) {
    case files::FileError::kNone:
        // The result owns its normalised copy, so the file's bytes may be freed on return.
        return ReadMidiFile(std::as_bytes(std::span(file.bytes)));
    case files::FileError::kNotFound:
        throw MidiFileError("Die Datei wurde nicht gefunden: " + path.string());
    case files::FileError::kTooBig:
        throw MidiFileError("Die Datei ist zu groß für eine MIDI-Datei: " + path.string());
    case files::FileError::kFolder:
    case files::FileError::kUnreadable:
        break;
    }
    throw MidiFileError("Die Datei konnte nicht gelesen werden: " + path.string());
}

// The spans given to visit point into file.smf and must not be kept beyond it.
void ForEachEvent(const MidiFile& file, const std::function<void(int track, const MidiEvent& event)>& visit) {
    ByteReader reader(file.smf, kTruncated);
    SkipHeader(reader);
    int track = 0;
    while (!reader.AtEnd()) {
        const auto id = reader.Take(4);
        const auto data = reader.Take(reader.U32BigEndian());
        if (!HasId(id, "MTrk")) {
            continue;
        }
        // The reader counts tracks from 1 for its messages, while visit receives them from 0.
        MidiTrackReader events(data, track + 1);
        while (const auto event = events.Next()) {
            visit(track, *event);
        }
        ++track;
    }
}

} // namespace toolkit::media
