/*
 * Checks how sound fonts are found, validated, cut down to what a piece needs and used for
 * playing. Most tests read the system's font into memory, locate its chunks with ChunkData, and
 * then either damage a copy or pass its preset data through PresetDataSubset, put the result back
 * with WithPresetData and read the tables again. The last tests play the game's tune through the
 * player into a file and compare it with a direct FluidSynth rendering of the whole font. The
 * helpers count on an installed font whose preset data is the last list in the file.
 */
#include "media/audio_output.h"
#include "media/fluid_library.h"
#include "media/media_error.h"
#include "media/peak_limiter.h"
#include "media/sequencer_device.h"
#include "media/soundfont_file.h"
#include "media/soundfont_lookup.h"
#include "media/soundfont_subset.h"
#include "media/synthesizer_settings.h"
#include "media_fixtures.h"
#include "midi/midi_file.h"
#include "toolkit/media_player.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace media_fixtures;
using namespace std::chrono_literals;
using toolkit::media::MediaError;

// A file that cannot be opened gives an empty result rather than an error, because the stream
// iterator then equals the end iterator at once.
Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Bytes bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

// The lowest byte comes first: 01 02 00 00 reads as 1 + 2 * 256 = 513. The caller must make sure
// that four bytes are there.
std::uint32_t Little32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Where a chunk's data starts: the first chunk of that id at or after `from`, walking the tree.
std::size_t ChunkData(const Bytes& font, const std::string& id, std::size_t from = 12) {
    // The walk starts at 12, behind the RIFF id, the size and the form type. The result points at
    // the chunk's data, so callers find its size field 4 bytes before it and its id 8 bytes before
    // it.
    for (std::size_t at = from; at + 8 <= font.size();) {
        const std::string found(reinterpret_cast<const char*>(font.data() + at), 4);
        if (found == id)
            return at + 8;
        // A LIST is entered by stepping over its id, size and type, 12 bytes in all, so that the
        // chunks inside it are visited; another chunk is skipped whole, its 8 byte header and its
        // data.
        at += found == "LIST" ? 12 : 8 + Little32(font, at + 4);
    }
    throw std::runtime_error("no chunk " + id + " in the sound font");
}

// Stores the low byte first, the counterpart of Little16; the value has to lie between 0 and
// 0xFFFF.
void SetLittle16(Bytes& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::byte>(value & 0xFF);
    bytes[at + 1] = static_cast<std::byte>(value >> 8);
}

// The function gets the whole font and returns the bytes to write in its place; `saying` is a part
// of the message that the check must then give.
struct DamagedFont {
    std::string name;
    std::function<Bytes(const Bytes& font)> damage;
    std::string saying;
    friend std::ostream& operator<<(std::ostream& out, const DamagedFont& font) { return out << font.name; }
};

