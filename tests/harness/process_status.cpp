/*
 * Answers questions about running processes by reading their entries under /proc, and can hold a
 * process stopped for a while. A process may end between any two steps, so a file that cannot be
 * opened or a link that cannot be read becomes an empty result or a skipped entry. StatOf supplies
 * both the parent, used to find a child, and the state, used to confirm a stop.
 */
#include "process_status.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace harness {
namespace {

struct StatHead {
    char state = 0;
    pid_t parent = 0;
};

// Takes the two fields after the command name: "42 (a b) S 7" gives state 'S' and parent 7.
// Searching for the last ')' matters because the name may contain one itself.
std::optional<StatHead> StatOf(const std::filesystem::path& proc_entry) {
    std::ifstream in(proc_entry / "stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The command name in parentheses may hold blanks; the fields after its last ')' are plain.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    StatHead head;
    long parent = 0;
    if (!(fields >> head.state >> parent))
        return std::nullopt;
    head.parent = static_cast<pid_t>(parent);
    return head;
}

std::optional<pid_t> ParentOf(const std::filesystem::path& proc_entry) {
    const auto head = StatOf(proc_entry);
    return head ? std::optional<pid_t>(head->parent) : std::nullopt;
}

// 'T' for a stopped process; nullopt once it has gone.
std::optional<char> StateOf(pid_t pid) {
    const auto head = StatOf("/proc/" + std::to_string(pid));
    return head ? std::optional<char>(head->state) : std::nullopt;
}

// A field of /proc/<pid>/status given in kB, such as "VmRSS:".
std::optional<long> StatusKib(pid_t pid, std::string_view field) {
    // std::stol skips the blanks before the number and stops at the unit, so "VmRSS:   1234 kB"
    // gives 1234.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(field))
            return std::stol(line.substr(field.size()));
    return std::nullopt;
}

} // namespace

std::optional<pid_t> FindChildProcess(const std::filesystem::path& executable) {
    std::error_code error;
    // The exe links compared below hold resolved paths, so a relative path or one through a
    // symbolic link has to be resolved first.
    const auto wanted = std::filesystem::weakly_canonical(executable, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // /proc also holds entries that are no processes; only names made of digits alone reach
        // std::stol below.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that has gone gives nullopt, which compares unequal to any pid and is passed
        // over.
        if (ParentOf(entry.path()) != getpid())
            continue;
        std::error_code link_error;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", link_error);
        if (!link_error && exe == wanted)
            return static_cast<pid_t>(std::stol(name));
    }
    return std::nullopt;
}

std::optional<long> ResidentKib(pid_t pid) {
    return StatusKib(pid, "VmRSS:");
}

std::optional<long> PeakResidentKib(pid_t pid) {
    return StatusKib(pid, "VmHWM:");
}

std::vector<ProcessThread> ThreadsOf(pid_t pid) {
    std::vector<ProcessThread> threads;
    // With an error code the iterator does not throw when the folder cannot be opened but starts
    // at its end, which leaves the list empty.
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ProcessThread thread{static_cast<pid_t>(std::stol(task.path().filename().string())), {}};
        std::getline(std::ifstream(task.path() / "comm"), thread.name);
        threads.push_back(std::move(thread));
    }
    // Moves the main thread to the front and keeps the others in the order they were listed.
    std::stable_partition(threads.begin(), threads.end(),
                          [pid](const ProcessThread& t) { return t.id == pid; });
    return threads;
}

bool HasThreadNamed(pid_t pid, std::string_view prefix) {
    const auto threads = ThreadsOf(pid);
    return std::any_of(threads.begin(), threads.end(),
                       [prefix](const ProcessThread& thread) { return thread.name.starts_with(prefix); });
}

// Sending the signal does not wait for it to take effect, so the state is polled, for at most 500
// sleeps of 2 ms, about a second. A process that has gone counts as 'T', which ends the wait at
// once.
StoppedForTheScope::StoppedForTheScope(pid_t pid) : pid_(pid) {
    kill(pid_, SIGSTOP);
    for (int tries = 0; tries < 500 && StateOf(pid_).value_or('T') != 'T'; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

StoppedForTheScope::~StoppedForTheScope() {
    kill(pid_, SIGCONT);
}

std::vector<std::string> OpenFiles(pid_t pid) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        // A descriptor closed between the listing and this read is left out; the rest are still
        // reported. Two descriptors on one file give two entries.
        std::error_code link_error;
        const auto target = std::filesystem::read_symlink(fd.path(), link_error);
        if (!link_error)
            files.push_back(target.string());
    }
    return files;
}

} // namespace harness
