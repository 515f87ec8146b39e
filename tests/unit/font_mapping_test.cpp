/*
 * Resolves font faces and checks the outcome by measuring one probe text: the width serves as a
 * fingerprint of the face that was taken. The FontMappingTest cases change where fonts come from,
 * through the environment or a configuration text, and compare widths before and after. They act
 * on the shared Fonts() object, so the reference width has to be taken before the change. The
 * lookup test writes marked files into folders and compares the text that comes back.
 */
#include "app/app_internals.h"
#include "media_fixtures.h"
#include "paint/font_cache.h"
#include "paint/font_configuration.h"
#include "toolkit/font.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using media_fixtures::ScopedEnv;
using media_fixtures::TempFolder;
using media_fixtures::WriteText;

// Size, colour and style are fixed here, so two widths for the same text can differ only through
// the face name.
toolkit::TFont Face(const char* name) {
    return toolkit::TFont{name, -32, toolkit::clWhite, 0};
}

constexpr char kProbe[] = "Neues Spiel Pluffel Verfehlt";

std::string ConfigurationOf(const std::filesystem::path& fontDir, const std::filesystem::path& cacheDir) {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" +
           fontDir.string() + "</dir>\n  <cachedir>" + cacheDir.string() + "</cachedir>\n</fontconfig>\n";
}

// Puts the program's own font mapping back, whatever a test configured.
class FontMappingTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a configured folder that is about to vanish does not
    // stay in the shared Fonts() object.
    ~FontMappingTest() override { toolkit::detail::Fonts().Configure(""); }
};

// The desktop's font set-up (here one that knows no font at all) is not where faces are resolved.
TEST_F(FontMappingTest, TheSystemsFontSetUpIsLeftAside) {
    const TempFolder folder;
    // The folder "keine" is never created, so this configuration leads to no font file.
    WriteText(folder / "fonts.conf", ConfigurationOf(folder / "keine", folder / "cache"));
    const auto before = toolkit::MeasureText(Face("Arais"), kProbe);
    {
        const ScopedEnv desktop("FONTCONFIG_FILE", (folder / "fonts.conf").string());
        toolkit::detail::Fonts().Clear();
        EXPECT_EQ(toolkit::MeasureText(Face("Arais"), kProbe).Width, before.Width);
    }
    toolkit::detail::Fonts().Clear();
}

// Where the font cache cannot be written the fonts are read without it.
TEST_F(FontMappingTest, FontsAreFoundWhereNoCacheCanBeWritten) {
    const TempFolder folder;
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               folder / "fonts" / "DejaVuSans.ttf");
    // A plain file stands where the cache path needs a folder, so creating "cache" below it fails
    // whatever rights the user has.
    WriteText(folder / "not_a_folder", "");
    const auto dejaVu = toolkit::MeasureText(Face("DejaVu Sans"), kProbe);
    toolkit::detail::Fonts().Configure(ConfigurationOf(folder / "fonts", folder / "not_a_folder" / "cache"));
    // The configured folder holds DejaVu Sans alone, so Arial can only come out with that font's
    // width.
    EXPECT_EQ(toolkit::MeasureText(Face("Arial"), kProbe).Width, dejaVu.Width);
}

struct ConfigurationCase {
    const char* name;
    std::vector<const char*> foldersWithFile;
    const char* expected; // the folder whose file is taken; nullptr: the built-in configuration
};

std::ostream& operator<<(std::ostream& out, const ConfigurationCase& c) {
    return out << c.name;
}

class FontConfigurationLookupTest : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(FontConfigurationLookupTest, TakesTheFirstFolderThatHoldsOne) {
    const TempFolder root;
    // The order is the precedence under test: "bin" is asked before "share". Both folders exist in
    // each case, so what varies is the file, not the folder.
    const std::vector<std::filesystem::path> folders = {root / "bin", root / "share"};
    for (const auto& folder : folders)
        std::filesystem::create_directories(folder);
    for (const char* name : GetParam().foldersWithFile)
        WriteText(root / name / "fonts.conf", std::string("<fontconfig><!-- ") + name + " --></fontconfig>");
    const std::string expected =
        GetParam().expected == nullptr
            ? toolkit::BuiltInFontConfiguration()
            : std::string("<fontconfig><!-- ") + GetParam().expected + " --></fontconfig>";
    EXPECT_EQ(toolkit::FontConfigurationIn(folders), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, FontConfigurationLookupTest,
                         ::testing::Values(ConfigurationCase{"None", {}, nullptr},
                                           ConfigurationCase{"InTheDataFolder", {"share"}, "share"},
                                           ConfigurationCase{
                                               "BesideTheProgramFirst", {"bin", "share"}, "bin"}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

} // namespace
