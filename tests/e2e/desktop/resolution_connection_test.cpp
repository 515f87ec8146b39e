#include "game_session.h"
#include "program_under_test.h"
#include "test_output.h"
#include "x_server.h"

#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct DesktopSetting {
    const char* name;
    const char* resources; // the root's RESOURCE_MANAGER; empty: none
};

void PrintTo(const DesktopSetting& setting, std::ostream* out) {
    *out << setting.name;
}

constexpr DesktopSetting kSettings[] = {{"NoXftDpi", ""}, {"XftDpi192", "Xft.dpi: 192\n"}};

class DesktopResolution : public testing::TestWithParam<DesktopSetting> {};

// SDL's video keeps connections of its own (its display, and one that wakes a waiting thread). Besides
// those the game opens one, the short one that reads the desktop's resolution before any window exists,
// with Xft.dpi set or not: nothing else on the way to the start screen connects.
TEST_P(DesktopResolution, IsReadOnTheOneConnectionOfTheGamesOwn) {
    const auto output = TestOutputDir();
    XServer server({.screen = {1024, 768}, .log_dir = output, .log_connections = true});
    if (*GetParam().resources)
        XClient(server.DisplayName()).SetResources(GetParam().resources);
    ProgramUnderTest sdl({.executable = SDL_DISPLAY_PROBE,
                          .environment = {.desktop = server.ClientEnvironment()},
                          .log_dir = output});
    const auto probed = sdl.WaitForExit(30s);
    ASSERT_TRUE(probed && probed->Succeeded()) << sdl.StderrText();
    const int sdlsOwn = server.ConnectionsOpenedBy(sdl.Pid());
    ASSERT_GT(sdlsOwn, 0) << server.Log();

    GameSession game({.start = StartScreen::dont_await, .desktop = server.AsDesktop()});
    ASSERT_TRUE(game.X()
                    .WaitForScreen([](const Picture& s) { return s.Count(IsColour(kYellow)) > 0; }, 30s)
                    .satisfied)
        << game.Diagnostics();
    // Whatever the start does after its first picture has its moment too.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(server.ConnectionsOpenedBy(game.Program().Pid()), sdlsOwn + 1) << server.Log();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopResolution, testing::ValuesIn(kSettings),
                         [](const auto& setting) { return std::string(setting.param.name); });

} // namespace
} // namespace e2e
