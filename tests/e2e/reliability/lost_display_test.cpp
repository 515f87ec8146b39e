#include "game_session.h"

#include <gtest/gtest.h>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct LostDisplay {
    const char* name;
    Moment moment;
};

void PrintTo(const LostDisplay& row, std::ostream* out) {
    *out << row.name;
}

// The X server goes away under the running game: the program must end by itself, soon, with an exit
// code rather than a signal, and not spin on the broken connection.
class LostDisplayEnd : public testing::TestWithParam<LostDisplay> {
protected:
    LostDisplayEnd() : game_({.start = StartScreen::dont_await}) {}

    void ReachTheMoment() { ASSERT_TRUE(ReachMoment(game_, GetParam().moment)); }

    GameSession game_;
};

// Xlib's own handler of a broken connection calls exit(), whose destructors would close the window
// through SDL on the dead connection and wait there for ever; the program must end by itself.
TEST_P(LostDisplayEnd, EndsByItselfWithAnExitCode) {
    ReachTheMoment();
    if (HasFatalFailure())
        return;
    game_.EndDisplay();
    const auto status = game_.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after its display went away; "
                                    << game_.Diagnostics();
    EXPECT_TRUE(status->exited) << "ended by " << status->Describe() << "; " << game_.Diagnostics();
    EXPECT_NE(status->code, 0) << "losing the display is no ordinary end";
}

// An X error (here: the game's window destroyed by another client while the game paints into it) ends
// the game as a lost display does, not through Xlib's default handler, which exits from inside Xlib.
TEST(XErrorEnd, EndsAsALostDisplayDoes) {
    GameSession game(GameSessionOptions{});
    game.PressNewGame();
    game.X().DestroyWindow(game.MainWindow());
    const auto status = game.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after its window was destroyed; "
                                    << game.Diagnostics();
    EXPECT_TRUE(status->exited) << "ended by " << status->Describe() << "; " << game.Diagnostics();
    EXPECT_EQ(status->code, 1) << game.Diagnostics();
    const std::string errors = game.Program().StderrText();
    EXPECT_NE(errors.find("pluffel: Die Verbindung zum Bildschirm ist abgebrochen.\n"), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
}

const LostDisplay kMoments[] = {
    {"OnTheStartScreen", Moment::start_screen},
    {"DuringAGame", Moment::game},
    {"WhileTheScoreBoxIsUp", Moment::score_box},
};

INSTANTIATE_TEST_SUITE_P(Moments, LostDisplayEnd, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<LostDisplay>& row) { return row.param.name; });

} // namespace
} // namespace e2e
