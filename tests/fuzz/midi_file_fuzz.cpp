#include "clean_copy_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

// Any input either fails with a MidiFileError or gives a clean copy that reads back to the same
// measures: the synthesiser only ever sees files this reader accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkit::media;
    try {
        const MidiFile file = ReadMidiFile(std::as_bytes(std::span(data, size)));
        if (const auto fault = midi_check::CleanCopyFault(file)) {
            std::fprintf(stderr, "%s\n", fault->c_str());
            std::abort();
        }
    } catch (const MidiFileError&) {
    }
    return 0;
}
