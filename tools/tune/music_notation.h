#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tune {

inline constexpr int kTicksPerQuarter = 480;

// "C4" is middle C (MIDI 60); letters are upper case, '#' raises and 'b' lowers: "Bb3", "F#4".
std::optional<int> ParsePitch(std::string_view text);

// "4" a quarter, "8" an eighth, "2." a dotted half: 1, 2, 4, 8 or 16, optionally dotted.
std::optional<int> ParseDurationTicks(std::string_view text);

// A General MIDI percussion key by its short name in the score ("bd", "hh", ...).
std::optional<int> ParseDrum(std::string_view text);

struct Chord {
    int root = 0;               // pitch class, 0 = C
    std::vector<int> intervals; // semitones above the root that the accompaniment plays

    bool operator==(const Chord&) const = default;
};

// "F", "Bb", "Gm", "C7", "F6", "Bdim": the seventh chord leaves out its fifth, as an accordion's button does.
std::optional<Chord> ParseChord(std::string_view text);

// Fifths of a major key signature ("F" -1, "Bb" -2, "G" 1).
std::optional<int> ParseMajorKey(std::string_view text);

} // namespace tune
