#pragma once

#include <fluidsynth/types.h>

namespace toolkit::media {

// The synthesizer as the toolkit plays: at the output's rate, at a level for a desktop, on one thread,
// with the samples of the presets selected only, and `polyphony` voices.
void ApplySynthesizerSettings(fluid_settings_t* settings, int polyphony);

// About -1.5 dBFS: a denser piece is turned down before it clips.
inline constexpr float kPeakCeiling = 0.84f;

} // namespace toolkit::media
