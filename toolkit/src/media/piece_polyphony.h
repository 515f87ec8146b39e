#pragma once

#include "midi/midi_file.h"

namespace toolkit::media {

// Voices of the synthesizer a piece needs: two for every note that sounds at once (General MIDI sets
// build many instruments of stereo pairs or two layers), a note counted until a second after its note-off
// for its release; never fewer than 16 nor more than 512. Every voice costs about 10 kB whether it
// sounds or not (its share of the synthesizer's event queue included): FluidSynth's own default of 256
// is 2 MB more than 64.
int PiecePolyphony(const MidiFile& file);

} // namespace toolkit::media
