/*
 * Runs the installed program on an X server of the test's own and examines the binary's imports.
 * The start test brings up the display, then a client to look at it, then the game, and waits for
 * either the game's window or its failure box. It then compares the window class with the desktop
 * entry and watches a little longer for a late failure. Each test runs for both kinds of
 * installation.
 */
#include "desktop_entry.h"
#include "install_roots.h"
#include "polling.h"
#include "program_under_test.h"
#include "temporary_directory.h"
#include "x_client.h"
#include "x_server.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

namespace install_test {
namespace {

namespace fs = std::filesystem;
using namespace harness;
using namespace std::chrono_literals;

// getenv gives null for an unset variable, and a std::string must not be made from that.
std::string InheritedPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

constexpr std::string_view main_window_title = "Pluffel";
constexpr std::string_view failure_box_title = "Anwendungsfehler";
constexpr auto window_timeout = std::chrono::seconds(30);
constexpr auto watch_after_start = std::chrono::seconds(2);

class InstalledProgram : public ::testing::TestWithParam<InstallKind> {
protected:
    InstalledCopy installed{GetParam()};
    fs::path program = installed.Program();
};

// The program's own rule: beside itself, then ../share/pluffel from its folder.
TEST_P(InstalledProgram, MusicLiesWhereTheProgramLooksForIt) {
    const auto beside = program.parent_path() / "lustiges_tydl.mid";
    const auto shared = program.parent_path() / ".." / "share/pluffel/lustiges_tydl.mid";
    ASSERT_TRUE(fs::is_regular_file(shared)) << shared;
    EXPECT_FALSE(fs::exists(beside)) << "the music belongs in share/, not among the programs";
    std::ifstream music(shared, std::ios::binary);
    char header[4] = {};
    // A file shorter than four bytes leaves zeros in the header, so the comparison fails.
    music.read(header, sizeof header);
    EXPECT_EQ(std::string(header, sizeof header), "MThd") << "not a Standard MIDI File: " << shared;
}

TEST_P(InstalledProgram, StartsFromAnotherFolderAndShowsItsWindow) {
    const TemporaryDirectory logs;
    // The order of these locals matters: the client needs the server, and the game needs both the
    // display and its folder. They are destroyed in reverse, so the game goes before the display
    // it draws on.
    XServer display(Size{1024, 768}, logs.Path());
    XClient x(display.DisplayName());
    // A fresh folder serves as working directory and HOME, so the program cannot find its files by
    // way of the folder it was started from.
    const TemporaryDirectory elsewhere;
    ProgramUnderTest game({
        .executable = program,
        .arguments = {},
        .environment = {.desktop = display.ClientEnvironment(),
                        .audio = AudioDriver::dummy,
                        .extra = {"PATH=" + InheritedPath(), "HOME=" + elsewhere.Path().string(),
                                  "LANG=C.UTF-8"}},
        .log_dir = {},
        .working_directory = elsewhere.Path(),
    });

    // The failure box is accepted too, and the end of the program stops the wait, so a failed
    // start is reported at once and not after the full 30 seconds.
    const auto window = PollUntil(
        [&]() -> std::optional<XClient::TitledWindow> {
            for (const auto& w : x.TitledWindows())
                if (w.title == main_window_title || w.title == failure_box_title)
                    return w;
            return std::nullopt;
        },
        [&](const auto& seen) { return seen.has_value() || !game.Running(); }, window_timeout, 100ms);
    // Must come before the uses of window.last below, which need a value.
    ASSERT_TRUE(window.last) << "no window within " << window_timeout.count() << " s; the program "
                             << (game.Running() ? "still runs" : "ended") << "; its errors:\n"
                             << game.StderrText();
    // Tells the game's window from the failure box, which the wait above accepts as well.
    ASSERT_EQ(window.last->title, main_window_title) << game.StderrText();

    // A menu launcher tells the game's window from others by StartupWMClass.
    const auto entry =
        ReadDesktopEntry(installed.Prefix() / "share/applications" / (ApplicationId() + ".desktop"));
    // at() throws when the key is missing, which fails the test, whereas an empty default could
    // hide the gap.
    EXPECT_EQ(x.ClassOf(window.last->window).class_name, entry.at("StartupWMClass"));

    // A failure may follow only after the window is up, so the checks below are made two seconds
    // later.
    std::this_thread::sleep_for(watch_after_start);
    EXPECT_TRUE(game.Running()) << "the game ended by itself; its errors:\n" << game.StderrText();
    for (const auto& other : x.TitledWindows(XClient::Mapped::any))
        EXPECT_NE(other.title, failure_box_title) << game.StderrText();
    EXPECT_EQ(game.StderrText().find("Exception"), std::string::npos) << game.StderrText();
    game.Kill();
}

// The first C++ stream a program makes sets up every facet of the C++ locale (0.8 MB of pages that stay
// resident); the program reads its files without. Any stream imports one of these from libstdc++.
TEST_P(InstalledProgram, ImportsNoCppStreamNorLocale) {
    // The pattern below looks for readable names. Without --demangle, std::ostream::flush() would
    // be listed as _ZNSo5flushEv and go unnoticed.
    const auto imports = RunCommand({"nm", "--dynamic", "--undefined-only", "--demangle", program.string()},
                                    std::chrono::seconds(30));
    ASSERT_TRUE(imports.status.Succeeded()) << "nm: " << imports.err;
    // Guards against an empty or misread list, which would let the loop below pass without
    // checking anything.
    ASSERT_NE(imports.out.find("SDL_"), std::string::npos) << "no imports read from " << program;
    // Matches std::ostream, std::locale and std::__cxx11::basic_stringstream, but not
    // std::__cxx11::basic_string, which contains no "stream".
    const std::regex stream(
        R"(std::(__cxx11::)?(locale|ios_base|\w*(stream|streambuf|filebuf|basic_ios))\b)");
    std::istringstream lines(imports.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, stream)) << line;
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledProgram,
                         ::testing::Values(InstallKind::debian_package, InstallKind::cmake_install_tree),
                         [](const auto& param_info) { return Describe(param_info.param); });

} // namespace
} // namespace install_test
