#include "clean_copy_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fuzzer starts from these files; here each goes through the fuzzer's own check in every build.
std::vector<fs::path> Seeds() {
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(PLUFFEL_MIDI_SEED_CORPUS))
        seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

class MidiSeedCorpus : public testing::TestWithParam<fs::path> {};

TEST_P(MidiSeedCorpus, IsReadAndItsCleanCopyKeepsItsMeasures) {
    // A seed the reader refuses fails here with the reader's reason.
    const auto file = toolkit::media::ReadMidiFile(GetParam());
    EXPECT_EQ(midi_check::CleanCopyFault(file), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MidiSeedCorpus, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<fs::path>& seed) {
                             std::string name = seed.param.filename().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
                             return name;
                         });

} // namespace
