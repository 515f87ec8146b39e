#pragma once

#include "score.h"

#include <vector>

namespace tune {

struct SoundingNote {
    int startTick = 0; // from the start of the piece
    int ticks = 0;     // how long it sounds, after articulation
    int key = 0;
    int velocity = 0;
};

struct VoicePart {
    const Voice* voice = nullptr;
    std::vector<SoundingNote> notes; // in order of start
};

// Turns the score into the notes each voice plays: written bars as written (ties joined), the others from
// the harmony, with velocities that follow the dynamics and the metre and vary a little like a player's.
// The same score always gives the same notes.
std::vector<VoicePart> Arrange(const Score& score);

} // namespace tune
