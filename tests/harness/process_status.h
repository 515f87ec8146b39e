#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// A running child of this test process started from `executable`, found through /proc; the harness
// starts the program with fork and exec, so it is a direct child.
std::optional<pid_t> FindChildProcess(const std::filesystem::path& executable);

// The process's resident set (VmRSS) in KiB; nullopt once it has gone.
std::optional<long> ResidentKib(pid_t pid);

// The names of the process's threads (/proc/<pid>/task/*/comm); empty once it has gone.
std::vector<std::string> ThreadNames(pid_t pid);
// What the process's open file descriptors lead to, as /proc/<pid>/fd shows it: a path,
// "socket:[inode]", "pipe:[inode]"; empty once it has gone.
std::vector<std::string> OpenFiles(pid_t pid);

} // namespace harness
