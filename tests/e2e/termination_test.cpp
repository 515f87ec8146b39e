#include "game_under_test.h"
#include "pluffel_session.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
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
    TerminationRequest() : game_(Size{800, 600}, pluffel_executable(), {"SDL_AUDIODRIVER=dummy"}) {}

    void reach_the_moment() { ASSERT_TRUE(ReachMoment(game_, GetParam().moment)); }

    GameUnderTest game_;
};

TEST_P(TerminationRequest, EndsTheProgramCleanly) {
    reach_the_moment();
    if (HasFatalFailure())
        return;
    game_.program().send_signal(GetParam().signal_number);
    const auto status = game_.program().wait_for_exit(10s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after the signal; "
                                    << game_.diagnostics();
    EXPECT_EQ(status->describe(), "exit code 0") << game_.diagnostics();
    EXPECT_EQ(game_.program().stderr_text(), "");
    EXPECT_TRUE(game_.window_titles().empty());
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
