/*
 * Turns a parsed score into the bytes of a MIDI file. The conductor chunk comes first, then
 * Arrange supplies the notes and each of its parts becomes one chunk, in the order it returns
 * them. Chunks are closed at the same end tick, and SmfFile puts the header in front. Musicians'
 * numbering is converted to MIDI's on the way.
 */
#include "score_to_midi.h"

#include "arranger.h"
#include "smf_writer.h"

namespace tune {

namespace {

constexpr std::uint8_t kTrackName = 0x03;
constexpr std::uint8_t kMarker = 0x06;
constexpr std::uint8_t kTempo = 0x51;
constexpr std::uint8_t kTimeSignature = 0x58;
constexpr std::uint8_t kKeySignature = 0x59;
constexpr int kVolume = 7;
constexpr int kPan = 10;
constexpr int kExpression = 11;
constexpr int kReverb = 91;
constexpr int kChorus = 93;
constexpr int kResetControllers = 121;
constexpr int kPanCentre = 64;

std::vector<std::uint8_t> ConductorChunk(const Score& score) {
    SmfTrack track;
    track.Text(0, kTrackName, score.title);
    // Quarter-note beats: denominator 2^2, a click every 24 MIDI clocks, 8 thirty-seconds per quarter.
    track.Meta(0, kTimeSignature, {static_cast<std::uint8_t>(score.beatsPerBar), 2, 24, 8});
    // The format wants a signed byte, so -1 for F major is stored as 0xFF; the 0 after it means
    // major.
    track.Meta(0, kKeySignature, {static_cast<std::uint8_t>(score.keyFifths), 0});
    // Stored as three bytes: tempo 120 gives 500000, or 07 A1 20. The slowest tempo the parser
    // accepts, 20, gives 3000000 and still fits.
    const auto microsecondsPerQuarter = static_cast<std::uint32_t>(60'000'000 / score.tempo);
    track.Meta(0, kTempo,
               {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                static_cast<std::uint8_t>(microsecondsPerQuarter)});
    for (const auto& [bar, name] : score.parts) {
        // Bars count from 1, so in 4/4 a part at bar 5 starts at 4 * 1920 = 7680.
        track.Text((bar - 1) * score.TicksPerBar(), kMarker, name);
    }
    return track.Chunk(score.EndTick());
}

std::vector<std::uint8_t> VoiceChunk(const Score& score, const VoicePart& part) {
    const Voice& voice = *part.voice;
    SmfTrack track;
    track.Text(0, kTrackName, voice.trackName);
    // The reset must come before the settings. Events of one tick and kind keep the order of these
    // calls, so the values below stand.
    track.Controller(0, voice.channel, kResetControllers, 0);
    track.Program(0, voice.channel, voice.program - 1);
    track.Controller(0, voice.channel, kVolume, voice.volume);
    track.Controller(0, voice.channel, kExpression, 127);
    // Shifts -64..63 to the 0..127 a controller can carry.
    track.Controller(0, voice.channel, kPan, kPanCentre + voice.pan);
    track.Controller(0, voice.channel, kReverb, voice.reverb);
    track.Controller(0, voice.channel, kChorus, voice.chorus);
    for (const SoundingNote& note : part.notes) {
        track.Note(note.startTick, note.ticks, voice.channel, note.key, note.velocity);
    }
    return track.Chunk(score.EndTick());
}

} // namespace

std::vector<std::uint8_t> ScoreToMidi(const Score& score) {
    std::vector<std::vector<std::uint8_t>> chunks{ConductorChunk(score)};
    for (const VoicePart& part : Arrange(score)) {
        chunks.push_back(VoiceChunk(score, part));
    }
    return SmfFile(kTicksPerQuarter, chunks);
}

} // namespace tune
