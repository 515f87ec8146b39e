#pragma once

#include "midi/midi_file.h"

#include <bitset>
#include <map>
#include <set>
#include <utility>

namespace toolkit::media {

// (bank, program) of presets, each with the keys it sounds.
using PresetKeys = std::map<std::pair<int, int>, std::bitset<128>>;

// Every preset a piece can select on its channels, following its bank selects and program changes in
// the order the player sends them across tracks, with bank 0's program FluidSynth falls back on for a
// bank the sound font lacks; each with the keys the piece can play on it. The program a channel starts
// with after a reset is there only where the channel sounds a note before its first program change.
// The programs of the last fallback, a font's first piano or drum set, are the sound font's business
// (PresetDataSubset).
PresetKeys PiecePresets(const MidiFile& file);

// `presets` with every key.
PresetKeys WithEveryKey(const std::set<std::pair<int, int>>& presets);

} // namespace toolkit::media
