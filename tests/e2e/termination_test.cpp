#include "game_under_test.h"
#include "pluffel_session.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

enum class Moment { start_screen, game, score_box };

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

    void reach_the_moment() {
        XClient& x = game_.x();
        ASSERT_TRUE(game_.wait_for_start_screen(30s)) << game_.diagnostics();
        if (GetParam().moment == Moment::start_screen)
            return;
        x.click(game_.layout().new_game_button().centre());
        const auto started =
            x.wait_for_screen([&](const Picture& s) { return !game_.start_panel_shown(s); }, 5s);
        ASSERT_TRUE(started.satisfied) << "the game did not start; " << game_.diagnostics();
        if (GetParam().moment == Moment::game) {
            std::this_thread::sleep_for(2500ms);
            return;
        }
        x.move_pointer({5, 595});
        const auto box =
            poll_until([&] { return x.window_count("Pluffel"); }, [](int n) { return n == 2; }, 60s, 100ms);
        ASSERT_TRUE(box.satisfied) << "no score box after ten misses; " << game_.diagnostics();
    }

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
