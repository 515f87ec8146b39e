/*
 * Collects MIDI events for a track in memory and serialises them as Standard MIDI File chunks.
 * Meta, Controller, Program and Note encode their event at once and hand the bytes to Add with an
 * absolute tick; Chunk later sorts them and writes the ticks as distances between events. SmfFile
 * joins finished chunks behind a header. Values that do not fit a MIDI byte or the track's time
 * span throw instead of being cut off.
 */
#include "smf_writer.h"

#include <algorithm>
#include <stdexcept>

namespace tune {

namespace {

void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// High byte first, as the format requires: 0x12345678 becomes 12 34 56 78.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    AppendU16(out, value >> 16);
    AppendU16(out, value & 0xFFFF);
}

// Seven bits per byte, highest group first, with the top bit set on all but the last byte. The
// groups are collected from the low end and copied in reverse: 480 gives 0x60, then 0x83, and is
// written as 83 60. Zero still takes one byte.
void AppendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::vector<std::uint8_t> groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) {
        groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    }
    out.insert(out.end(), groups.rbegin(), groups.rend());
}

// A set top bit marks a status byte, so data bytes end at 127.
std::uint8_t Data(int value) {
    if (value < 0 || value > 127) {
        throw std::out_of_range("MIDI data byte out of range: " + std::to_string(value));
    }
    return static_cast<std::uint8_t>(value);
}

// Channels count from 1 here but from 0 in the byte: 0x90 on channel 10 gives 0x99.
std::uint8_t Status(int kind, int channel) {
    if (channel < 1 || channel > 16) {
        throw std::out_of_range("MIDI channel out of range: " + std::to_string(channel));
    }
    return static_cast<std::uint8_t>(kind | (channel - 1));
}

} // namespace

void SmfTrack::Meta(int tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{0xFF, type};
    AppendVariableLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(tick, Order::SetUp, std::move(bytes));
}

void SmfTrack::Text(int tick, std::uint8_t type, std::string_view text) {
    Meta(tick, type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void SmfTrack::Controller(int tick, int channel, int controller, int value) {
    Add(tick, Order::SetUp, {Status(0xB0, channel), Data(controller), Data(value)});
}

void SmfTrack::Program(int tick, int channel, int program) {
    Add(tick, Order::SetUp, {Status(0xC0, channel), Data(program)});
}

void SmfTrack::Note(int startTick, int ticks, int channel, int key, int velocity) {
    if (ticks <= 0 || velocity < 1) {
        throw std::invalid_argument("a note needs a length and a velocity");
    }
    Add(startTick, Order::NoteOn, {Status(0x90, channel), Data(key), Data(velocity)});
    // The release is queued right away at its own tick; sorting in Chunk puts it in its place.
    Add(startTick + ticks, Order::NoteOff, {Status(0x80, channel), Data(key), 0x40});
}

void SmfTrack::Add(int tick, Order order, std::vector<std::uint8_t> bytes) {
    if (tick < 0) {
        throw std::invalid_argument("an event before the start");
    }
    events_.push_back({tick, order, std::move(bytes)});
}

std::vector<std::uint8_t> SmfTrack::Chunk(int endTick) const {
    // Sorts a copy, so the track stays as it was built. The sort must be stable, because set-up
    // events at one tick rely on their call order.
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // After sorting, the last event has the highest tick. A release exactly on endTick is allowed.
    if (!sorted.empty() && sorted.back().tick > endTick) {
        throw std::invalid_argument("an event after the end of the track");
    }
    std::vector<std::uint8_t> data;
    int previous = 0;
    for (const Event& event : sorted) {
        AppendVariableLength(data, static_cast<std::uint32_t>(event.tick - previous));
        data.insert(data.end(), event.bytes.begin(), event.bytes.end());
        previous = event.tick;
    }
    // The End of Track carries the remaining time: with the last event at 7600 and the end at 7680
    // it waits 80 ticks.
    AppendVariableLength(data, static_cast<std::uint32_t>(endTick - previous));
    data.insert(data.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    // The length counts the event data alone, without the eight bytes of tag and length.
    AppendU32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

std::vector<std::uint8_t> SmfFile(int ticksPerQuarter, const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's length: three 16-bit values follow, namely the format, the number of tracks and
    // the ticks per quarter.
    AppendU32(file, 6);
    AppendU16(file, 1);
    AppendU16(file, static_cast<std::uint32_t>(chunks.size()));
    AppendU16(file, static_cast<std::uint32_t>(ticksPerQuarter));
    for (const auto& chunk : chunks) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace tune
