/*
 * Checks the child process wrapper against real shell commands: how an end is reported, what
 * environment and output streams the child has, and how it is stopped. The tests that stop
 * something rely on time limits, so their children would run for 30 s or for good if nothing ended
 * them. An upper bound on the elapsed time then shows that the wrapper did it. The last test
 * checks that a temporary directory goes away with its scope.
 */
#include "child_process.h"
#include "polling.h"
#include "temporary_directory.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace harness {
namespace {

using namespace std::chrono_literals;

// The expected status reads: ended by itself, exit code, signal. So {true, 3, 0} is "exit 3" and
// {false, 0, SIGTERM} is a death by signal.
struct EndCase {
    const char* script;
    ExitStatus expected;
};

class ChildProcessEnd : public testing::TestWithParam<EndCase> {};

TEST_P(ChildProcessEnd, ReportsHowTheChildEnded) {
    ChildProcess child({{"sh", "-c", GetParam().script}, {}, {}, {}, {}});
    const auto status = child.WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "expected \"" << GetParam().script << "\" to end within 10 s";
    EXPECT_EQ(status->Describe(), GetParam().expected.Describe());
    EXPECT_FALSE(child.Running());
}

// $$ is the shell's own process ID, so these scripts end themselves by a signal.
INSTANTIATE_TEST_SUITE_P(Cases, ChildProcessEnd,
                         testing::Values(EndCase{"exit 0", {true, 0, 0}}, EndCase{"exit 3", {true, 3, 0}},
                                         EndCase{"kill -TERM $$", {false, 0, SIGTERM}},
                                         EndCase{"kill -SEGV $$", {false, 0, SIGSEGV}}));

TEST(ChildProcess, GivesTheChildOnlyTheEnvironmentAskedFor) {
    const auto result =
        RunCommand({"sh", "-c", "env | grep -v '^PWD=' | grep -v '^SHLVL=' | grep -v '^_=' | sort"}, 10s,
                   {"PLUFFEL_A=1", "PLUFFEL_B=two words"});
    ASSERT_EQ(result.status.Describe(), "exit code 0") << result.err;
    std::string expected;
    for (const char* name : {"HOME", "PATH"})
        if (const char* value = std::getenv(name))
            expected += std::string(name) + "=" + value + "\n";
    EXPECT_EQ(result.out, expected + "PLUFFEL_A=1\nPLUFFEL_B=two words\n");
}

TEST(ChildProcess, KeepsStdoutAndStderrApart) {
    const auto result = RunCommand({"sh", "-c", "echo out; echo err >&2"}, 10s);
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
}

TEST(ChildProcess, StillRunningAfterTimeoutIsNoExitAndStopEndsIt) {
    ChildProcess child({{"sleep", "30"}, {}, {}, {}, {}});
    EXPECT_FALSE(child.WaitForExit(100ms).has_value()) << "expected sleep 30 to still run after 100 ms";
    EXPECT_TRUE(child.Running());
    EXPECT_EQ(child.Stop().Describe(), (ExitStatus{false, 0, SIGTERM}.Describe()));
}

TEST(ChildProcess, StopKillsAChildThatIgnoresTerm) {
    ChildProcess child(
        {{"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"}, {}, {}, {}, {}});
    // The shell needs time to set its trap; a TERM that came earlier would end it and the test
    // would see SIGTERM instead of SIGKILL.
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(child.Stop(300ms).Describe(), (ExitStatus{false, 0, SIGKILL}.Describe()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// A child in a group of its own takes what it started with it when stopped; one in the test's group
// leaves it behind.
TEST(ChildProcess, StopEndsTheWholeGroupOfAChildWithAGroupOfItsOwn) {
    for (const ProcessGroup group : {ProcessGroup::own, ProcessGroup::shared}) {
        ChildOptions options;
        // The shell prints the process ID of its background sleep and then waits, so that it is
        // still alive when Stop comes.
        options.arguments = {"sh", "-c", "sleep 30 & echo $!; wait"};
        options.environment = InheritedEnvironment({"PATH"});
        options.group = group;
        ChildProcess child(options);
        const auto started =
            PollUntil([&] { return child.StdoutText(); },
                      [](const std::string& out) { return out.find('\n') != std::string::npos; }, 10s);
        ASSERT_TRUE(started.satisfied);
        const pid_t grandchild = std::stoi(started.last);
        child.Stop(2s);
        // Signal 0 delivers nothing and only asks whether the process exists. Polling is needed
        // since a killed process keeps its ID until it is reaped. For the shared group this runs
        // the full 2 s, as the sleep lives on.
        const bool gone =
            PollUntil([&] { return kill(grandchild, 0) != 0; }, [](bool g) { return g; }, 2s).satisfied;
        EXPECT_EQ(gone, group == ProcessGroup::own)
            << (group == ProcessGroup::own ? "own group" : "shared group");
        // The sleep left behind in the shared case would otherwise outlast the test.
        if (!gone)
            kill(grandchild, SIGKILL);
    }
}

TEST(ChildProcess, MissingExecutableThrows) {
    // One case is a path, the other a bare name that has to be searched for; both must fail in the
    // constructor.
    EXPECT_THROW(ChildProcess({{"/nonexistent/pluffel"}, {}, {}, {}, {}}), std::runtime_error);
    EXPECT_THROW(ChildProcess({{"pluffel-no-such-command"}, {}, {}, {}, {}}), std::runtime_error);
}

TEST(ChildProcess, RunCommandGivesUpOnAHangingCommand) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(RunCommand({"sleep", "30"}, 200ms), std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(TemporaryDirectory, IsRemovedWithItsContents) {
    std::filesystem::path kept;
    {
        TemporaryDirectory dir;
        kept = dir.Path();
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        std::filesystem::create_directories(kept / "a" / "b");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
} // namespace harness
