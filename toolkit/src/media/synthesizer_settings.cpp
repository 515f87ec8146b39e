#include "synthesizer_settings.h"

#include "audio_output.h"
#include "fluid_library.h"

namespace toolkit::media {

namespace {

// FluidSynth's default gain of 0.2 leaves a General MIDI piece near -39 dBFS RMS, far below the other
// sounds of a desktop; this puts the game's tune at about -20 dBFS, its loudest chord near -4 dBFS.
constexpr double kSynthesizerGain = 1.8;

} // namespace

void ApplySynthesizerSettings(fluid_settings_t* settings, int polyphony) {
    Fluid().fluid_settings_setnum(settings, "synth.sample-rate", AudioOutput::kSampleRate);
    Fluid().fluid_settings_setnum(settings, "synth.gain", kSynthesizerGain);
    // A game tune has a handful of voices: more cores only add threads.
    Fluid().fluid_settings_setint(settings, "synth.cpu-cores", 1);
    Fluid().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    Fluid().fluid_settings_setint(settings, "synth.polyphony", polyphony);
}

} // namespace toolkit::media
