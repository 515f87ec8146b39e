#include "child_process.h"
#include "game_session.h"
#include "message_box.h"
#include "temporary_directory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

enum class Close { ok_button, return_key };

struct Damage {
    const char* name;
    // Makes the program to start: a build with one resource damaged, or a copy of the game in `dir`
    // beside a damaged music file.
    std::function<std::filesystem::path(const TemporaryDirectory& dir)> program;
    const char* names; // what the error must name
    Close close;
};

void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.name;
}

std::function<std::filesystem::path(const TemporaryDirectory&)> Build(const char* executable) {
    return [executable](const TemporaryDirectory&) { return std::filesystem::path(executable); };
}

constexpr char kMusic[] = "lustiges_tydl.mid";

std::function<std::filesystem::path(const TemporaryDirectory&)> Music(std::size_t kept_bytes) {
    return [kept_bytes](const TemporaryDirectory& dir) {
        const auto program = PluffelWithoutItsMusic(dir.Path());
        std::ifstream real(PluffelExecutable().parent_path() / kMusic, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
        bytes.resize(std::min(bytes.size(), kept_bytes));
        std::ofstream(program.parent_path() / kMusic, std::ios::binary) << bytes;
        return program;
    };
}

std::filesystem::path NoMusic(const TemporaryDirectory& dir) {
    return PluffelWithoutItsMusic(dir.Path());
}

std::filesystem::path TextAsMusic(const TemporaryDirectory& dir) {
    const auto program = PluffelWithoutItsMusic(dir.Path());
    std::ofstream(program.parent_path() / kMusic) << "Hier spielt die Musik nicht.\n";
    return program;
}

const Damage kDamages[] = {
    {"LayoutCutShort", Build(PLUFFEL_DAMAGED_LAYOUT), "TForm1", Close::ok_button},
    {"LayoutFontTallerThanAScreen", Build(PLUFFEL_DAMAGED_FONT_HEIGHT), "Font.Height", Close::ok_button},
    {"HitFaceCutShort", Build(PLUFFEL_DAMAGED_HIT_FACE), "face_hit.bmp", Close::return_key},
    {"NormalFaceHeaderCutShort", Build(PLUFFEL_DAMAGED_NORMAL_FACE), "face_normal.bmp", Close::ok_button},
    {"MusicMissing", NoMusic, kMusic, Close::return_key},
    {"MusicIsText", TextAsMusic, kMusic, Close::ok_button},
    {"MusicCutShort", Music(200), kMusic, Close::return_key},
};

// OCR of the box's small text may take "_" for a blank or drop it; the name counts as shown when
// its letters and digits stand in the box in order, with nothing but such marks between them.
bool Names(const std::string& read, const std::string& name) {
    const auto keep = [](const std::string& s) {
        std::string kept;
        std::copy_if(s.begin(), s.end(), std::back_inserter(kept),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        return kept;
    };
    return keep(read).find(keep(name)) != std::string::npos;
}

// A damaged resource is a start-up error that names it: the error box and the same text on standard
// error, no game window, and exit code 1 once the box is closed.
class DamagedResource : public testing::TestWithParam<Damage> {
protected:
    DamagedResource() : game_({.executable = GetParam().program(dir_), .start = StartScreen::dont_await}) {}
    TemporaryDirectory dir_;
    GameSession game_;
};

TEST_P(DamagedResource, StartUpErrorNamesIt) {
    XClient& x = game_.X();
    const auto box = WaitForMessageBox(x, "Anwendungsfehler", {}, 30s);
    ASSERT_TRUE(box.has_value()) << "no \"Anwendungsfehler\" box; windows seen at the end: "
                                 << testing::PrintToString(game_.WindowTitles()) << "; "
                                 << game_.Diagnostics();
    game_.Save(box->screen, "error_box");
    ASSERT_TRUE(box->settled);
    EXPECT_TRUE(Names(box->text, GetParam().names))
        << "the box should name " << GetParam().names << ", it reads \"" << box->text << "\"";
    EXPECT_TRUE(x.WindowsTitled("Pluffel").empty()) << "a game window came up beside the error";

    const std::string said = game_.Program().StderrText();
    static const std::regex first_line(R"(^Exception E[A-Za-z]+ in Modul pluffel bei [0-9A-F]{16}\.\n)");
    EXPECT_TRUE(std::regex_search(said, first_line)) << said;
    EXPECT_NE(said.find(GetParam().names), std::string::npos) << said;
    EXPECT_FALSE(game_.Program().WaitForExit(500ms).has_value())
        << "the program ended before the box was closed";

    if (GetParam().close == Close::ok_button) {
        ASSERT_TRUE(box->OkButton().has_value()) << box->text;
        x.Click(*box->OkButton());
    } else {
        x.MovePointer(box->rect.TopLeft() + Point{8, 8});
        x.PressKey("Return");
    }
    const auto status = game_.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the error box was closed; "
                                    << game_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
    EXPECT_TRUE(game_.WindowTitles().empty());
}

// An error far longer than the screen (the layout names a control with one word of 4,000 letters):
// its box is cut to fit the screen, OK on it, and OK still ends the program. Standard error keeps it
// whole.
TEST(DamagedLayout, AnErrorLongerThanTheScreenGetsABoxOnIt) {
    GameSession game({.executable = PLUFFEL_DAMAGED_LONG_NAME, .start = StartScreen::dont_await});
    XClient& x = game.X();
    const auto box = WaitForMessageBox(x, "Anwendungsfehler", {}, 30s);
    ASSERT_TRUE(box.has_value()) << "no \"Anwendungsfehler\" box; " << game.Diagnostics();
    game.Save(box->screen, "error_box");
    const Size screen = game.Server().ScreenSize();
    EXPECT_GE(box->rect.x, 0);
    EXPECT_GE(box->rect.y, 0);
    EXPECT_LE(box->rect.x + box->rect.width, screen.width);
    EXPECT_LE(box->rect.y + box->rect.height, screen.height);
    std::string name;
    for (int i = 0; i < 800; ++i)
        name += "Titel";
    EXPECT_NE(game.Program().StderrText().find("das Feld " + name + " ist nicht"), std::string::npos);
    ASSERT_TRUE(box->OkButton().has_value()) << "no OK on the box; it reads \"" << box->text << "\"";
    x.Click(*box->OkButton());
    const auto status = game.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after OK; " << game.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 1");
}

INSTANTIATE_TEST_SUITE_P(Resources, DamagedResource, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& row) { return row.param.name; });

} // namespace
} // namespace e2e
