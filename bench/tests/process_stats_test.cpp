#include "bench_child.h"
#include "process_stats.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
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
        while (ThreadCpuTime() - start < std::chrono::milliseconds(30)) {
        }
        spentByThread = ThreadCpuTime() - start;
    }).join();
    EXPECT_GE(ProcessCpuTime(getpid()) - before, spentByThread);
}

TEST(ProcessCpuTime, ReadsAnotherProcess) {
    ChildProcess sleeper(BenchChild("/bin/sleep", {"5"}, {}));
    const auto used = ProcessCpuTime(sleeper.Pid());
    EXPECT_LT(used, std::chrono::seconds(1));
    sleeper.Stop();
    EXPECT_THROW(ProcessCpuTime(sleeper.Pid()), std::runtime_error);
}

TEST(PeakResidentKb, GrowsWithTouchedMemory) {
    const long before = PeakResidentKb(getpid());
    constexpr std::size_t kBytes = 64u << 20;
    auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    const long after = PeakResidentKb(getpid());
    EXPECT_GE(after - before, 60 * 1024) << before << " kB before, " << after << " kB after";
    EXPECT_EQ(block[kBytes - 1], 1);
    EXPECT_THROW(PeakResidentKb(999999999), std::runtime_error);
}

TEST(HasThreadNamed, FindsANamedThread) {
    std::atomic<bool> named = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "BenchAudio7");
        named = true;
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!named)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(HasThreadNamed(getpid(), "BenchAudio"));
    EXPECT_FALSE(HasThreadNamed(getpid(), "BenchVideo"));
    done = true;
    worker.join();
    EXPECT_FALSE(HasThreadNamed(getpid(), "BenchAudio"));
}

TEST(ChildProcess, PassesTheEnvironmentAndStops) {
    const auto file = std::string("/tmp/bench_child_env_") + std::to_string(getpid());
    {
        ChildProcess shell(BenchChild("/bin/sh", {"-c", "echo \"$BENCH_ONE $HOME\" > " + file + "; sleep 30"},
                                      {"BENCH_ONE=first", "HOME=/replaced"}));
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
