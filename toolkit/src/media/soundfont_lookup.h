#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace toolkit::media {

// Where a General MIDI sound font is looked for under `root`, in order: Debian's default-GM.sf2
// alternative first, because that is the one the user picked with update-alternatives; then the small
// TimGM6mb set, which loads in a fraction of the time and memory of FluidR3_GM, the last.
std::vector<std::filesystem::path> SoundFontCandidates(const std::filesystem::path& root = "/");

// The first candidate that is a file. Throws MediaError listing the candidates when there is none.
std::filesystem::path FindSoundFont(std::span<const std::filesystem::path> candidates);
std::filesystem::path FindSoundFont();

} // namespace toolkit::media
