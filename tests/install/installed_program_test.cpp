#include "child_process.h"
#include "desktop_entry.h"
#include "install_roots.h"
#include "virtual_display.h"
#include "x_window_list.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace install_test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view main_window_title = "Pluffel";
constexpr std::string_view failure_box_title = "Anwendungsfehler";
constexpr auto window_timeout = std::chrono::seconds(30);
constexpr auto watch_after_start = std::chrono::seconds(2);

class InstalledProgram : public ::testing::TestWithParam<InstallKind> {
protected:
    InstalledCopy installed{GetParam()};
    fs::path program = installed.prefix() / "bin/pluffel";
};

// The program's own rule: beside itself, then ../share/pluffel from its folder.
TEST_P(InstalledProgram, MusicLiesWhereTheProgramLooksForIt) {
    const auto beside = program.parent_path() / "lustiges_tydl.mid";
    const auto shared = program.parent_path() / ".." / "share/pluffel/lustiges_tydl.mid";
    ASSERT_TRUE(fs::is_regular_file(shared)) << shared;
    EXPECT_FALSE(fs::exists(beside)) << "the music belongs in share/, not among the programs";
    std::ifstream music(shared, std::ios::binary);
    char header[4] = {};
    music.read(header, sizeof header);
    EXPECT_EQ(std::string(header, sizeof header), "MThd") << "not a Standard MIDI File: " << shared;
}

TEST_P(InstalledProgram, StartsFromAnotherFolderAndShowsItsWindow) {
    const VirtualDisplay display;
    const TemporaryDirectory elsewhere;
    auto environment = basic_environment();
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("HOME="); });
    environment.insert(environment.end(), {"HOME=" + elsewhere.path().string(), "DISPLAY=" + display.name(),
                                           "SDL_AUDIODRIVER=dummy", "LANG=C.UTF-8"});
    ChildProcess game({.arguments = {program.string()},
                       .environment = environment,
                       .working_directory = elsewhere.path(),
                       .inherited_fds = {}});

    const auto window =
        wait_for_window(display.name(), {main_window_title, failure_box_title}, window_timeout);
    ASSERT_TRUE(window) << "no window within " << window_timeout.count() << " s; the program "
                        << (game.running() ? "still runs" : "ended") << "; its errors:\n"
                        << game.errors();
    ASSERT_EQ(window->title, main_window_title) << game.errors();

    // A menu launcher tells the game's window from others by StartupWMClass.
    const auto entry =
        read_desktop_entry(installed.prefix() / "share/applications" / (application_id() + ".desktop"));
    EXPECT_EQ(window->class_name, entry.at("StartupWMClass"));

    std::this_thread::sleep_for(watch_after_start);
    EXPECT_TRUE(game.running()) << "the game ended by itself; its errors:\n" << game.errors();
    for (const auto& other : named_windows(display.name()))
        EXPECT_NE(other.title, failure_box_title) << game.errors();
    EXPECT_EQ(game.errors().find("Exception"), std::string::npos) << game.errors();
    game.kill();
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledProgram,
                         ::testing::Values(InstallKind::debian_package, InstallKind::cmake_install_tree),
                         [](const auto& param_info) { return describe(param_info.param); });

} // namespace
} // namespace install_test
