#include "child_process.h"
#include "game_session.h"
#include "ocr.h"
#include "temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

std::string Configuration(const std::vector<std::string>& font_dirs, const std::filesystem::path& cache) {
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const auto& dir : font_dirs)
        text += "  <dir>" + dir + "</dir>\n";
    return text + "  <cachedir>" + cache.string() + "</cachedir>\n</fontconfig>\n";
}

// The game copied into dir/bin with its music, and beside them a font configuration that knows only
// the fonts in `font_dir` (none when it is empty) in place of the game's own.
std::filesystem::path GameWithFontsOf(const TemporaryDirectory& dir, const std::string& font_dir) {
    const auto program = PluffelWithoutItsMusic(dir.Path());
    const auto bin = program.parent_path();
    std::filesystem::create_directories(dir.Path() / "keine");
    std::filesystem::copy_file(PluffelExecutable().parent_path() / "lustiges_tydl.mid",
                               bin / "lustiges_tydl.mid");
    std::ofstream(bin / "fonts.conf") << Configuration(
        {font_dir.empty() ? (dir.Path() / "keine").string() : font_dir}, dir.Path() / "cache");
    return program;
}

// The folder that holds the faces of `family`, wherever this system keeps it.
std::string FolderOf(const char* family) {
    const auto result = RunCommand({"fc-list", "-f", "%{file}\n", family}, 10s);
    const std::string file = result.out.substr(0, result.out.find('\n'));
    if (result.status != ExitStatus{true, 0, 0} || file.empty())
        throw std::runtime_error(std::string("fc-list found no ") + family + ": " + result.err);
    return std::filesystem::path(file).parent_path().string();
}

struct FontSetting {
    const char* name;
    const char* only_family; // the fonts of its folder alone; nullptr: the machine's own configuration
};

void PrintTo(const FontSetting& row, std::ostream* out) {
    *out << row.name;
}

// The layout asks for "Arais" for "Neues Spiel ", a face no machine has, and for "Arial" and
// "MS Sans Serif" elsewhere, which only some have: whatever face stands in, the texts are drawn.
const FontSetting kFontSettings[] = {
    {"GamesOwnFonts", nullptr},
    {"OnlyDejaVuSans", "DejaVu Sans"},
};

class MissingFontFace : public testing::TestWithParam<FontSetting> {
protected:
    MissingFontFace() : game_({.executable = Program(), .start = StartScreen::dont_await}) {}

    std::filesystem::path Program() {
        if (GetParam().only_family == nullptr)
            return PluffelExecutable();
        return GameWithFontsOf(config_, FolderOf(GetParam().only_family));
    }

    TemporaryDirectory config_;
    GameSession game_;
};