const DamagedFont kDamagedFonts[] = {
    {"Empty", [](const Bytes&) { return Bytes{}; }, "keine SoundFont-Datei"},
    {"Text", [](const Bytes&) { return Bytes(40, std::byte{'x'}); }, "keine SoundFont-Datei"},
    {"WaveFile",
     [](const Bytes& font) {
         // The cut leaves the file shorter than its header says, yet the expected message is that
         // it is no sound font: the form type has to be judged before the length.
         Bytes wave(font.begin(), font.begin() + 4096);
         const char form[] = "WAVE";
         // Replaces the form type at offset 8 and leaves out the array's closing zero.
         std::copy(form, form + 4, reinterpret_cast<char*>(wave.data() + 8));
         return wave;
     },
     "keine SoundFont-Datei"},
    {"CutShort", [](const Bytes& font) { return Bytes(font.begin(), font.begin() + font.size() / 2); },
     "unvollständig"},
    {"Overlong",
     [](const Bytes& font) {
         Bytes longer = font;
         // Appends 100 zero bytes while the size in the header stays as it was, so the file is
         // longer than it declares.
         longer.resize(font.size() + 100);
         return longer;
     },
     "unvollständig"},
    {"ZeroedAfterItsHeader",
     [](const Bytes& font) {
         // The file keeps its length and its first 12 bytes, so the size still agrees and the
         // damage has to be noticed in the chunks behind the header.
         Bytes zeroed(font.size());
         std::copy(font.begin(), font.begin() + 12, zeroed.begin());
         return zeroed;
     },
     "beschädigt"},
    {"PresetDataZeroed",
     [](const Bytes& font) {
         Bytes damaged = font;
         // Stepping back 8 bytes includes the id and size of the "phdr" chunk itself, so the chunk
         // can no longer be found, not just its records.
         const std::size_t presets = ChunkData(font, "phdr") - 8;
         std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(presets), damaged.end(), std::byte{0});
         return damaged;
     },
     "beschädigt"},
    {"PresetsPointingBackwards",
     [](const Bytes& font) {
         Bytes damaged = font;
         // A preset record takes 38 bytes and holds its first bag's index at offset 24. These
         // indices must not fall from one record to the next, and after 0xFFFF the following
         // record's index does.
         SetLittle16(damaged, ChunkData(font, "phdr") + 38 + 24, 0xFFFF); // the second preset's first bag
         return damaged;
     },
     "beschädigt"},
    {"AnInstrumentThatIsNotThere",
     [](const Bytes& font) {
         Bytes damaged = font;
         std::size_t generator = ChunkData(font, "pgen");
         // A generator record is 4 bytes, its kind in the low half and its amount in the high
         // half, so the remainder by 0x10000 leaves the kind.
         while (Little32(font, generator) % 0x10000 != 41) // the instrument generator
             generator += 4;
         // The amount, 2 bytes into the record, is the index of an instrument; 0xFFFF points past
         // the end of the table.
         SetLittle16(damaged, generator + 2, 0xFFFF);
         return damaged;
     },
     "beschädigt"},
    {"SamplesCountedShort",
     [](const Bytes& font) {
         Bytes damaged = font;
         // This is the position of the chunk's size field, not of its data.
         const std::size_t samples = ChunkData(font, "shdr") - 4;
         // Takes off exactly one 46 byte record, so the size is still a whole number of records
         // but no longer reaches the end of the preset data.
         const std::uint32_t size = Little32(font, samples) - 46;
         // The 32 bit size is written back in two halves, the low one first: 0x12345 becomes
         // 0x2345 here and 0x0001 in the next two bytes.
         SetLittle16(damaged, samples, static_cast<int>(size & 0xFFFF));
         SetLittle16(damaged, samples + 2, static_cast<int>(size >> 16));
         return damaged;
     },
     "beschädigt"},
};

class DamagedSoundFont : public testing::TestWithParam<DamagedFont> {};

// What can go wrong with the sound font goes wrong while the device opens, before the window is shown,
// as when there is none, not later on the thread that loads it, where every play would fail at once.
TEST_P(DamagedSoundFont, FailsWhileTheDeviceOpens) {
    TempFolder folder;
    WriteFile(folder / "kaputt.sf2", GetParam().damage(FileBytes(toolkit::media::FindSoundFont())));
    // The first candidate does not exist, so the search has to pass over it and settle on the
    // damaged file, whose path the message must name.
    const std::vector<std::filesystem::path> candidates = {folder / "fehlt.sf2", folder / "kaputt.sf2"};
    const auto font = toolkit::media::FindSoundFont(candidates);
    EXPECT_THROW(
        {
            try {
                toolkit::media::CheckSoundFontFile(font);
            } catch (const MediaError& error) {
                EXPECT_NE(std::string(error.what()).find(GetParam().saying), std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find(font.string()), std::string::npos) << error.what();
                // Thrown again so that the EXPECT_THROW around it sees the error; the catch is
                // there just to look at the message.
                throw;
            }
        },
        MediaError);
    // The piece is a good one, so an error from the device's constructor comes from the font.
    const auto piece = folder / "stueck.mid";
    WriteFile(piece, Melody(4, 50));
    EXPECT_THROW(toolkit::media::SequencerDevice(toolkit::media::ReadMidiFile(piece), font,
                                                 [](toolkit::media::Completion) {}),
                 MediaError);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DamagedSoundFont, testing::ValuesIn(kDamagedFonts),
                         [](const auto& font) { return font.param.name; });

