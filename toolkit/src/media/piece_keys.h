#pragma once

#include "midi/midi_file.h"

#include <bitset>

namespace toolkit::media {

// The keys a piece sounds with the drum bank's presets (on its drum channel) and with the others. A
// preset's zones for other keys never sound.
struct PieceKeys {
    std::bitset<128> melodic;
    std::bitset<128> drums;
    static PieceKeys All() { return {std::bitset<128>().set(), std::bitset<128>().set()}; }
};

// Without system exclusive messages the tenth channel is the drum channel throughout; with them a
// channel may be switched either way, and every key played counts for both.
PieceKeys PieceKeysPlayed(const MidiFile& file);

} // namespace toolkit::media