TEST_P(MissingFontFace, NewGameCaptionIsDrawnInAStandIn) {
    XClient& x = game_.X();
    ASSERT_TRUE(game_.StartScreenShown(30s)) << "no start screen; " << game_.Diagnostics();
    const Picture screen = x.CaptureScreen();
    game_.Save(screen, "start_screen");
    const Rect inside = game_.Layout().NewGameButton().Grown(-2);
    const int ink = screen.Count(inside, IsColour(kWhite, 60));
    const auto box = screen.BoundingBox(inside, IsColour(kWhite, 60));
    ASSERT_TRUE(box.has_value()) << "no white caption in the \"Neues Spiel \" button " << inside;
    // 32-pixel letters: "Neues Spiel" is some 150 pixels wide and 20 to 35 high in any sans face.
    EXPECT_GT(ink, 400) << "too few caption pixels";
    EXPECT_GT(box->width, 100) << "caption " << *box;
    EXPECT_GE(box->height, 18) << "caption " << *box;
    EXPECT_LE(box->height, 45) << "caption " << *box;
    EXPECT_EQ(ReadText(screen, inside), "Neues Spiel");
    // A wider stand-in may reach the placeholder beside the caption, which OCR reads as a mark.
    EXPECT_EQ(ReadText(screen, game_.Layout().PointsCaption()).rfind("Punkte", 0), 0u);

    x.Click(game_.Layout().NewGameButton().Centre());
    const auto started = x.WaitForScreen([&](const Picture& s) { return !game_.StartPanelShown(s); }, 5s);
    ASSERT_TRUE(started.satisfied) << "the game did not start; " << game_.Diagnostics();
    x.Click(game_.Layout().CloseButton().Centre());
    const auto status = game_.Program().WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << game_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(game_.Program().StderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFontFace, testing::ValuesIn(kFontSettings),
                         [](const testing::TestParamInfo<FontSetting>& row) { return row.param.name; });

// No font at all: not even the error box can be drawn, so the error goes to standard error alone.
TEST(NoFontAtAll, EndsWithTheMissingFontOnStandardError) {
    TemporaryDirectory config;
    GameSession game({.executable = GameWithFontsOf(config, ""), .start = StartScreen::dont_await});
    const auto status = game.Program().WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 20 s after starting without fonts; "
                                    << game.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
    const std::string said = game.Program().StderrText();
    EXPECT_NE(said.find("Exception "), std::string::npos) << said;
    EXPECT_NE(said.find(" in Modul pluffel bei "), std::string::npos) << said;
    EXPECT_NE(said.find("ist keine Schrift installiert"), std::string::npos) << said;
    EXPECT_TRUE(game.WindowTitles().empty()) << "a window was left behind";
}

// The folders of the fonts a desktop brings (GNOME, KDE), as their Debian packages install them.
const char* const kDesktopFontFolders[] = {
    "/usr/share/fonts/truetype/noto",       // fonts-noto
    "/usr/share/fonts/opentype/noto",       // fonts-noto-cjk
    "/usr/share/fonts/opentype/cantarell",  // fonts-cantarell
    "/usr/share/fonts/truetype/croscore",   // fonts-croscore
    "/usr/share/fonts/opentype/urw-base35", // fonts-urw-base35
};

Picture StartScreenUnder(std::vector<std::string> environment) {
    GameSession game({.environment = std::move(environment)});
    const Picture screen = game.X().CaptureScreen();
    game.Save(screen, "start_screen");
    return screen;
}

// The desktop's fonts and its font settings do not change the game's picture: a machine with the
// package's fonts alone and a Japanese desktop with a desktop's fonts see the same start screen, pixel
// for pixel.
TEST(DesktopFonts, LeaveTheStartScreenAsItIs) {
    std::vector<std::string> desktop;
    for (const char* folder : kDesktopFontFolders) {
        ASSERT_TRUE(std::filesystem::is_directory(folder))
            << folder << " is missing: scripts/install-deps test";
        desktop.push_back(folder);
    }
    TemporaryDirectory config;
    const auto bare = config.Path() / "bare.conf";
    std::ofstream(bare) << Configuration({FolderOf("DejaVu Sans"), FolderOf("Liberation Sans")},
                                         config.Path() / "cache");
    const auto rich = config.Path() / "rich.conf";
    std::string text = Configuration(desktop, config.Path() / "cache");
    text.insert(text.rfind("</fontconfig>"), "  <include>/etc/fonts/fonts.conf</include>\n");
    std::ofstream(rich) << text;

    const Picture with_few = StartScreenUnder({"FONTCONFIG_FILE=" + bare.string()});
    const Picture with_many = StartScreenUnder({"FONTCONFIG_FILE=" + rich.string(), "FC_LANG=ja"});
    ASSERT_EQ(with_few.Extent(), with_many.Extent());
    EXPECT_EQ(with_few.CountDifferences(with_many, with_few.Bounds()), 0);
}

#ifdef PLUFFEL_E2E_SANITIZED
// With no font at all even the "Anwendungsfehler" box cannot be built; what it had made by then (its
// error symbol) must not be left behind. Only a sanitized build can tell, so only there is it a test.
TEST(NoFontAtAll, LeavesNoLeakBehind) {
    TemporaryDirectory config;
    GameSession game({.executable = GameWithFontsOf(config, ""), .start = StartScreen::dont_await});
    ASSERT_TRUE(game.Program().WaitForExit(30s).has_value()) << game.Diagnostics();
    EXPECT_EQ(game.Program().StderrText().find("LeakSanitizer"), std::string::npos) << game.Diagnostics();
}
#endif

} // namespace
} // namespace e2e