std::uint16_t Little16(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::to_integer<int>(bytes[at]) | std::to_integer<int>(bytes[at + 1])
                                                                            << 8);
}

// The counts leave out the closing record that ends each table of a sound font.
struct PresetTable {
    std::set<std::pair<int, int>> presets;
    std::size_t instruments = 0;
    std::size_t samples = 0;
};

// The presets (bank, program) and the number of instruments of a font's preset data.
PresetTable PresetsOf(const Bytes& font) {
    PresetTable table;
    const std::size_t headers = ChunkData(font, "phdr");
    // The size field stands 4 bytes before the data. Records are 38 bytes and the last one merely
    // closes the table: a size of 152 means 4 records and so 3 presets.
    const std::size_t records = Little32(font, headers - 4) / 38 - 1;
    // A record stores the program at offset 20 and the bank at 22; the pair turns them round to
    // put the bank first.
    for (std::size_t i = 0; i < records; ++i)
        table.presets.insert({Little16(font, headers + i * 38 + 22), Little16(font, headers + i * 38 + 20)});
    table.instruments = Little32(font, ChunkData(font, "inst") - 4) / 22 - 1;
    table.samples = Little32(font, ChunkData(font, "shdr") - 4) / 46 - 1;
    return table;
}

// The font with its preset data replaced, as the view shows it to FluidSynth.
Bytes WithPresetData(const Bytes& font, const std::vector<char>& presetData) {
    // Goes back over the 8 byte header of "phdr" and the 12 bytes of the LIST around it, which
    // requires "phdr" to be the first chunk of that list.
    const std::size_t list = ChunkData(font, "phdr") - 8 - 12;
    Bytes cut(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(list));
    // The four zeros hold the place of the list's size, which is filled in once the data has been
    // appended.
    Append(cut, {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'p', 'd', 't', 'a'});
    for (const char byte : presetData)
        cut.push_back(static_cast<std::byte>(byte));
    const auto setSize = [&](std::size_t at, std::size_t size) {
        for (std::size_t i = 0; i < 4; ++i)
            cut[at + i] = static_cast<std::byte>((size >> (8 * i)) & 0xFF);
    };
    // A chunk's size leaves out its own id and size field but counts the list type: 1000 bytes of
    // preset data make a list size of 1004. The RIFF size at offset 4 has to follow, or the length
    // check would refuse the file.
    setSize(list + 4, cut.size() - list - 8);
    setSize(4, cut.size() - 8);
    return cut;
}

// The data of the font's "pdta" list, its last.
std::vector<char> PresetDataOf(const Bytes& font) {
    // Starts at the header of "phdr", behind the list's own 12 bytes, which WithPresetData writes
    // anew.
    const std::size_t presetData = ChunkData(font, "phdr") - 8;
    std::vector<char> data(font.size() - presetData);
    std::transform(font.begin() + static_cast<std::ptrdiff_t>(presetData), font.end(), data.begin(),
                   [](std::byte b) { return static_cast<char>(b); });
    return data;
}

