#include "rmid_container.h"

#include "byte_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace toolkit::media {

namespace {

bool HasId(std::span<const std::byte> field, std::string_view id) {
    return field.size() == id.size() && std::memcmp(field.data(), id.data(), id.size()) == 0;
}

} // namespace

std::span<const std::byte> UnwrapRmid(std::span<const std::byte> bytes) {
    if (bytes.size() < 4 || !HasId(bytes.first(4), "RIFF")) {
        return bytes;
    }
    ByteReader reader(bytes, "Die MIDI-Datei ist unvollständig");
    reader.Skip(4);
    const std::uint64_t riffSize = reader.U32LittleEndian();
    if (!HasId(reader.Take(4), "RMID")) {
        throw MidiFileError("Die Datei ist keine MIDI-Datei");
    }
    // Writers often get the RIFF size wrong, so the chunk walk stops at whichever end comes first.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(8 + riffSize, bytes.size());
    while (riffEnd >= reader.Position() + 8) {
        const auto id = reader.Take(4);
        const std::uint32_t size = reader.U32LittleEndian();
        if (HasId(id, "data")) {
            return reader.Take(size);
        }
        reader.Skip(size);
        // RIFF pads chunks of odd size to an even length; a missing pad at the very end is harmless.
        if (size % 2 == 1 && !reader.AtEnd()) {
            reader.Skip(1);
        }
    }
    throw MidiFileError("Die RMID-Datei enthält keine MIDI-Daten");
}

} // namespace toolkit::media
