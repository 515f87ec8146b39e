#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Hears every entry of one function in a running program through a uprobe (perf_event_open), without
// changing or preloading anything in it, and keeps the CLOCK_MONOTONIC time of each entry.
class TickProbe {
public:
    TickProbe(pid_t thread, const std::string& elfFile, std::uint64_t fileOffset);
    ~TickProbe();
    TickProbe(const TickProbe&) = delete;
    TickProbe& operator=(const TickProbe&) = delete;

    // Moves what the kernel has recorded so far into Times().
    void Drain();
    // Nanoseconds on CLOCK_MONOTONIC, as steady_clock counts them on Linux.
    const std::vector<std::int64_t>& Times() const { return times_; }
    std::uint64_t Lost() const { return lost_; }

private:
    int fd_ = -1;
    void* ring_ = nullptr;
    std::size_t ringBytes_ = 0;
    std::vector<std::int64_t> times_;
    std::uint64_t lost_ = 0;
};

} // namespace bench