// The piece's presets and no others, with the instruments and samples they use and no others, in preset
// data that holds together as a whole font's does.
TEST(SoundFontSubset, HoldsThePiecesPresetsAndTheirInstrumentsOnly) {
    TempFolder folder;
    const Bytes font = FileBytes(toolkit::media::FindSoundFont());
    const PresetTable whole = PresetsOf(font);
    // The font is expected to lack {5, 5}. It must drop out without {0, 5} taking its place: for a
    // melodic bank the caller has to ask for the fallback itself, as PiecePresets does.
    const std::set<std::pair<int, int>> wanted = {{0, 0}, {0, 19}, {128, 0}, {5, 5}};
    const std::vector<char> data = PresetDataOf(font);
    const auto subset = toolkit::media::PresetDataSubset(data, wanted);
    ASSERT_TRUE(subset.has_value());
    const Bytes cut = WithPresetData(font, *subset);
    WriteFile(folder / "teil.sf2", cut);
    EXPECT_NO_THROW(toolkit::media::CheckSoundFontFile(folder / "teil.sf2"));

    std::set<std::pair<int, int>> expected;
    for (const auto& preset : wanted)
        if (whole.presets.contains(preset))
            expected.insert(preset);
    // Without this check a font lacking more of the wanted presets would leave the comparisons
    // below with little to prove.
    ASSERT_EQ(expected.size(), 3u) << "the font lacks a preset the test takes for granted";
    const PresetTable shown = PresetsOf(cut);
    EXPECT_EQ(shown.presets, expected);
    EXPECT_GE(shown.instruments, expected.size());
    // The limit of a quarter is generous; it is there to catch a subset that still drags most of
    // the font along.
    EXPECT_LT(shown.instruments, whole.instruments / 4);
    EXPECT_GE(shown.samples, shown.instruments);
    EXPECT_LT(shown.samples, whole.samples / 4);
    EXPECT_LT(subset->size(), data.size() / 4);
    // The view goes by the font's own path when it shows the font uncut, so a different name tells
    // that a subset is in use.
    EXPECT_NE(
        toolkit::media::SoundFontView(toolkit::media::FindSoundFont(), toolkit::media::WithEveryKey(wanted))
            .Name(),
        toolkit::media::FindSoundFont().string())
        << "FluidSynth is shown the whole font";
}

// `shown` is compared as a whole, so a preset too many fails the row just as a missing one does.
struct FallbackCase {
    std::string name;
    std::set<std::pair<int, int>> wanted;
    std::set<std::pair<int, int>> shown;
    friend std::ostream& operator<<(std::ostream& out, const FallbackCase& row) { return out << row.name; }
};

// TimGM6mb holds every program of bank 0 and drum sets 0, 8, 16, 24, 25, 32, 40 and 48.
const FallbackCase kFallbackCases[] = {
    {"ADrumSetThatIsThere", {{128, 8}}, {{128, 8}}},
    {"ADrumSetThatIsNot", {{128, 9}}, {{128, 0}}},
    {"AProgramThatIsThere", {{0, 21}}, {{0, 21}}},
    {"ABankThatIsNotWithItsFallback", {{3, 21}, {0, 21}}, {{0, 21}}},
};

class SoundFontSubsetFallback : public testing::TestWithParam<FallbackCase> {};

