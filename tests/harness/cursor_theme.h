#pragma once

#include "picture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// One image of a cursor: an opaque square of one colour, made for the nominal size `size`.
struct CursorSquare {
    int size = 24;
    int side = 24;
    int hot_x = 0;
    int hot_y = 0;
    Rgb colour{};
};

// Writes `cursor` of the theme `theme` under `path` (what XCURSOR_PATH then names) as an Xcursor
// file with one image for each square.
void WriteCursorTheme(const std::filesystem::path& path, const std::string& theme, const std::string& cursor,
                      const std::vector<CursorSquare>& squares);

} // namespace harness
