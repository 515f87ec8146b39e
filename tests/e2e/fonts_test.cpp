#include "child_process.h"
#include "game_under_test.h"
#include "ocr.h"
#include "pluffel_session.h"

#include <fstream>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A fontconfig configuration that knows only the fonts in `font_dir` (none when it is empty).
std::string fontconfig_file(const TemporaryDirectory& dir, const std::string& font_dir) {
    const auto config = dir.path() / "fonts.conf";
    std::ofstream(config)
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        << "  <dir>" << (font_dir.empty() ? (dir.path() / "keine").string() : font_dir)
        << "</dir>\n  <cachedir>" << (dir.path() / "cache").string() << "</cachedir>\n"
        << "</fontconfig>\n";
    std::filesystem::create_directories(dir.path() / "keine");
    return "FONTCONFIG_FILE=" + config.string();
}

// The folder that holds the regular face of `family`, wherever this system keeps it.
std::string folder_of(const char* family) {
    const auto result = run_command({"fc-list", "-f", "%{file}\n", std::string(family) + ":style=Book"}, 10s);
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
    {"MachinesOwnFonts", nullptr},
    {"OnlyDejaVuSans", "DejaVu Sans"},
};

class MissingFontFace : public testing::TestWithParam<FontSetting> {
protected:
    MissingFontFace() : game_(Size{800, 600}, pluffel_executable(), environment()) {}

    std::vector<std::string> environment() {
        std::vector<std::string> e{"SDL_AUDIODRIVER=dummy"};
        if (GetParam().only_family != nullptr)
            e.push_back(fontconfig_file(config_, folder_of(GetParam().only_family)));
        return e;
    }

    TemporaryDirectory config_;
    GameUnderTest game_;
};

TEST_P(MissingFontFace, NewGameCaptionIsDrawnInAStandIn) {
    XClient& x = game_.x();
    ASSERT_TRUE(game_.wait_for_start_screen(30s)) << "no start screen; " << game_.diagnostics();
    const Picture screen = x.capture_screen();
    game_.save(screen, "start_screen");
    const Rect inside = game_.layout().new_game_button().grown(-2);
    const int ink = screen.count(inside, is_colour(kWhite, 60));
    const auto box = screen.bounding_box(inside, is_colour(kWhite, 60));
    ASSERT_TRUE(box.has_value()) << "no white caption in the \"Neues Spiel \" button " << inside;
    // 32-pixel letters: "Neues Spiel" is some 150 pixels wide and 20 to 35 high in any sans face.
    EXPECT_GT(ink, 400) << "too few caption pixels";
    EXPECT_GT(box->width, 100) << "caption " << *box;
    EXPECT_GE(box->height, 18) << "caption " << *box;
    EXPECT_LE(box->height, 45) << "caption " << *box;
    EXPECT_EQ(read_text(screen, inside), "Neues Spiel");
    // A wider stand-in may reach the placeholder beside the caption, which OCR reads as a mark.
    EXPECT_EQ(read_text(screen, game_.layout().points_caption()).rfind("Punkte", 0), 0u);

    x.click(game_.layout().new_game_button().centre());
    const auto started = x.wait_for_screen([&](const Picture& s) { return !game_.start_panel_shown(s); }, 5s);
    ASSERT_TRUE(started.satisfied) << "the game did not start; " << game_.diagnostics();
    x.click(game_.layout().close_button().centre());
    const auto status = game_.program().wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << game_.diagnostics();
    EXPECT_EQ(status->describe(), "exit code 0");
    EXPECT_EQ(game_.program().stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFontFace, testing::ValuesIn(kFontSettings),
                         [](const testing::TestParamInfo<FontSetting>& row) { return row.param.name; });

// No font at all: not even the error box can be drawn, so the error goes to standard error alone.
TEST(NoFontAtAll, EndsWithTheMissingFontOnStandardError) {
    TemporaryDirectory config;
    GameUnderTest game(Size{800, 600}, pluffel_executable(),
                       {"SDL_AUDIODRIVER=dummy", fontconfig_file(config, "")});
    const auto status = game.program().wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 20 s after starting without fonts; "
                                    << game.diagnostics();
    EXPECT_EQ(status->describe(), "exit code 1");
    const std::string said = game.program().stderr_text();
    EXPECT_NE(said.find("Exception "), std::string::npos) << said;
    EXPECT_NE(said.find(" in Modul pluffel bei "), std::string::npos) << said;
    EXPECT_NE(said.find("ist keine Schrift installiert"), std::string::npos) << said;
    EXPECT_TRUE(game.window_titles().empty()) << "a window was left behind";
}

#ifdef PLUFFEL_E2E_SANITIZED
// With no font at all even the "Anwendungsfehler" box cannot be built; what it had made by then (its
// error symbol) must not be left behind. Only a sanitized build can tell, so only there is it a test.
TEST(NoFontAtAll, LeavesNoLeakBehind) {
    TemporaryDirectory config;
    GameUnderTest game(Size{800, 600}, pluffel_executable(),
                       {"SDL_AUDIODRIVER=dummy", fontconfig_file(config, "")});
    ASSERT_TRUE(game.program().wait_for_exit(30s).has_value()) << game.diagnostics();
    EXPECT_EQ(game.program().stderr_text().find("LeakSanitizer"), std::string::npos) << game.diagnostics();
}
#endif

} // namespace
} // namespace e2e