// What FluidSynth substitutes for a preset the font lacks is shown with the font's others.
TEST_P(SoundFontSubsetFallback, ShowsThePresetFluidSynthTakesInstead) {
    const Bytes font = FileBytes(toolkit::media::FindSoundFont());
    const auto subset = toolkit::media::PresetDataSubset(PresetDataOf(font), GetParam().wanted);
    ASSERT_TRUE(subset.has_value());
    // For drums the subset itself puts set 0 in place of a missing one: {128, 9} comes back as
    // {128, 0}.
    EXPECT_EQ(PresetsOf(WithPresetData(font, *subset)).presets, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Presets, SoundFontSubsetFallback, testing::ValuesIn(kFallbackCases),
                         [](const auto& row) { return row.param.name; });

// The key ranges of a font's instrument zones that sound a sample (0 to 127 where a zone sets none).
std::vector<std::pair<int, int>> SampleZoneKeys(const Bytes& font) {
    const std::size_t bags = ChunkData(font, "ibag");
    const std::size_t generators = ChunkData(font, "igen");
    const std::size_t bagCount = Little32(font, bags - 4) / 4;
    std::vector<std::pair<int, int>> zones;
    // The last bag sounds nothing itself; its generator index marks where the zone before it ends,
    // so the loop stops one short of it.
    for (std::size_t bag = 0; bag + 1 < bagCount; ++bag) {
        // Set afresh for each zone, so that a range does not carry over to a zone that sets none.
        std::pair<int, int> keys{0, 127};
        bool sounds = false;
        // A zone owns the generators from its own index up to the next bag's: the indices 10 and
        // 14 give it the generators 10 to 13.
        for (std::size_t g = Little16(font, bags + bag * 4); g < Little16(font, bags + bag * 4 + 4); ++g) {
            const std::uint16_t kind = Little16(font, generators + g * 4);
            // A key range packs its two limits into the amount, the lowest key in the first byte
            // and the highest in the second.
            if (kind == 43)
                keys = {std::to_integer<int>(font[generators + g * 4 + 2]),
                        std::to_integer<int>(font[generators + g * 4 + 3])};
            sounds = sounds || kind == 53;
        }
        // A zone without a sample, such as one that holds settings shared by an instrument's other
        // zones, is left out.
        if (sounds)
            zones.push_back(keys);
    }
    return zones;
}

struct KeyCase {
    std::string name;
    std::pair<int, int> preset;
    int key;
    friend std::ostream& operator<<(std::ostream& out, const KeyCase& row) { return out << row.name; }
};

const KeyCase kKeyCases[] = {
    {"ABassDrum", {128, 0}, 36},
    {"AMiddleCOnTheHorn", {0, 60}, 60},
    {"TheLowestKeyOfThePiano", {0, 0}, 21},
};

class SoundFontSubsetKeys : public testing::TestWithParam<KeyCase> {};

// Of a preset only the zones of the keys the piece plays are shown: their samples are all FluidSynth
// loads when the preset is selected.
TEST_P(SoundFontSubsetKeys, ShowsOnlyTheZonesOfTheKeysPlayed) {
    const Bytes font = FileBytes(toolkit::media::FindSoundFont());
    toolkit::media::PresetKeys keys;
    // Indexing creates the entry with no keys set, so this one key is all that is asked for.
    keys[GetParam().preset].set(static_cast<std::size_t>(GetParam().key));
    // Given a plain set, the function keeps the presets with all their keys, which is the
    // yardstick for the cut made by key.
    const auto all = toolkit::media::PresetDataSubset(PresetDataOf(font), std::set{GetParam().preset});
    const auto played = toolkit::media::PresetDataSubset(PresetDataOf(font), keys);
    ASSERT_TRUE(all.has_value());
    ASSERT_TRUE(played.has_value());
    TempFolder folder;
    WriteFile(folder / "teil.sf2", WithPresetData(font, *played));
    EXPECT_NO_THROW(toolkit::media::CheckSoundFontFile(folder / "teil.sf2"));

    const auto allZones = SampleZoneKeys(WithPresetData(font, *all));
    const auto playedZones = SampleZoneKeys(WithPresetData(font, *played));
    // With no zones at all the loop below would check nothing and pass.
    ASSERT_FALSE(playedZones.empty());
    EXPECT_LT(playedZones.size(), allZones.size());
    for (const auto& [low, high] : playedZones) {
        EXPECT_LE(low, GetParam().key);
        EXPECT_GE(high, GetParam().key);
    }
    // Every zone of the key is still there.
    const auto reaches = [&](const std::pair<int, int>& zone) {
        return zone.first <= GetParam().key && GetParam().key <= zone.second;
    };
    // The loop has shown that each zone kept reaches the key, so equal counts mean that none was
    // lost. With key 36 and the zones 0-40, 30-50 and 41-80, two must remain.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(playedZones.size()), std::ranges::count_if(allZones, reaches));
}

INSTANTIATE_TEST_SUITE_P(Presets, SoundFontSubsetKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& row) { return row.param.name; });

