#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

struct ExitStatus {
    bool exited = false; // false: ended by `signal`
    int code = 0;
    int signal = 0;

    bool Succeeded() const { return exited && code == 0; }
    static ExitStatus FromWaitStatus(int status);
    std::string Describe() const;
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// Where the child's standard output and error go when no file is named for them.
enum class UnnamedOutput {
    captured, // into an unnamed file of this process, read back with StdoutText()/StderrText()
    shared,   // into this process's own streams
};

// Whether signals from Stop() reach the child alone or everything it started too.
enum class ProcessGroup { shared, own };

struct ChildOptions {
    std::vector<std::string>
        arguments{}; // arguments[0] is the executable (a path, or a name looked up in PATH)
    std::vector<std::string> environment{}; // "NAME=value"; nothing else is inherited
    std::filesystem::path stdout_path{};    // empty: see `unnamed_output`
    std::filesystem::path stderr_path{};    // empty: see `unnamed_output`
    UnnamedOutput unnamed_output = UnnamedOutput::captured;
    std::filesystem::path working_directory{}; // empty: this process's own
    std::vector<int> inherited_fds{};          // stay open in the child, e.g. Xvfb's -displayfd
    ProcessGroup group = ProcessGroup::shared;
};

using Clock = std::chrono::steady_clock;

// A child process that dies with the test: it gets SIGKILL when the test process ends, and the
// destructor ends it if it is still running.
class ChildProcess {
public:
    // Throws std::runtime_error when the executable cannot be started.
    explicit ChildProcess(ChildOptions options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    // The moment just before fork and exec.
    Clock::time_point Started() const { return started_; }
    const ChildOptions& Options() const { return options_; }

    bool Running();
    std::optional<ExitStatus> FinalStatus() const { return status_; }
    // nullopt when it still runs after `timeout`.
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM (after SIGCONT, so a stopped child hears it), then SIGKILL after `grace`; returns how
    // it ended. With ProcessGroup::own both go to the whole group.
    ExitStatus Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    ExitStatus Kill();
    void SendSignal(int signal_number);

    std::string StdoutText() const;
    std::string StderrText() const;

private:
    void Signal(int signal_number);

    ChildOptions options_;
    pid_t pid_ = -1;
    Clock::time_point started_;
    std::optional<ExitStatus> status_;
    std::FILE* captured_out_ = nullptr;
    std::FILE* captured_err_ = nullptr;
};

struct CommandResult {
    ExitStatus status;
    std::string out;
    std::string err;
};

// Runs a short helper command (tesseract, convert, dpkg-deb) to its end; throws when it does not end
// within `timeout` or cannot be started. The environment is PATH and HOME of the test plus
// `environment`.
CommandResult RunCommand(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                         const std::vector<std::string>& environment = {});

// "NAME=value" for each of `names` that this process has.
std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& names = {"PATH", "HOME"});
// This process's whole environment with `extra` added, an entry of `extra` replacing one of the
// same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra);

// The full path of `name` looked up in PATH (a name with a slash as it is); throws when there is none.
std::filesystem::path FindExecutable(const std::string& name);

std::string ReadTextFile(const std::filesystem::path& path);

} // namespace harness
