#pragma once

#include "score.h"

#include <cstdint>
#include <vector>

namespace tune {

// The Standard MIDI File (format 1) of the score: a conductor track with tempo, metre, key and the names
// of the parts, then one track per voice with its instrument set up at the start. Every track ends on the
// last bar line, with all notes released, so the piece loops without a gap.
std::vector<std::uint8_t> ScoreToMidi(const Score& score);

} // namespace tune
