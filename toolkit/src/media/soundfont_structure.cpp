/*
 * Walks the three lists after a font's RIFF header once, front to back, and stops with false at
 * the first thing that does not fit. The INFO and preset lists are read into memory and checked
 * there, while of the sample list only the first chunk's header is read and the rest skipped. In
 * the preset data nine tables are checked against one another: headers point to bags, bags to
 * generators and modulators, generators to instruments or samples. Later checks rely on earlier
 * ones, so the order of the conditions matters.
 */
#include "soundfont_structure.h"

#include "riff_chunks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace toolkit::media {

namespace {

constexpr std::uint32_t kListHeader = 12;
constexpr std::uint32_t kChunkHeader = 8;
// FluidR3's preset data is under 2 MB; this bounds what a damaged size can make us read.
constexpr std::uint32_t kMaxPresetDataBytes = 64u << 20;
// Ten texts of FluidSynth's largest size and a little more.
constexpr std::uint32_t kMaxInfoBytes = 1u << 20;
constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;

// The type points into the buffer handed to ReadListHeader, so it holds only until that buffer is
// read into again; dataSize leaves out the four bytes of the type.
struct ListHeader {
    std::string_view type;
    std::uint32_t dataSize;
};

std::optional<ListHeader> ReadListHeader(files::InputFile& file, std::array<char, kListHeader>& bytes) {
    if (!file.ReadExactly(bytes))
        return std::nullopt;
    const std::uint32_t size = LittleEndian(bytes, 4, 4);
    // A size under 4 could not cover the type, and size - 4 would wrap to nearly 4 GiB.
    if (std::string_view(bytes.data(), 4) != "LIST" || size < 4)
        return std::nullopt;
    return ListHeader{{bytes.data() + 8, 4}, size - 4};
}

bool InfoHolds(std::span<const char> data) {
    const auto chunks = SubChunks(data);
    if (!chunks)
        return false;
    constexpr std::array<std::string_view, 8> kTexts = {"isng", "INAM", "irom", "ICRD",
                                                        "IENG", "IPRD", "ICOP", "ISFT"};
    for (const auto& chunk : *chunks) {
        if (chunk.id == "ifil" || chunk.id == "iver") {
            if (chunk.data.size() != 4)
                return false;
            // Version 3 holds compressed samples, which Debian's FluidSynth reads.
            const std::uint32_t major = LittleEndian(chunk.data, 0, 2);
            if (chunk.id == "ifil" && major != 2 && major != 3)
                return false;
        } else if (chunk.id == "ICMT") {
            if (chunk.data.size() > 65536 || chunk.data.size() % 2 != 0)
                return false;
        } else if (std::find(kTexts.begin(), kTexts.end(), chunk.id) != kTexts.end()) {
            if (chunk.data.size() > 256 || chunk.data.size() % 2 != 0)
                return false;
        } else {
            // An id outside the known set makes the whole list fail rather than being passed over.
            return false;
        }
    }
    return true;
}

struct Table {
    std::span<const char> data;
    std::size_t recordSize;
    std::size_t Count() const { return data.size() / recordSize; }
    std::uint32_t Field(std::size_t record, std::size_t at) const {
        return LittleEndian(data, record * recordSize + at, 2);
    }
};

// A header table (presets, instruments) points into its bag table, each bag into its generators and
// modulators; the last record of a table only ends the one before. Indices rise, the bags are exactly
// the ones the headers span, and a generator or modulator table holds what its bags span, its own end
// record optional.
bool IndicesRise(const Table& table, std::size_t at) {
    // Equal neighbours pass, since a record may span nothing: 0, 2, 2, 5 rises, 0, 3, 2 does not.
    for (std::size_t i = 1; i < table.Count(); ++i)
        if (table.Field(i, at) < table.Field(i - 1, at))
            return false;
    return true;
}

std::size_t Spanned(const Table& table, std::size_t at) {
    // Needs at least one record and indices that rise, or the subtraction would wrap; LevelHolds
    // checks both first.
    return table.Field(table.Count() - 1, at) - table.Field(0, at);
}

bool LevelHolds(const Table& headers, std::size_t bagAt, const Table& bags, const Table& generators,
                const Table& modulators) {
    if (headers.Count() == 0 || bags.Count() == 0 || !IndicesRise(headers, bagAt) || !IndicesRise(bags, 0) ||
        !IndicesRise(bags, 2))
        return false;
    // The extra one is the end record: headers with bag indices 0, 2 and 5 span five bags, so the
    // bag table must have six.
    if (bags.Count() != Spanned(headers, bagAt) + 1)
        return false;
    const auto holds = [](const Table& table, std::size_t spanned) {
        return table.Count() == spanned || table.Count() == spanned + 1;
    };
    return holds(generators, Spanned(bags, 0)) && holds(modulators, Spanned(bags, 2));
}

bool ReferencesHold(const Table& generators, std::uint16_t kind, std::size_t targets) {
    for (std::size_t i = 0; i < generators.Count(); ++i)
        if (generators.Field(i, 0) == kind && generators.Field(i, 2) >= targets)
            return false;
    return true;
}

bool PresetDataHolds(std::span<const char> data) {
    const auto chunks = SubChunks(data);
    constexpr std::array<std::pair<std::string_view, std::size_t>, 9> kTables = {{{"phdr", 38},
                                                                                  {"pbag", 4},
                                                                                  {"pmod", 10},
                                                                                  {"pgen", 4},
                                                                                  {"inst", 22},
                                                                                  {"ibag", 4},
                                                                                  {"imod", 10},
                                                                                  {"igen", 4},
                                                                                  {"shdr", 46}}};
    if (!chunks || chunks->size() < kTables.size())
        return false;
    std::array<Table, kTables.size()> tables;
    for (std::size_t i = 0; i < kTables.size(); ++i) {
        const auto& [id, recordSize] = kTables[i];
        const auto& chunk = (*chunks)[i];
        // A table is known by its place, so the order must be that of kTables; a partial record at
        // the end fails too.
        if (chunk.id != id || chunk.data.size() % recordSize != 0)
            return false;
        tables[i] = {chunk.data, recordSize};
    }
    const auto& [presets, presetBags, presetModulators, presetGenerators, instruments, instrumentBags,
                 instrumentModulators, instrumentGenerators, samples] = tables;
    // The counts less one would wrap at zero, so they are reached only after samples and
    // instruments are known to have a record. LevelHolds takes generators before modulators, the
    // reverse of their order in the file.
    return samples.Count() > 0 && LevelHolds(presets, 24, presetBags, presetGenerators, presetModulators) &&
           LevelHolds(instruments, 20, instrumentBags, instrumentGenerators, instrumentModulators) &&
           ReferencesHold(presetGenerators, kInstrumentGenerator, instruments.Count() - 1) &&
           ReferencesHold(instrumentGenerators, kSampleGenerator, samples.Count() - 1);
}

} // namespace

