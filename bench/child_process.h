#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// The full path of a program on PATH; throws when there is none.
std::string FindProgram(const std::string& name);

// A program the benchmark started, stopped (SIGTERM, then SIGKILL) when it goes out of scope.
class ChildProcess {
public:
    // extraEnvironment holds NAME=value entries that are added to (or replace) the driver's own.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extraEnvironment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The moment just before fork and exec.
    Clock::time_point Started() const { return started_; }
    bool Running();
    void Signal(int signal) const;
    void Stop();

private:
    pid_t pid_ = -1;
    Clock::time_point started_;
    bool reaped_ = false;
};

} // namespace bench
