#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace toolkit {

// How wide a piece of text is drawn, in pixels.
using TextWidth = std::function<int(const std::string& text)>;

// The text's lines, each broken at blanks so that it is at most `width` wide. A word wider than that
// is broken where it must be, between UTF-8 characters, and keeps at least one character a line. A
// text that needs more than `mostLines` lines is cut after that many, the last one ending with "…".
std::vector<std::string> WrapText(const std::string& text, int width, const TextWidth& measure,
                                  std::size_t mostLines = std::numeric_limits<std::size_t>::max());

} // namespace toolkit
