#pragma once

#include "piece_presets.h"

#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace toolkit::media {

// A SoundFont's preset data (the data of its "pdta" list) cut down to the presets given as (bank,
// program) and the ones FluidSynth substitutes where the font lacks one of them (bank 0's program 0,
// the drum bank's 0), the instruments they use and of both the zones the presets' keys can sound, and
// the headers of the samples those zones sound, which stay where they are in the file. Nothing when
// the data does not hold together.
std::optional<std::vector<char>> PresetDataSubset(std::span<const char> presetData,
                                                  const PresetKeys& presets);
// The same with every key of the presets.
std::optional<std::vector<char>> PresetDataSubset(std::span<const char> presetData,
                                                  const std::set<std::pair<int, int>>& presets);

} // namespace toolkit::media