bool SoundFontStructureHolds(files::InputFile& file, std::uint32_t riffSize) {
    std::array<char, kListHeader> header{};
    if (riffSize < 4)
        return false;
    // The form's four bytes are counted in riffSize but already read.
    std::uint64_t left = riffSize - 4;
    std::uint32_t sampleDataSize = 0;
    for (const std::string_view type : {"INFO", "sdta"}) {
        const auto list = ReadListHeader(file, header);
        // Summed in 64 bits, as a size near the 32-bit limit would wrap and slip under left. A
        // list of 100 data bytes takes 112 from left.
        if (!list || list->type != type || kListHeader + std::uint64_t{list->dataSize} > left)
            return false;
        left -= kListHeader + std::uint64_t{list->dataSize};
        if (type == "INFO") {
            if (list->dataSize > kMaxInfoBytes)
                return false;
            std::vector<char> info(list->dataSize);
            if (!file.ReadExactly(info) || !InfoHolds(info))
                return false;
        } else {
            sampleDataSize = list->dataSize;
            if (sampleDataSize > 0) {
                std::array<char, kChunkHeader> samples{};
                if (sampleDataSize < kChunkHeader || !file.ReadExactly(samples) ||
                    std::string_view(samples.data(), 4) != "smpl" ||
                    LittleEndian(samples, 4, 4) > sampleDataSize - kChunkHeader)
                    return false;
                // Skips to the end of the list, not just of the sample chunk, so that the next
                // header read is that of the preset list.
                if (!file.Skip(sampleDataSize - kChunkHeader))
                    return false;
            }
        }
    }
    const auto list = ReadListHeader(file, header);
    // The list has to fit into left but need not fill it, so bytes after the preset list are
    // tolerated.
    if (!list || list->type != "pdta" || kListHeader + std::uint64_t{list->dataSize} > left ||
        list->dataSize > kMaxPresetDataBytes)
        return false;
    std::vector<char> presetData(list->dataSize);
    return file.ReadExactly(presetData) && PresetDataHolds(presetData);
}

} // namespace toolkit::media
