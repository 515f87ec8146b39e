#include "media/midi_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// Any input either fails with a MidiFileError or gives a clean copy that reads back to the same
// measures: the synthesiser only ever sees files this reader accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkit::media;
    const auto bytes = std::as_bytes(std::span(data, size));
    try {
        const MidiFile file = ReadMidiFile(bytes);
        const MidiFile again = ReadMidiFile(file.smf);
        if (again.lengthTicks != file.lengthTicks || again.trackCount != file.trackCount ||
            again.smf != file.smf)
            std::abort();
        if (!(file.lengthMs >= 0.0) || file.lengthMs > kMaxMidiLengthMs)
            std::abort();
    } catch (const MidiFileError&) {
    }
    return 0;
}
