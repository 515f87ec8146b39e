#pragma once

#include <filesystem>
#include <fluidsynth/types.h>

namespace toolkit::media {

// Throws MediaError unless the file is a whole SoundFont 2: a RIFF form "sfbk" whose length is the
// file's, with chunks that hold together. Reads the list headers and the preset data (a fraction of a
// millisecond for TimGM6mb's 200 kB), so it can run before the window is shown while the font itself
// loads later: a font FluidSynth would refuse fails here, once, as a missing one does.
void CheckSoundFontFile(const std::filesystem::path& path);

// FluidSynth's own SoundFont loader over files it reads through us, so that we know how often it
// opened one: with samples loaded on demand every open after the start is a read of samples.
fluid_sfloader_t* NewCountingSoundFontLoader(fluid_settings_t* settings);
// How many SoundFont files the counting loaders have opened in this process.
int SoundFontFileOpens();

} // namespace toolkit::media
