#include "game_session.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// The game's window says it is full screen before it is first mapped, so that a window manager lays
// it out full screen at once; the test holds the map, as a window manager does, and reads the state
// the window asked to be mapped with.
TEST(FirstMap, TheGameIsFullScreenBeforeItIsFirstMapped) {
    XServer server({1024, 768}, {});
    XClient x(server.DisplayName());
    x.RedirectMaps();
    GameSession game({.start = StartScreen::dont_await, .desktop = server.AsDesktop()});
    const auto asked = x.WaitForMapRequest(30s);
    ASSERT_TRUE(asked.has_value()) << "the game mapped no window; " << game.Program().StderrText();
    EXPECT_NE(std::find(asked->state.begin(), asked->state.end(), "_NET_WM_STATE_FULLSCREEN"),
              asked->state.end())
        << "the window asked to be mapped before it said it is full screen";
    EXPECT_TRUE(game.StartScreenShown(30s)) << game.Program().StderrText();
}

} // namespace
} // namespace e2e
