#pragma once

#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace e2e {

// A running child of this test process started from `executable`, found through /proc; the harness
// starts the program with fork and exec, so it is a direct child.
std::optional<pid_t> find_child_process(const std::filesystem::path& executable);

// The process's resident set (VmRSS) in KiB; nullopt once it has gone.
std::optional<long> resident_kib(pid_t pid);

} // namespace e2e
