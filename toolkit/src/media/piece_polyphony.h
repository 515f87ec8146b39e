#pragma once

#include "midi/midi_file.h"

namespace toolkit::media {

// Voices of the synthesizer a piece needs: two for every note that sounds at once (General MIDI sets
// build many instruments of stereo pairs or two layers), a note counted until a second after its note-off
// for its release; never fewer than 64, which a game tune's handful of notes keeps to with room to
// spare, nor more than 512. Every voice costs memory whether it sounds or not: FluidSynth's own default
// of 256 is 1.9 MB more than 64.
int PiecePolyphony(const MidiFile& file);

} // namespace toolkit::media
