/*
 * Finds the CPU-time clock that belongs to a process and reads it as nanoseconds, throwing when
 * either step fails.
 */
#include "process_stats.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <time.h>

namespace bench {

std::chrono::nanoseconds ProcessCpuTime(pid_t pid) {
    clockid_t clock{};
    // The error number is the return value here, while clock_gettime below leaves it in errno.
    if (const int error = clock_getcpuclockid(pid, &clock); error != 0)
        throw std::runtime_error("no CPU clock for process " + std::to_string(pid) + ": " +
                                 std::strerror(error));
    timespec time{};
    if (clock_gettime(clock, &time) != 0)
        throw std::runtime_error("cannot read the CPU clock of process " + std::to_string(pid) + ": " +
                                 std::strerror(errno));
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

} // namespace bench
