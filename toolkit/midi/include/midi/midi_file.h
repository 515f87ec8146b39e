#pragma once

#include "midi/midi_event.h"
#include "midi/midi_file_error.h"
#include "midi/tempo_map.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace toolkit::media {

// FluidSynth's player holds no more tracks than this and refuses a file with more.
inline constexpr int kMaxMidiTracks = 128;
inline constexpr double kMaxMidiLengthMs = 24.0 * 60 * 60 * 1000;
// Guards the reading of a path; a real MIDI file is a few kilobytes.
inline constexpr std::uintmax_t kMaxMidiFileBytes = 64u << 20;

struct MidiFile {
    int format = 0; // 0 or 1
    int trackCount = 0;
    int division = 0;              // as stored: ticks per quarter when positive, SMPTE otherwise
    std::uint64_t lengthTicks = 0; // tick of the End of Track of the longest track
    double lengthMs = 0.0;
    TempoMap tempo;
    // A Standard MIDI File that FluidSynth plays as this file sounds: MThd and the MTrk chunks only,
    // each track closed by exactly one End of Track. SMPTE time is restated as ticks per quarter with a
    // fixed tempo, and F7 packets as empty sequencer-specific meta events, since FluidSynth refuses both.
    std::vector<std::byte> smf;
};

// Validates and measures a Standard MIDI File (format 0 or 1), bare or in a RIFF "RMID" wrapper.
// Throws MidiFileError saying what is wrong.
MidiFile ReadMidiFile(std::span<const std::byte> bytes);
MidiFile ReadMidiFile(const std::filesystem::path& path);

// Calls visit for every event of the clean copy, track by track (tracks counted from 0).
void ForEachEvent(const MidiFile& file, const std::function<void(int track, const MidiEvent& event)>& visit);

} // namespace toolkit::media