TEST(SoundFontSubset, RefusesPresetDataThatDoesNotHoldTogether) {
    // Zeros contain no chunk ids, so the tables cannot be found; the answer has to be an empty
    // optional, not an exception.
    const std::vector<char> zeroed(4096, 0);
    EXPECT_FALSE(toolkit::media::PresetDataSubset(zeroed, {{0, 0}}).has_value());
}

TEST(SoundFontLoading, TheSystemsFontIsWhole) {
    EXPECT_NO_THROW(toolkit::media::CheckSoundFontFile(toolkit::media::FindSoundFont()));
}

TEST(SoundFontLoading, AMissingFileAFolderAndADeviceAreNoSoundFont) {
    TempFolder folder;
    // /dev/zero can be opened and read without end, so it has to be turned away before anything
    // tries to read it whole.
    for (const auto& path : {folder / "fehlt.sf2", folder.Path(), std::filesystem::path("/dev/zero")}) {
        try {
            toolkit::media::CheckSoundFontFile(path);
            // Reached when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error for " << path;
        } catch (const MediaError& error) {
            EXPECT_EQ(std::string(error.what()), "Die Datei ist keine SoundFont-Datei: " + path.string());
        }
    }
}

// The game's tune played to its end through the player on SDL's disk driver, as fast as it renders.
struct PlayedTune {
    bool ended = false;
    toolkit::TMPNotifyValues notifyValue{};
    // Counts what happens after Play has returned; opening the font before that is allowed.
    int fontOpensWhilePlaying = 0;
    std::vector<float> pcm;
};

PlayedTune PlayTheGamesTune() {
    TempFolder folder;
    const auto capture = folder / "ton.raw";
    PlayedTune played;
    {
        // SDL reads these variables when it opens its audio device, so they are set before the
        // player exists. The block destroys the player before they go out of scope.
        const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        const ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());
        const ScopedEnv pace("SDL_DISKAUDIODELAY", "0");
        toolkit::TMediaPlayer player(nullptr);
        player.OnNotify = [&](toolkit::TComponent*) { played.ended = true; };
        player.SetFileName(PLUFFEL_MUSIC_FILE);
        player.Open();
        player.Play();
        // Taken after Play returns, so that loading the samples up to then is not counted as
        // reading while playing.
        const int opensBeforePlaying = toolkit::media::SoundFontFileOpens();
        // The wait gives up after 120 seconds and returns false, which the tests check before they
        // use the rest.
        played.ended = PumpUntil([&] { return played.ended; }, 120s);
        played.notifyValue = player.NotifyValue();
        played.fontOpensWhilePlaying = toolkit::media::SoundFontFileOpens() - opensBeforePlaying;
        player.Close();
    }
    // Read after the player is closed and destroyed, so nothing is still writing the capture, and
    // before the temporary folder goes at the end of the function.
    played.pcm = ReadPcm(capture);
    return played;
}

// The samples of the presets the piece selects are loaded before its first play returns: the audio
// thread never reads the sound font, however the piece changes programs and banks.
TEST(SoundFontLoading, TheGamesTuneSoundsWithoutReadingTheFontWhilePlaying) {
    const PlayedTune tune = PlayTheGamesTune();
    ASSERT_TRUE(tune.ended);
    EXPECT_EQ(tune.notifyValue, toolkit::TMPNotifyValues::nvSuccessful);
    EXPECT_EQ(tune.fontOpensWhilePlaying, 0);
    // Without sound the font would not be opened either, so the tune also has to be audible.
    EXPECT_GT(Peak(tune.pcm, 0, tune.pcm.size() / kChannels), kAudible);
}

