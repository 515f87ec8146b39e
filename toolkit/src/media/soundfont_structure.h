#pragma once

#include "files/input_file.h"

#include <cstdint>

namespace toolkit::media {

// Whether the chunks after a SoundFont's RIFF header hold together as FluidSynth needs them to load the
// font: the INFO, sample and preset lists in their order, and in the preset data each record table whole,
// its indices rising and ending at the next table's end, every instrument and sample it names present.
// The file stands after the twelve bytes of the header; riffSize is the size the header gives.
bool SoundFontStructureHolds(files::InputFile& file, std::uint32_t riffSize);

} // namespace toolkit::media
