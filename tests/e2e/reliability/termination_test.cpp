#include "game_session.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct Termination {
    const char* name;
    int signal_number;
    Moment moment;
};

void PrintTo(const Termination& row, std::ostream* out) {
    *out << row.name;
}

// A logout or `kill` asks the program to end (SIGTERM), Ctrl+C in its terminal too (SIGINT): it ends
// as through its close button, whatever it is doing, with exit code 0 and nothing on standard error.
class TerminationRequest : public testing::TestWithParam<Termination> {
protected:
    TerminationRequest() : game_({.start = StartScreen::dont_await}) {}

    void ReachTheMoment() { ASSERT_TRUE(ReachMoment(game_, GetParam().moment)); }

    GameSession game_;
};

TEST_P(TerminationRequest, EndsTheProgramCleanly) {
    ReachTheMoment();
    if (HasFatalFailure())
        return;
    game_.Program().SendSignal(GetParam().signal_number);
    const auto status = game_.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after the signal; "
                                    << game_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0") << game_.Diagnostics();
    EXPECT_EQ(game_.Program().StderrText(), "");
    EXPECT_TRUE(game_.WindowTitles().empty());
}

const Termination kTerminations[] = {
    {"TermOnTheStartScreen", SIGTERM, Moment::start_screen},
    {"TermDuringAGame", SIGTERM, Moment::game},
    {"TermWhileTheScoreBoxIsUp", SIGTERM, Moment::score_box},
    {"InterruptDuringAGame", SIGINT, Moment::game},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest, testing::ValuesIn(kTerminations),
                         [](const testing::TestParamInfo<Termination>& row) { return row.param.name; });

} // namespace
} // namespace e2e