// The tune as the game plays it (FluidSynth shown only the presets it selects, its voices sized to it)
// sounds sample for sample as the whole font plays it with FluidSynth's default polyphony.
TEST(SoundFontLoading, TheGamesTuneSoundsAsWithTheWholeFontAndEveryVoice) {
    const PlayedTune asPlayed = PlayTheGamesTune();
    ASSERT_TRUE(asPlayed.ended);
    const auto& played = asPlayed.pcm;

    using toolkit::media::AudioOutput;
    using toolkit::media::Fluid;
    // The functions reached through Fluid() come from the library loaded here, so this has to
    // precede the first of them.
    ASSERT_NE(toolkit::media::LoadFluidSynth(), nullptr);
    const auto tune = toolkit::media::ReadMidiFile(std::filesystem::path(PLUFFEL_MUSIC_FILE));
    fluid_settings_t* settings = Fluid().new_fluid_settings();
    // The same settings as in the player apart from the number of voices, here FluidSynth's
    // default of 256.
    toolkit::media::ApplySynthesizerSettings(settings, 256);
    fluid_synth_t* synth = Fluid().new_fluid_synth(settings);
    ASSERT_NE(Fluid().fluid_synth_sfload(synth, toolkit::media::FindSoundFont().c_str(), 1), FLUID_FAILED);
    fluid_player_t* fluidPlayer = Fluid().new_fluid_player(synth);
    Fluid().fluid_player_add_mem(fluidPlayer, tune.smf.data(), tune.smf.size());
    Fluid().fluid_player_play(fluidPlayer);
    // One limiter serves all blocks, because what it does to a block may depend on those before
    // it.
    toolkit::media::PeakLimiter limiter(toolkit::media::kPeakCeiling);
    std::vector<float> whole(played.size());
    // Counted in samples, frames times channels, as the buffers are interleaved.
    constexpr std::size_t kBlock = std::size_t{AudioOutput::kBlockFrames} * AudioOutput::kChannels;
    for (std::size_t at = 0; at + kBlock <= whole.size(); at += kBlock) {
        // Both channels go into the same buffer, the left from offset 0 and the right from offset
        // 1, each advancing by the number of channels.
        Fluid().fluid_synth_write_float(synth, AudioOutput::kBlockFrames, whole.data() + at, 0,
                                        AudioOutput::kChannels, whole.data() + at, 1, AudioOutput::kChannels);
        limiter.Apply({whole.data() + at, kBlock});
    }
    // Deleted in the reverse order of their making, as the player uses the synthesizer and the
    // synthesizer its settings.
    Fluid().delete_fluid_player(fluidPlayer);
    Fluid().delete_fluid_synth(synth);
    Fluid().delete_fluid_settings(settings);

    // The comparison ends with the last tick of the piece: a length of 2000 ms gives two seconds
    // of frames, and what rings on after that is not compared.
    const auto pieceFrames =
        static_cast<std::size_t>(tune.tempo.TickToMs(tune.lengthTicks) / 1000 * AudioOutput::kSampleRate);
    // SDL's device thread writes blocks of silence while the device it has opened is still paused.
    const auto firstSound = [](const std::vector<float>& pcm) {
        // Gives the index of the first sample that is not zero, or the length when all are zero.
        return std::ranges::find_if(pcm, [](float sample) { return sample != 0.0f; }) - pcm.begin();
    };
    const auto lead = firstSound(played) - firstSound(whole);
    // Must hold before the cast to an unsigned type below, where a negative lead would become a
    // huge offset.
    ASSERT_GE(lead, 0);
    // The silence ahead of the tune consists of whole blocks; another lead would mean that the
    // music itself begins differently.
    EXPECT_EQ(static_cast<std::size_t>(lead) % kBlock, 0u);
    const auto start = static_cast<std::size_t>(lead);
    // Keeps the loop within both buffers, since `whole` was made as long as `played`.
    ASSERT_GE(played.size(), start + pieceFrames * kChannels);
    std::size_t differing = 0;
    // Counts the differences instead of checking each sample, so a mismatch gives one message. The
    // samples must be exactly equal, with no tolerance.
    for (std::size_t i = 0; i < pieceFrames * kChannels; ++i)
        differing += played[start + i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "of " << pieceFrames << " frames";
    // Two silent recordings would also agree, so the reference has to be audible.
    EXPECT_GT(Peak(whole, 0, pieceFrames), kAudible);
}

} // namespace
