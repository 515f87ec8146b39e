/*
 * Checks what can be learnt about a process from outside, using the test process itself as the
 * subject. One test allocates and frees a large block to tell peak from current memory, the other
 * starts a named thread and looks for it before and after its end. A process id that cannot exist
 * covers the failing lookups.
 */
#include "process_status.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace harness {
namespace {

// Far above the largest process id Linux hands out (4194304), yet it still fits a 32-bit pid_t.
constexpr pid_t kNoSuchProcess = 999999999;

TEST(PeakResidentKib, GrowsWithTouchedMemory) {
    const auto before = PeakResidentKib(getpid());
    ASSERT_TRUE(before.has_value());
    constexpr std::size_t kBytes = 64u << 20;
    auto block = std::make_unique<char[]>(kBytes);
    // Pages count as resident once they are touched, so the whole 64 MiB is written.
    std::memset(block.get(), 1, kBytes);
    const auto after = PeakResidentKib(getpid());
    ASSERT_TRUE(after.has_value());
    // Asks for 60 of the 64 MiB, because the peak may already have stood a little above the
    // current use.
    EXPECT_GE(*after - *before, 60 * 1024) << *before << " KiB before, " << *after << " KiB after";
    EXPECT_EQ(block[kBytes - 1], 1);
    // A block this large goes back to the system when freed: the resident set shrinks, the peak stays.
    block.reset();
    EXPECT_LT(ResidentKib(getpid()).value_or(0), PeakResidentKib(getpid()).value_or(0) - 32 * 1024);
    EXPECT_FALSE(PeakResidentKib(kNoSuchProcess).has_value());
    EXPECT_FALSE(ResidentKib(kNoSuchProcess).has_value());
}

TEST(HasThreadNamed, FindsANamedThreadWhileItRuns) {
    std::atomic<bool> named = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // Linux allows 15 characters in a thread name; this one has 13.
        pthread_setname_np(pthread_self(), "HarnessAudio7");
        named = true;
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Looking before the worker has named itself would be a race.
    while (!named)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The shorter name matches by its beginning. These checks must not be ASSERTs: returning early
    // would destroy a joinable thread, which ends the whole test program.
    EXPECT_TRUE(HasThreadNamed(getpid(), "HarnessAudio"));
    EXPECT_FALSE(HasThreadNamed(getpid(), "HarnessVideo"));
    done = true;
    worker.join();
    EXPECT_FALSE(HasThreadNamed(getpid(), "HarnessAudio"));
    EXPECT_FALSE(HasThreadNamed(kNoSuchProcess, ""));
}

} // namespace
} // namespace harness
