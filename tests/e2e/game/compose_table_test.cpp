#include "game_session.h"
#include "temporary_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// The program takes no text, so libX11's input method gets no Compose table to parse at start. The
// table the environment names is a pipe nobody writes: whoever opens it to read waits for ever, so a
// start screen shows that it was never opened.
TEST(ComposeTable, IsNotReadAtStart) {
    TemporaryDirectory folder;
    const auto pipe = folder.Path() / "Compose";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    GameSession game({.environment = {"XCOMPOSEFILE=" + pipe.string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"},
                      .start = StartScreen::dont_await});
    const bool shown = game.StartScreenShown(30s);
    // A writer that comes and goes lets a reader that still waits go on.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);
    EXPECT_TRUE(shown) << "no start screen: the program waits for the Compose table; " << game.Diagnostics();
    EXPECT_LT(writer, 0) << "the program has the Compose table open";
}

} // namespace
} // namespace e2e
