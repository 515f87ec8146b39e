#pragma once

#include "midi/midi_file.h"

#include <set>
#include <utility>

namespace toolkit::media {

// (bank, program) of every preset a piece can select on its channels, following its bank selects and
// program changes in the order the player sends them across tracks, with bank 0's program FluidSynth
// falls back on for a bank the sound font lacks. The program a channel starts with after a reset
// counts only where the channel sounds a note before its first program change. The programs of the
// last fallback, a font's first piano or drum set, are the sound font's business (PresetDataSubset).
std::set<std::pair<int, int>> PiecePresets(const MidiFile& file);

} // namespace toolkit::media
