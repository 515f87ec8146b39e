/*
 * Collects in one pass the keys a piece strikes, split by drum channel and other channels.
 */
#include "piece_keys.h"

namespace toolkit::media {

namespace {

constexpr int kDrumChannel = 9;

} // namespace

PieceKeys PieceKeysPlayed(const MidiFile& file) {
    PieceKeys keys;
    bool hasSystemExclusive = false;
    ForEachEvent(file, [&](int, const MidiEvent& event) {
        if (event.Kind() == midi_status::kSysEx || event.Kind() == midi_status::kSysExEscape)
            hasSystemExclusive = true;
        // A note-on of velocity 0 is a note-off and strikes nothing; a key above 127 would make
        // the bitset throw.
        if (event.Kind() == midi_status::kNoteOn && event.Data(1) > 0 && event.Data(0) < 128)
            (event.Channel() == kDrumChannel ? keys.drums : keys.melodic).set(event.Data(0));
    });
    if (hasSystemExclusive)
        keys.melodic = keys.drums = keys.melodic | keys.drums;
    return keys;
}

} // namespace toolkit::media
