#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace harness {

// A running child of this test process started from `executable`, found through /proc; the harness
// starts the program with fork and exec, so it is a direct child.
std::optional<pid_t> FindChildProcess(const std::filesystem::path& executable);

// The process's resident set (VmRSS) in KiB; nullopt once it has gone.
std::optional<long> ResidentKib(pid_t pid);
// The most resident memory the process has had (VmHWM) in KiB; nullopt once it has gone.
std::optional<long> PeakResidentKib(pid_t pid);

// Whether one of the process's threads has a name (/proc/<pid>/task/*/comm) that starts with
// `prefix`, as SDL names its audio thread; false once the process has gone.
bool HasThreadNamed(pid_t pid, std::string_view prefix);
// A thread of a process: its id (for tgkill) and its name (/proc/<pid>/task/<id>/comm).
struct ProcessThread {
    pid_t id = 0;
    std::string name;
};
// The process's threads, the main one (whose id is the process's) first; empty once it has gone.
std::vector<ProcessThread> ThreadsOf(pid_t pid);

// Stops a process with SIGSTOP for the scope, as a display server that hangs would be, and sends it
// SIGCONT when the scope ends, however it ends, so a test never leaves a stopped server behind.
class StoppedForTheScope {
public:
    // Returns once /proc shows the process stopped.
    explicit StoppedForTheScope(pid_t pid);
    StoppedForTheScope(const StoppedForTheScope&) = delete;
    StoppedForTheScope& operator=(const StoppedForTheScope&) = delete;
    ~StoppedForTheScope();

private:
    pid_t pid_;
};

// What the process's open file descriptors lead to, as /proc/<pid>/fd shows it: a path,
// "socket:[inode]", "pipe:[inode]"; empty once it has gone.
std::vector<std::string> OpenFiles(pid_t pid);

} // namespace harness
