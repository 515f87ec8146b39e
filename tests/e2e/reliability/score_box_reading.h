#pragma once

#include "message_box.h"

#include <optional>
#include <string>

namespace e2e {
using namespace harness;

// What the score box "Spielende, Du hast N Punkte." says, read twice: its text line as a whole, for the
// fixed words, and the area of the number on its own with only digits allowed, for N. The whole line is
// read at tesseract's best ink height; the number is the one place where a misread glyph (5 for 9)
// would pass the pattern unseen, so it must agree between both readings.
struct ScoreBoxReading {
    std::string line;        // the text line as read
    std::string number_read; // the number's area, digits only
    std::optional<long long> points;
    std::string problem; // why `points` is empty

    bool WellFormed() const { return points.has_value(); }
};

ScoreBoxReading ReadScoreBox(const MessageBox& box);

} // namespace e2e
