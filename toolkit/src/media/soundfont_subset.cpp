/*
 * Cuts a font's preset data down to the presets a piece selects and the zones its keys reach, and
 * renumbers what is left so that it holds together on its own. Keys flow down the levels: each
 * wanted preset passes its played keys through the key ranges of its zones to the instruments, and
 * those use theirs to choose the samples. Only when the kept instruments and samples are known do
 * they get new numbers, after which Level::Write copies both levels and patches the indices. Input
 * that does not hold together gives nullopt rather than a partial result.
 */
#include "soundfont_subset.h"

#include "riff_chunks.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string_view>

namespace toolkit::media {

namespace {

constexpr int kDrumBank = 128;
constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kKeyRangeGenerator = 43;
constexpr std::uint16_t kSampleGenerator = 53;
// Record sizes are in bytes; the names ending in At are offsets of a two-byte field within a
// record.
constexpr std::size_t kPresetRecord = 38;
constexpr std::size_t kPresetBagAt = 24;
constexpr std::size_t kInstrumentRecord = 22;
constexpr std::size_t kInstrumentBagAt = 20;
constexpr std::size_t kBagRecord = 4;
constexpr std::size_t kModulatorRecord = 10;
constexpr std::size_t kGeneratorRecord = 4;
constexpr std::size_t kSampleRecord = 46;
constexpr std::size_t kSampleLinkAt = 42;

struct Table {
    std::span<const char> data;
    std::size_t recordSize;
    std::size_t Count() const { return data.size() / recordSize; }
    std::span<const char> Record(std::size_t index) const {
        return data.subspan(index * recordSize, recordSize);
    }
    std::uint32_t Field(std::size_t index, std::size_t at) const {
        return LittleEndian(Record(index), at, 2);
    }
};

void Append(std::vector<char>& out, std::span<const char> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Low byte first: 300 is written as 2C 01. The field is 16 bits wide, and higher bits are dropped.
void SetField(std::vector<char>& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// One level of the preset data: headers (presets or instruments) with their bags, each bag's
// generators and modulators. Writes the kept headers' records renumbered, each with a terminal record.
struct Level {
    Table headers, bags, modulators, generators;
    std::size_t bagAt;

    // The bags of header `index`, checked to lie in the table.
    std::optional<std::pair<std::size_t, std::size_t>> BagsOf(std::size_t index) const {
        const std::size_t first = headers.Field(index, bagAt);
        // Reads the following header, so index must not be that of the terminal one.
        const std::size_t end = headers.Field(index + 1, bagAt);
        // The bag at end must exist too, because it closes the last zone: for first 4 and end 7
        // the zones are 4, 5 and 6, and record 7 says where the generators of 6 stop.
        if (first > end || end >= bags.Count())
            return std::nullopt;
        return std::pair{first, end};
    }

    // Reads the bag after this one, which BagsOf has made sure exists for each bag of its range.
    bool RangesHold(std::size_t bag) const {
        return bags.Field(bag, 0) <= bags.Field(bag + 1, 0) && bags.Field(bag + 1, 0) <= generators.Count() &&
               bags.Field(bag, 2) <= bags.Field(bag + 1, 2) && bags.Field(bag + 1, 2) <= modulators.Count();
    }

    // The amount of the bag's generator `kind`; a bag has been checked with RangesHold.
    std::optional<std::size_t> Amount(std::size_t bag, std::uint16_t kind) const {
        for (std::size_t g = bags.Field(bag, 0); g < bags.Field(bag + 1, 0); ++g)
            if (generators.Field(g, 0) == kind)
                return generators.Field(g, 2);
        return std::nullopt;
    }

    // A zone without a range of its own counts for all 128 keys. In the amount the low byte is the
    // lowest key and the high byte the highest: 0x4024 is 36 to 64. Low above high gives an empty
    // set, and the size bound keeps set from throwing for a high byte over 127.
    std::bitset<128> KeysOf(std::size_t bag) const {
        const auto range = Amount(bag, kKeyRangeGenerator);
        if (!range)
            return std::bitset<128>().set();
        std::bitset<128> keys;
        for (std::size_t key = *range & 0xFF; key <= (*range >> 8) && key < keys.size(); ++key)
            keys.set(key);
        return keys;
    }

    // A zone without the generator naming what it sounds (a global zone) always stays; a zone that sounds
    // stays where one of `keys` reaches it.
    bool Sounds(std::size_t bag, std::uint16_t target, const std::bitset<128>& keys) const {
        return !Amount(bag, target) || (KeysOf(bag) & keys).any();
    }

    // Of header i's zones those `keys[i]` can sound are written, the amount of their generator `target`
    // (the instrument or sample they sound) mapped through `renumber`.
    bool Write(const std::vector<std::size_t>& kept, const std::map<std::size_t, std::bitset<128>>& keys,
               std::uint16_t target, const std::map<std::size_t, std::size_t>& renumber,
               std::array<std::vector<char>, 4>& out) const {
        auto& [headerOut, bagOut, modulatorOut, generatorOut] = out;
        for (const std::size_t index : kept) {
            const auto range = BagsOf(index);
            if (!range)
                return false;
            Append(headerOut, headers.Record(index));
            // Set before the header's bags are appended, so the number of bags written so far is
            // the index of its first: after three bags it is 3.
            SetField(headerOut, headerOut.size() - headers.recordSize + bagAt, bagOut.size() / kBagRecord);
            for (std::size_t bag = range->first; bag < range->second; ++bag) {
                // Has to come before Sounds, which reads the generators by these indices.
                if (!RangesHold(bag))
                    return false;
                if (!Sounds(bag, target, keys.at(index)))
                    continue;
                Append(bagOut, bags.Record(bag));
                // Indices are counted anew from the output, so a zone left out leaves no gap.
                SetField(bagOut, bagOut.size() - kBagRecord, generatorOut.size() / kGeneratorRecord);
                SetField(bagOut, bagOut.size() - kBagRecord + 2, modulatorOut.size() / kModulatorRecord);
                for (std::size_t m = bags.Field(bag, 2); m < bags.Field(bag + 1, 2); ++m)
                    Append(modulatorOut, modulators.Record(m));
                for (std::size_t g = bags.Field(bag, 0); g < bags.Field(bag + 1, 0); ++g) {
                    Append(generatorOut, generators.Record(g));
                    if (generators.Field(g, 0) != target)
                        continue;
                    const auto renumbered = renumber.find(generators.Field(g, 2));
                    // A zone may have a second generator of this kind, which Amount does not see;
                    // if it names something not kept, there is no number for it and the whole cut
                    // is given up.
                    if (renumbered == renumber.end())
                        return false;
                    SetField(generatorOut, generatorOut.size() - kGeneratorRecord + 2, renumbered->second);
                }
            }
        }
        // The terminal header closes the last kept one, so its bag index is the total of bags
        // written; the bag appended next closes the last zone in the same way.
        Append(headerOut, headers.Record(headers.Count() - 1));
        SetField(headerOut, headerOut.size() - headers.recordSize + bagAt, bagOut.size() / kBagRecord);
        bagOut.insert(bagOut.end(), kBagRecord, 0);
        SetField(bagOut, bagOut.size() - kBagRecord, generatorOut.size() / kGeneratorRecord);
        SetField(bagOut, bagOut.size() - kBagRecord + 2, modulatorOut.size() / kModulatorRecord);
        modulatorOut.insert(modulatorOut.end(), kModulatorRecord, 0);
        generatorOut.insert(generatorOut.end(), kGeneratorRecord, 0);
        return true;
    }
};

// FluidSynth gives a channel whose preset the font lacks the drum set 0, or on a melodic channel bank
// 0's program and then bank 0's program 0: those sound the keys of the preset they stand in for.
PresetKeys WithLastFallbacks(const PresetKeys& presets, const std::set<std::pair<int, int>>& present) {
    auto wanted = presets;
    for (const auto& [preset, keys] : presets) {
        const auto& [bank, program] = preset;
        if (present.contains(preset))
            continue;
        // Keys are merged into an entry that may be there already. A missing drum preset 16 played
        // at key 36 adds 36 to drum preset 0; if the font lacks that too, the entry matches no
        // header and does nothing.
        if (bank == kDrumBank)
            wanted[{kDrumBank, 0}] |= keys;
        else if (!present.contains({0, program}))
            wanted[{0, 0}] |= keys;
    }
    return wanted;
}

void AppendChunk(std::vector<char>& out, std::string_view id, const std::vector<char>& data) {
    out.insert(out.end(), id.begin(), id.end());
    // The size goes out low byte first. No pad byte is needed, as each record size here is even.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
    Append(out, data);
}

} // namespace

// Works on the list's data without its twelve-byte header and returns data of the same form;
// MakeView puts the header back. On nullopt it makes no view, and the whole font is shown.
std::optional<std::vector<char>> PresetDataSubset(std::span<const char> presetData,
                                                  const PresetKeys& presets) {
    constexpr std::array<std::pair<std::string_view, std::size_t>, 9> kTables = {{{"phdr", kPresetRecord},
                                                                                  {"pbag", kBagRecord},
                                                                                  {"pmod", kModulatorRecord},
                                                                                  {"pgen", kGeneratorRecord},
                                                                                  {"inst", kInstrumentRecord},
                                                                                  {"ibag", kBagRecord},
                                                                                  {"imod", kModulatorRecord},
                                                                                  {"igen", kGeneratorRecord},
                                                                                  {"shdr", kSampleRecord}}};
    const auto chunks = SubChunks(presetData);
    if (!chunks || chunks->size() < kTables.size())
        return std::nullopt;
    std::array<Table, kTables.size()> tables;
    for (std::size_t i = 0; i < kTables.size(); ++i) {
        const auto& chunk = (*chunks)[i];
        if (chunk.id != kTables[i].first || chunk.data.size() % kTables[i].second != 0)
            return std::nullopt;
        tables[i] = {chunk.data, kTables[i].second};
    }
    const Level presetLevel{tables[0], tables[1], tables[2], tables[3], kPresetBagAt};
    const Level instrumentLevel{tables[4], tables[5], tables[6], tables[7], kInstrumentBagAt};
    if (presetLevel.headers.Count() < 1 || presetLevel.bags.Count() < 1 ||
        instrumentLevel.headers.Count() < 1 || instrumentLevel.bags.Count() < 1)
        return std::nullopt;

    const auto bankAndProgram = [&](std::size_t preset) {
        return std::pair{static_cast<int>(presetLevel.headers.Field(preset, 22)),
                         static_cast<int>(presetLevel.headers.Field(preset, 20))};
    };
    std::set<std::pair<int, int>> present;
    for (std::size_t preset = 0; preset + 1 < presetLevel.headers.Count(); ++preset)
        present.insert(bankAndProgram(preset));
    const auto wanted = WithLastFallbacks(presets, present);
    std::vector<std::size_t> keptPresets;
    std::map<std::size_t, std::bitset<128>> presetKeys;
    std::map<std::size_t, std::bitset<128>> instrumentKeys;
    for (std::size_t preset = 0; preset + 1 < presetLevel.headers.Count(); ++preset) {
        if (!wanted.contains(bankAndProgram(preset)))
            continue;
        const auto range = presetLevel.BagsOf(preset);
        if (!range)
            return std::nullopt;
        keptPresets.push_back(preset);
        const auto& played = wanted.at(bankAndProgram(preset));
        presetKeys[preset] = played;
        for (std::size_t bag = range->first; bag < range->second; ++bag) {
            if (!presetLevel.RangesHold(bag))
                return std::nullopt;
            const auto instrument = presetLevel.Amount(bag, kInstrumentGenerator);
            // An instrument gathers the keys of all the zones that name it: with 60 and 72 played,
            // a zone up to 64 gives it 60 and one from 65 gives it 72. A global zone names no
            // instrument and adds nothing.
            if (instrument && presetLevel.Sounds(bag, kInstrumentGenerator, played))
                instrumentKeys[*instrument] |= played & presetLevel.KeysOf(bag);
        }
    }
    std::map<std::size_t, std::size_t> instrumentNumbers;
    std::vector<std::size_t> keptInstruments;
    // The map runs in rising order, so instruments 3 and 7 become 0 and 1. The terminal record is
    // no instrument, hence the + 1 in the check.
    for (const auto& [instrument, played] : instrumentKeys) {
        if (instrument + 1 >= instrumentLevel.headers.Count())
            return std::nullopt;
        instrumentNumbers[instrument] = keptInstruments.size();
        keptInstruments.push_back(instrument);
    }

    const Table samples{tables[8].data, kSampleRecord};
    if (samples.Count() < 1)
        return std::nullopt;
    std::map<std::size_t, std::size_t> sampleNumbers;
    for (const auto& [instrument, played] : instrumentKeys) {
        const auto range = instrumentLevel.BagsOf(instrument);
        if (!range)
            return std::nullopt;
        for (std::size_t bag = range->first; bag < range->second; ++bag) {
            if (!instrumentLevel.RangesHold(bag))
                return std::nullopt;
            const auto sample = instrumentLevel.Amount(bag, kSampleGenerator);
            if (!sample || !instrumentLevel.Sounds(bag, kSampleGenerator, played))
                continue;
            if (*sample + 1 >= samples.Count())
                return std::nullopt;
            // The 0 is a placeholder: zones name samples in any order, and only the finished map
            // gives their rising order. Samples found as 9 and then 4 end up as 1 and 0.
            sampleNumbers.emplace(*sample, 0);
        }
    }
    std::size_t nextSample = 0;
    for (auto& [sample, number] : sampleNumbers)
        number = nextSample++;

    std::array<std::vector<char>, 4> presetOut, instrumentOut;
    // Presets are written with the instruments' new numbers and instruments with the samples', so
    // both maps have to be complete by now.
    if (!presetLevel.Write(keptPresets, presetKeys, kInstrumentGenerator, instrumentNumbers, presetOut) ||
        !instrumentLevel.Write(keptInstruments, instrumentKeys, kSampleGenerator, sampleNumbers,
                               instrumentOut))
        return std::nullopt;
    // FluidSynth builds a sample of every header, selected or not. It reads no sample links; a link
    // to a sample not shown points at the first.
    std::vector<char> sampleOut;
    for (const auto& [sample, number] : sampleNumbers) {
        Append(sampleOut, samples.Record(sample));
        // The link is still an index into the font's own table, so it is looked up as an old
        // number.
        const auto link = sampleNumbers.find(samples.Field(sample, kSampleLinkAt));
        SetField(sampleOut, sampleOut.size() - kSampleRecord + kSampleLinkAt,
                 link != sampleNumbers.end() ? link->second : 0);
    }
    Append(sampleOut, samples.Record(samples.Count() - 1));
    std::vector<char> subset;
    // The tables go out in the order of kTables, the same order this function demands of its
    // input.
    for (std::size_t i = 0; i < 4; ++i)
        AppendChunk(subset, kTables[i].first, presetOut[i]);
    for (std::size_t i = 0; i < 4; ++i)
        AppendChunk(subset, kTables[4 + i].first, instrumentOut[i]);
    AppendChunk(subset, "shdr", sampleOut);
    return subset;
}

std::optional<std::vector<char>> PresetDataSubset(std::span<const char> presetData,
                                                  const std::set<std::pair<int, int>>& presets) {
    return PresetDataSubset(presetData, WithEveryKey(presets));
}

} // namespace toolkit::media
