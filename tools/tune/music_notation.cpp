/*
 * Translates the short words of a score (pitches, durations, drums, chords, keys) into numbers,
 * mostly by looking them up in fixed tables. A word must match to its last character; anything
 * else gives nullopt, which leaves the error message to the caller. Pitches and chords share
 * PitchClass, which takes the letter and accidental off the front and leaves the octave or chord
 * quality behind. The functions keep no state between calls.
 */
#include "music_notation.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace tune {

namespace {

// Advances the caller's view past the letter and accidental; without a valid letter the view stays
// as it was.
std::optional<int> PitchClass(std::string_view& text) {
    constexpr std::string_view kLetters = "CDEFGAB";
    constexpr std::array<int, 7> kClasses = {0, 2, 4, 5, 7, 9, 11};
    if (text.empty() || kLetters.find(text.front()) == std::string_view::npos) {
        return std::nullopt;
    }
    int pitchClass = kClasses[kLetters.find(text.front())];
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
        pitchClass += text.front() == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    // Deliberately not wrapped to 0..11: Cb gives -1 and B# gives 12, so ParsePitch can land in
    // the neighbouring octave.
    return pitchClass;
}

} // namespace

std::optional<int> ParsePitch(std::string_view text) {
    const auto pitchClass = PitchClass(text);
    int octave = 0;
    // What is left must be the octave, so a bare "F#" is refused here.
    if (!pitchClass || text.empty()) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), octave);
    // from_chars stops at the first character that does not fit, so the end is compared too: "C4x"
    // fails, while "C-1" is valid and gives 0.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Bb3 gives 4 * 12 + 10 = 58, and Cb4 gives 5 * 12 - 1 = 59, the same key as B3.
    const int pitch = (octave + 1) * 12 + *pitchClass;
    if (pitch < 0 || pitch > 127) {
        return std::nullopt;
    }
    return pitch;
}

std::optional<int> ParseDurationTicks(std::string_view text) {
    const bool dotted = !text.empty() && text.back() == '.';
    if (dotted) {
        text.remove_suffix(1);
    }
    constexpr std::array<std::pair<std::string_view, int>, 5> kValues = {{{"1", 4 * kTicksPerQuarter},
                                                                          {"2", 2 * kTicksPerQuarter},
                                                                          {"4", kTicksPerQuarter},
                                                                          {"8", kTicksPerQuarter / 2},
                                                                          {"16", kTicksPerQuarter / 4}}};
    for (const auto& [name, ticks] : kValues) {
        if (text == name) {
            // Multiplying first keeps this exact: a dotted sixteenth is 120 * 3 / 2 = 180 ticks.
            return dotted ? ticks * 3 / 2 : ticks;
        }
    }
    return std::nullopt;
}

std::optional<int> ParseDrum(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, int>, 10> kDrums = {{{"bd", 36},
                                                                          {"ss", 37},
                                                                          {"sn", 38},
                                                                          {"hh", 42},
                                                                          {"ph", 44},
                                                                          {"oh", 46},
                                                                          {"tamb", 54},
                                                                          {"wb", 76},
                                                                          {"mtri", 80},
                                                                          {"tri", 81}}};
    for (const auto& [name, key] : kDrums) {
        if (text == name) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<Chord> ParseChord(std::string_view text) {
    const auto pitchClass = PitchClass(text);
    if (!pitchClass) {
        return std::nullopt;
    }
    const std::array<std::pair<std::string_view, std::vector<int>>, 6> kQualities = {{{"", {0, 4, 7}},
                                                                                      {"m", {0, 3, 7}},
                                                                                      {"7", {0, 4, 10}},
                                                                                      {"m7", {0, 3, 10}},
                                                                                      {"6", {4, 7, 9}},
                                                                                      {"dim", {0, 3, 6}}}};
    // The whole remainder is compared, so "m7" is never taken for "m" and the order of the table
    // does not matter.
    for (const auto& [name, intervals] : kQualities) {
        if (text == name) {
            // Adding 12 first keeps the remainder from going negative: Cb turns from -1 into 11,
            // and B# from 12 into 0.
            return Chord{(*pitchClass + 12) % 12, intervals};
        }
    }
    return std::nullopt;
}

std::optional<int> ParseMajorKey(std::string_view text) {
    constexpr std::array<std::string_view, 15> kKeys = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                        "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (text == kKeys[i]) {
            // The table climbs in fifths with C at index 7, so the distance from C is the answer:
            // "Eb" at index 4 gives -3. The order of the entries must stay.
            return static_cast<int>(i) - 7;
        }
    }
    return std::nullopt;
}

} // namespace tune
