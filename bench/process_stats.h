#pragma once

#include <chrono>
#include <sys/types.h>

namespace bench {

// The CPU time of every thread of the process so far, user and system (utime + stime), in the kernel's
// own nanoseconds rather than /proc/PID/stat's 10 ms clock ticks; threads that have ended count too.
std::chrono::nanoseconds ProcessCpuTime(pid_t pid);

} // namespace bench
