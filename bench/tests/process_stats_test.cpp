/*
 * Checks ProcessCpuTime on the test's own process and on a child, and ChildProcess for the
 * environment it passes and for its Stop. The measured work is done by real threads and processes,
 * so the bounds are one-sided.
 */
#include "bench_child.h"
#include "process_stats.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace bench {
namespace {

std::chrono::nanoseconds ThreadCpuTime() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

TEST(ProcessCpuTime, CountsEveryThreadIncludingEndedOnes) {
    const auto before = ProcessCpuTime(getpid());
    std::chrono::nanoseconds spentByThread{};
    std::thread([&spentByThread] {
        const auto start = ThreadCpuTime();
        // Spins on CPU time, not wall time, so the thread uses its 30 ms even on a loaded machine.
        while (ThreadCpuTime() - start < std::chrono::milliseconds(30)) {
        }
        spentByThread = ThreadCpuTime() - start;
    }).join();
    // The thread has been joined by now, so its time must survive its end. The rest of the process
    // may add more, hence at least.
    EXPECT_GE(ProcessCpuTime(getpid()) - before, spentByThread);
}

TEST(ProcessCpuTime, ReadsAnotherProcess) {
    ChildProcess sleeper(BenchChild("/bin/sleep", {"5"}, {}));
    const auto used = ProcessCpuTime(sleeper.Pid());
    EXPECT_LT(used, std::chrono::seconds(1));
    sleeper.Stop();
    EXPECT_THROW(ProcessCpuTime(sleeper.Pid()), std::runtime_error);
}

TEST(ChildProcess, PassesTheEnvironmentAndStops) {
    const auto file = std::string("/tmp/bench_child_env_") + std::to_string(getpid());
    {
        // The trailing sleep keeps the shell alive for the Running check.
        ChildProcess shell(BenchChild("/bin/sh", {"-c", "echo \"$BENCH_ONE $HOME\" > " + file + "; sleep 30"},
                                      {"BENCH_ONE=first", "HOME=/replaced"}));
        // Waits up to 500 × 10 ms = 5 s for the first byte.
        for (int i = 0; i < 500 && std::ifstream(file).peek() == EOF; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(shell.Running());
        shell.Stop();
        EXPECT_FALSE(shell.Running());
    }
    std::string line;
    std::ifstream written(file);
    std::getline(written, line);
    EXPECT_EQ(line, "first /replaced");
    std::remove(file.c_str());
}

} // namespace
} // namespace bench
