#pragma once

#include "piece_presets.h"

#include <filesystem>
#include <fluidsynth/types.h>
#include <set>
#include <string>
#include <utility>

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

// A name under which the counting loaders show a SoundFont with only the given presets (bank,
// program), the instruments they use and their zones for the presets' keys: FluidSynth builds the zones of
// every preset it is shown, some 5 MB for a General MIDI set of which a tune uses a few, and loads the
// samples of every zone of a preset selected. Where the file cannot be cut (laid out otherwise), the name is
// the file's own. The name is shown while the view lives.
class SoundFontView {
public:
    SoundFontView(const std::filesystem::path& font, const PresetKeys& presets);
    ~SoundFontView();
    SoundFontView(const SoundFontView&) = delete;
    SoundFontView& operator=(const SoundFontView&) = delete;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

} // namespace toolkit::media
