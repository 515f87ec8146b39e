#include "process_stats.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <time.h>

namespace bench {

std::chrono::nanoseconds ProcessCpuTime(pid_t pid) {
    clockid_t clock{};
    if (const int error = clock_getcpuclockid(pid, &clock); error != 0)
        throw std::runtime_error("no CPU clock for process " + std::to_string(pid) + ": " +
                                 std::strerror(error));
    timespec time{};
    if (clock_gettime(clock, &time) != 0)
        throw std::runtime_error("cannot read the CPU clock of process " + std::to_string(pid) + ": " +
                                 std::strerror(errno));
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

bool HasThreadNamed(pid_t pid, const std::string& prefix) {
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with(prefix))
            return true;
    }
    return false;
}

} // namespace bench
