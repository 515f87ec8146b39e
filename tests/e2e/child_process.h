#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

struct ExitStatus {
    bool exited = false; // false: ended by `signal`
    int code = 0;
    int signal = 0;

    static ExitStatus from_wait_status(int status);
    std::string describe() const;
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

struct ChildOptions {
    std::vector<std::string>
        arguments; // arguments[0] is the executable (a path, or a name looked up in PATH)
    std::vector<std::string> environment; // "NAME=value"; nothing else is inherited
    std::filesystem::path stdout_path;    // empty: /dev/null
    std::filesystem::path stderr_path;    // empty: /dev/null
    std::vector<int> inherited_fds;       // stay open in the child, e.g. Xvfb's -displayfd
};

// A child process that dies with the test: it gets SIGKILL when the test process ends, and the
// destructor ends it if it is still running.
class ChildProcess {
public:
    // Throws std::runtime_error when the executable cannot be started.
    explicit ChildProcess(ChildOptions options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    const ChildOptions& options() const { return options_; }

    bool running();
    std::optional<ExitStatus> exit_status() const { return status_; }
    // nullopt when it still runs after `timeout`.
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after `grace`; returns how it ended.
    ExitStatus stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    void send_signal(int signal_number);

    std::string stdout_text() const;
    std::string stderr_text() const;

private:
    ChildOptions options_;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

struct CommandResult {
    ExitStatus status;
    std::string out;
    std::string err;
};

// Runs a short helper command (tesseract, convert) to its end; throws when it does not end within
// `timeout` or cannot be started. The environment is PATH and HOME of the test plus `environment`.
CommandResult run_command(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& environment = {});

std::string read_text_file(const std::filesystem::path& path);

// A fresh directory under TMPDIR, removed with everything in it by the destructor.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace e2e
