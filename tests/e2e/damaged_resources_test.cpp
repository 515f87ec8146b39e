#include "child_process.h"
#include "game_under_test.h"
#include "message_box.h"
#include "pluffel_session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace e2e {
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

std::function<std::filesystem::path(const TemporaryDirectory&)> build(const char* executable) {
    return [executable](const TemporaryDirectory&) { return std::filesystem::path(executable); };
}

constexpr char kMusic[] = "lustiges_tydl.mid";

// The game copied into dir/bin, where neither its folder nor ../share/pluffel holds the real music.
std::filesystem::path game_copy(const TemporaryDirectory& dir) {
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(pluffel_executable(), bin / "pluffel");
    return bin / "pluffel";
}

std::function<std::filesystem::path(const TemporaryDirectory&)> music(std::size_t kept_bytes) {
    return [kept_bytes](const TemporaryDirectory& dir) {
        const auto program = game_copy(dir);
        std::ifstream real(pluffel_executable().parent_path() / kMusic, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
        bytes.resize(std::min(bytes.size(), kept_bytes));
        std::ofstream(program.parent_path() / kMusic, std::ios::binary) << bytes;
        return program;
    };
}

std::filesystem::path no_music(const TemporaryDirectory& dir) {
    return game_copy(dir);
}

std::filesystem::path text_as_music(const TemporaryDirectory& dir) {
    const auto program = game_copy(dir);
    std::ofstream(program.parent_path() / kMusic) << "Hier spielt die Musik nicht.\n";
    return program;
}

const Damage kDamages[] = {
    {"LayoutCutShort", build(PLUFFEL_DAMAGED_LAYOUT), "TForm1", Close::ok_button},
    {"HitFaceCutShort", build(PLUFFEL_DAMAGED_HIT_FACE), "face_hit.bmp", Close::return_key},
    {"NormalFaceHeaderCutShort", build(PLUFFEL_DAMAGED_NORMAL_FACE), "face_normal.bmp", Close::ok_button},
    {"MusicMissing", no_music, kMusic, Close::return_key},
    {"MusicIsText", text_as_music, kMusic, Close::ok_button},
    {"MusicCutShort", music(200), kMusic, Close::return_key},
};

// OCR of the box's small text may take "_" for a blank or drop it; the name counts as shown when
// its letters and digits stand in the box in order, with nothing but such marks between them.
bool names(const std::string& read, const std::string& name) {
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
    DamagedResource() : game_(Size{800, 600}, GetParam().program(dir_), {"SDL_AUDIODRIVER=dummy"}) {}
    TemporaryDirectory dir_;
    GameUnderTest game_;
};

TEST_P(DamagedResource, StartUpErrorNamesIt) {
    XClient& x = game_.x();
    const auto box = wait_for_message_box(x, "Anwendungsfehler", {}, 30s);
    ASSERT_TRUE(box.has_value()) << "no \"Anwendungsfehler\" box; windows seen at the end: "
                                 << testing::PrintToString(game_.window_titles()) << "; "
                                 << game_.diagnostics();
    game_.save(box->screen, "error_box");
    ASSERT_TRUE(box->settled);
    EXPECT_TRUE(names(box->text, GetParam().names))
        << "the box should name " << GetParam().names << ", it reads \"" << box->text << "\"";
    EXPECT_TRUE(x.windows_titled("Pluffel").empty()) << "a game window came up beside the error";

    const std::string said = game_.program().stderr_text();
    static const std::regex first_line(R"(^Exception E[A-Za-z]+ in Modul pluffel bei [0-9A-F]{16}\.\n)");
    EXPECT_TRUE(std::regex_search(said, first_line)) << said;
    EXPECT_NE(said.find(GetParam().names), std::string::npos) << said;
    EXPECT_FALSE(game_.program().wait_for_exit(500ms).has_value())
        << "the program ended before the box was closed";

    if (GetParam().close == Close::ok_button) {
        ASSERT_TRUE(box->ok_button().has_value()) << box->text;
        x.click(*box->ok_button());
    } else {
        x.move_pointer(box->rect.top_left() + Point{8, 8});
        x.press_key("Return");
    }
    const auto status = game_.program().wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the error box was closed; "
                                    << game_.diagnostics();
    EXPECT_EQ(status->describe(), "exit code 1");
    EXPECT_TRUE(game_.window_titles().empty());
}

INSTANTIATE_TEST_SUITE_P(Resources, DamagedResource, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& row) { return row.param.name; });

} // namespace
} // namespace e2e
