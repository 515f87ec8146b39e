#pragma once

#include "midi/midi_file.h"

#include <set>
#include <utility>

namespace toolkit::media {

// (bank, program) of every preset a piece can select on its channels, following its bank selects and
// program changes in the order the player sends them across tracks, with the ones FluidSynth falls
// back on: the defaults a channel starts with after a reset, and bank 0 and the drum bank 128 for a
// program of a bank the sound font lacks.
std::set<std::pair<int, int>> PiecePresets(const MidiFile& file);

} // namespace toolkit::media
