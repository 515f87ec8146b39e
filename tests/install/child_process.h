#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace install_test {

struct LaunchOptions {
    std::vector<std::string> arguments;      // arguments[0]: a path, or a name looked up in PATH
    std::vector<std::string> environment;    // "NAME=value"; nothing else is passed on
    std::filesystem::path working_directory; // empty: the test's own
    std::vector<int> inherited_fds;          // stay open in the child
};

// A process that cannot outlive the test: it gets SIGKILL when the test process dies, and the
// destructor kills it if it still runs. Its standard output and error are kept in memory files.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const LaunchOptions& options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool running();
    // The exit code, or 128 + signal number; nullopt while it still runs after `timeout`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
    void kill();

    std::string output() const;
    std::string errors() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    std::FILE* output_ = nullptr;
    std::FILE* errors_ = nullptr;
};

struct CommandResult {
    int exit_code = 0;
    std::string output;
    std::string errors;
};

// Runs a tool (dpkg-deb, xwininfo) to its end with the test's environment plus `extra_environment`;
// throws std::runtime_error when it does not end within `timeout`.
CommandResult run_command(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& extra_environment = {});

// The test's PATH and HOME, for programs started with an environment of their own.
std::vector<std::string> basic_environment();

} // namespace install_test
