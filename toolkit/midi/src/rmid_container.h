#pragma once

#include <cstddef>
#include <span>

namespace toolkit::media {

// The Standard MIDI File inside a RIFF "RMID" file (.rmi), or the bytes themselves when they are not
// RIFF. Throws MidiFileError for a RIFF file that is no RMID or holds no MIDI data.
std::span<const std::byte> UnwrapRmid(std::span<const std::byte> bytes);

} // namespace toolkit::media
