#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

namespace bench {

// The CPU time of every thread of the process so far, user and system (utime + stime), in the kernel's
// own nanoseconds rather than /proc/PID/stat's 10 ms clock ticks; threads that have ended count too.
std::chrono::nanoseconds ProcessCpuTime(pid_t pid);

// VmHWM: the most resident memory the process has had, in kB.
long PeakResidentKb(pid_t pid);

// Whether one of the process's threads has a name that starts with prefix (SDL names its audio thread).
bool HasThreadNamed(pid_t pid, const std::string& prefix);

} // namespace bench
