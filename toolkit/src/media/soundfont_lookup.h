#pragma once

#include <array>
#include <filesystem>
#include <span>

namespace toolkit::media {

// The small General MIDI set first: it loads in a fraction of the time and memory of FluidR3_GM.
inline const std::array<std::filesystem::path, 4> kSoundFontCandidates = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
};

// The first candidate that is a file. Throws MediaError listing the candidates when there is none.
std::filesystem::path FindSoundFont(std::span<const std::filesystem::path> candidates = kSoundFontCandidates);

} // namespace toolkit::media
