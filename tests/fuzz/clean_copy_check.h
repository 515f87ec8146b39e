#pragma once

#include "midi/midi_file.h"

#include <optional>
#include <string>

namespace midi_check {

// Reads the clean copy of a file the reader accepted and compares what the player relies on: the same
// bytes, format, tracks, end tick and length in milliseconds, a length within bounds, and a time base
// in ticks per quarter (the one FluidSynth plays), equal to the file's unless that was SMPTE time.
// Returns what differs, or nothing when the copy holds.
std::optional<std::string> CleanCopyFault(const toolkit::media::MidiFile& file);

} // namespace midi_check
