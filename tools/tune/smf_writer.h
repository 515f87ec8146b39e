#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tune {

// One track of a Standard MIDI File, built from events in any order. At one tick, set-up events come
// first, then note-offs, then note-ons, so a repeated note is released before it sounds again.
class SmfTrack {
public:
    void Meta(int tick, std::uint8_t type, const std::vector<std::uint8_t>& data);
    void Text(int tick, std::uint8_t type, std::string_view text);
    void Controller(int tick, int channel, int controller, int value);
    void Program(int tick, int channel, int program);
    void Note(int startTick, int ticks, int channel, int key, int velocity);

    // The track's bytes as an MTrk chunk, closed by an End of Track at endTick (not before any event).
    std::vector<std::uint8_t> Chunk(int endTick) const;

private:
    enum class Order { SetUp, NoteOff, NoteOn };
    struct Event {
        int tick = 0;
        Order order = Order::SetUp;
        std::vector<std::uint8_t> bytes;
    };

    void Add(int tick, Order order, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
};

// A format 1 file: the header followed by the given MTrk chunks.
std::vector<std::uint8_t> SmfFile(int ticksPerQuarter, const std::vector<std::vector<std::uint8_t>>& chunks);

} // namespace tune
