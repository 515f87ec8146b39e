/*
 * Exercises TickProbe on the test program itself, with small functions whose every call is
 * counted. Each test finds Beat's file offset, opens a probe on the calling thread, makes its
 * calls, and must call Drain() before it reads Times() or Lost(). A probe that cannot be opened
 * skips the test rather than failing it.
 */
#include "bench_child.h"
#include "elf_symbol.h"
#include "tick_probe.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench_test_functions {
// Must stay a real function with its own entry, or the uprobe has nothing to hit: noinline and the
// empty asm keep the compiler from folding the calls away.
[[gnu::noinline]] void Beat(int* count) {
    asm volatile("");
    ++*count;
}
[[gnu::noinline]] void Other(int* count) {
    asm volatile("");
    *count += 2;
}
} // namespace bench_test_functions

namespace bench {
namespace {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::unique_ptr<TickProbe> ProbeOnThisThread(const std::string& function) {
    // Looked up outside the try, so an exception from the lookup fails the test, while a
    // runtime_error from opening the probe becomes nullptr and a skip.
    const auto offset = FunctionFileOffset("/proc/self/exe", function);
    try {
        return std::make_unique<TickProbe>(static_cast<pid_t>(syscall(SYS_gettid)), "/proc/self/exe", offset);
    } catch (const std::runtime_error& error) {
        return nullptr;
    }
}

TEST(TickProbe, RecordsEachEntryAtItsTime) {
    auto probe = ProbeOnThisThread("bench_test_functions::Beat(");
    if (!probe)
        GTEST_SKIP() << "uprobes need root here (perf_event_open refused)";
    int count = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    for (int i = 0; i < 5; ++i) {
        const std::int64_t before = NowNs();
        bench_test_functions::Beat(&count);
        // Called between the Beats to show that a neighbouring function adds no entry: count grows
        // by 1 + 2 a round, 15 after five, yet only five times may be recorded.
        bench_test_functions::Other(&count);
        calls.emplace_back(before, NowNs());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    probe->Drain();
    EXPECT_EQ(count, 15);
    ASSERT_EQ(probe->Times().size(), calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GE(probe->Times()[i], calls[i].first) << i;
        EXPECT_LE(probe->Times()[i], calls[i].second) << i;
    }
    EXPECT_EQ(probe->Lost(), 0u);
}

TEST(TickProbe, HearsOnlyItsThread) {
    auto probe = ProbeOnThisThread("bench_test_functions::Beat(");
    if (!probe)
        GTEST_SKIP() << "uprobes need root here (perf_event_open refused)";
    int count = 0;
    // The probe was opened on the test's own thread, so this call runs (count is 1) but leaves no
    // time.
    std::thread([&count] { bench_test_functions::Beat(&count); }).join();
    probe->Drain();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(probe->Times().empty());
}

TEST(TickProbe, MoreEntriesThanTheRingHoldsAtOnceSurviveRegularDrains) {
    auto probe = ProbeOnThisThread("bench_test_functions::Beat(");
    if (!probe)
        GTEST_SKIP() << "uprobes need root here (perf_event_open refused)";
    int count = 0;
    for (int round = 0; round < 4; ++round) {
        // A sample takes 16 bytes (8 of header, 8 of time). With 4 KiB pages the 64 data pages
        // hold 16384 of them: one round of 5000 fits, all 20000 without draining would not.
        for (int i = 0; i < 5000; ++i)
            bench_test_functions::Beat(&count);
        probe->Drain();
    }
    EXPECT_EQ(probe->Times().size() + probe->Lost(), 20000u);
    EXPECT_EQ(probe->Lost(), 0u);
    for (std::size_t i = 1; i < probe->Times().size(); ++i)
        ASSERT_LE(probe->Times()[i - 1], probe->Times()[i]) << i;
}

} // namespace
} // namespace bench
