/*
 * Reads a parsed file's clean copy again and compares the two results, stopping at the first
 * difference and returning it as text. The length bounds are tested before the second read, and
 * the bytes before the derived values, so the message names the earliest check that failed.
 */
#include "clean_copy_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace midi_check {
namespace {

// Both lengths add up the same tempo segments, except where SMPTE time became ticks per quarter at a
// fixed tempo; rounding differs there, a drifting rewrite differs by far more.
constexpr double kLengthTolerance = 1e-9;

// Seventeen significant digits tell any two different doubles apart, so a tiny difference in
// length still shows in the message.
std::string Describe(const char* what, auto read, auto readAgain) {
    std::ostringstream text;
    text.precision(17);
    text << what << ": " << read << " read, " << readAgain << " in the clean copy";
    return text.str();
}

} // namespace

std::optional<std::string> CleanCopyFault(const toolkit::media::MidiFile& file) {
    using namespace toolkit::media;
    // The negated comparison also rejects NaN, for which every ordered comparison is false.
    if (!(file.lengthMs >= 0.0) || file.lengthMs > kMaxMidiLengthMs)
        return "length out of bounds: " + std::to_string(file.lengthMs) + " ms";
    std::optional<MidiFile> readAgain;
    try {
        readAgain.emplace(ReadMidiFile(file.smf));
    } catch (const MidiFileError& error) {
        // A refusal becomes a returned fault, so the caller does not mistake it for the original
        // input being refused.
        return std::string("the clean copy is refused: ") + error.what();
    }
    const MidiFile& again = *readAgain;
    if (again.smf != file.smf)
        return "the clean copy of the clean copy differs from it";
    if (again.format != file.format)
        return Describe("format", file.format, again.format);
    if (again.trackCount != file.trackCount)
        return Describe("tracks", file.trackCount, again.trackCount);
    if (again.lengthTicks != file.lengthTicks)
        return Describe("end tick", file.lengthTicks, again.lengthTicks);
    // A file whose own division is not positive skips the equality test, but its copy must still
    // have a positive one.
    if (again.division <= 0 || (file.division > 0 && again.division != file.division))
        return Describe("division", file.division, again.division);
    // The tolerance is relative above 1 ms and absolute below it: a 60000 ms file may differ by
    // 0.00006 ms, a 0.5 ms file by 0.000000001 ms.
    if (std::abs(again.lengthMs - file.lengthMs) > kLengthTolerance * std::max(1.0, file.lengthMs))
        return Describe("length in ms", file.lengthMs, again.lengthMs);
    return std::nullopt;
}

} // namespace midi_check
