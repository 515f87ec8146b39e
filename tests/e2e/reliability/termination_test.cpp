#include "game_session.h"
#include "nested_weston.h"
#include "process_status.h"
#include "program_environment.h"
#include "test_output.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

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

// A logout or `kill` asks the program to end (SIGTERM), Ctrl+C in its terminal too (SIGINT), and so
// does closing its terminal (SIGHUP): it ends as through its close button, whatever it is doing, with
// exit code 0 and nothing on standard error.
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
    {"InterruptOnTheStartScreen", SIGINT, Moment::start_screen},
    {"HangUpOnTheStartScreen", SIGHUP, Moment::start_screen},
    {"HangUpDuringAGame", SIGHUP, Moment::game},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest, testing::ValuesIn(kTerminations),
                         [](const testing::TestParamInfo<Termination>& row) { return row.param.name; });

// `kill` with the id of one of the program's threads: the signal is the process's, but the kernel
// hands it to that thread first. It still ends the program, even while the loop sleeps in the
// score box with no timer to wake it.
class TerminationRequestToAThread : public testing::TestWithParam<Termination> {};

TEST_P(TerminationRequestToAThread, EndsTheProgram) {
    GameSession game({.start = StartScreen::dont_await});
    ASSERT_TRUE(ReachMoment(game, GetParam().moment));
    const pid_t pid = game.Program().Pid();
    const auto threads = ThreadsOf(pid);
    std::string names;
    for (const ProcessThread& thread : threads)
        names += thread.name + " ";
    ASSERT_GT(threads.size(), 1U) << "only the main thread runs: " << names;
    const ProcessThread& other = threads.back();
    ASSERT_EQ(kill(other.id, GetParam().signal_number), 0);
    const auto status = game.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after the signal reached its thread "
                                    << other.name << " (threads: " << names << "); " << game.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0") << game.Diagnostics();
}

const Termination kThreadTerminations[] = {
    {"TermDuringAGame", SIGTERM, Moment::game},
    {"TermWhileTheScoreBoxIsUp", SIGTERM, Moment::score_box},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequestToAThread, testing::ValuesIn(kThreadTerminations),
                         [](const testing::TestParamInfo<Termination>& row) { return row.param.name; });

// The display server hangs (stopped, as a debugger or a stuck compositor leaves it): the signal still
// ends the program, within the second it may spend on a clean end, with the same exit code. The
// server is let go again however the test ends.
class TerminationWithTheXServerStopped : public testing::TestWithParam<Termination> {};

TEST_P(TerminationWithTheXServerStopped, EndsTheProgramAllTheSame) {
    GameSession game({.start = StartScreen::dont_await});
    ASSERT_TRUE(ReachMoment(game, GetParam().moment));
    std::optional<ExitStatus> status;
    {
        const StoppedForTheScope stopped(game.Server().Pid());
        game.Program().SendSignal(GetParam().signal_number);
        status = game.Program().WaitForExit(10s);
    }
    ASSERT_TRUE(status.has_value())
        << "the program still runs 10 s after the signal with its X server stopped; " << game.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0") << game.Diagnostics();
    EXPECT_EQ(game.Program().StderrText(), "");
}

const Termination kXStalls[] = {
    {"TermOnTheStartScreen", SIGTERM, Moment::start_screen},
    {"TermDuringAGame", SIGTERM, Moment::game},
    {"InterruptOnTheStartScreen", SIGINT, Moment::start_screen},
    {"HangUpDuringAGame", SIGHUP, Moment::game},
};

INSTANTIATE_TEST_SUITE_P(Signals, TerminationWithTheXServerStopped, testing::ValuesIn(kXStalls),
                         [](const testing::TestParamInfo<Termination>& row) { return row.param.name; });

// The same on Wayland, with Weston stopped under the game.
class TerminationWithTheCompositorStopped : public testing::TestWithParam<int> {};

TEST_P(TerminationWithTheCompositorStopped, EndsTheProgramAllTheSame) {
    const auto output_dir = TestOutputDir();
    NestedWeston weston({.screen = {800, 600}, .log_dir = output_dir});
    ChildOptions options;
    options.arguments = {PluffelExecutable().string()};
    options.environment = ProgramEnvironment({.desktop = weston.ClientEnvironment()});
    options.stdout_path = output_dir / "pluffel.stdout";
    options.stderr_path = output_dir / "pluffel.stderr";
    ChildProcess program(options);
    XClient x(weston.Server().DisplayName());
    const PluffelLayout layout({800, 600});
    ASSERT_TRUE(x.WaitForScreen([&](const Picture& s) { return layout.StartPanelShown(s); }, 30s).satisfied)
        << "no start screen on Weston; program stderr: " << program.StderrText()
        << "; Weston: " << weston.Log();
    std::optional<ExitStatus> status;
    {
        const StoppedForTheScope stopped(weston.Pid());
        program.SendSignal(GetParam());
        status = program.WaitForExit(10s);
    }
    ASSERT_TRUE(status.has_value()) << "the program still runs 10 s after the signal with Weston stopped";
    EXPECT_EQ(status->Describe(), "exit code 0") << program.StderrText();
    EXPECT_EQ(program.StderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationWithTheCompositorStopped, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string(row.param == SIGTERM ? "Term" : "HangUp");
                         });

} // namespace
} // namespace e2e
