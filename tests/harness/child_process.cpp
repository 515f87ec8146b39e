/*
 * Runs programs as child processes, with control over their output, environment, working directory
 * and process group, and stops them again. The constructor prepares everything before fork, and
 * the child then only rearranges descriptors and calls execve, reporting a failure through a pipe
 * that the constructor reads before it returns. Running() and the other waiting methods store the
 * exit status once the child is reaped. Later calls rely on that stored status, because the system
 * may give the process id to another process after that.
 */
#include "child_process.h"

#include "temporary_directory.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace harness {
namespace {

using namespace std::chrono_literals;

// The pointers refer to the strings' own buffers, so the vector must outlive the result and stay
// unchanged. The closing null pointer is how execve finds the end of the list.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Uses pread with its own offset, because the child's descriptor shares the file position with
// ours: an ordinary read or a rewind would move the place where the child writes next.
std::string ReadAll(std::FILE* file) {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = pread(fileno(file), buffer, sizeof buffer, offset);
        if (count <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

// An output stream of the child: a named file, an unnamed one of ours, or ours (-1: leave it).
int OutputFd(const std::filesystem::path& path, std::FILE* captured) {
    if (!path.empty())
        return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return captured != nullptr ? fileno(captured) : -1;
}

// Everything the child needs, gathered before fork so that it need not allocate memory. The
// pointers refer to the constructor's locals and options, which live past the fork.
struct ChildStart {
    const char* executable;
    char* const* argv;
    char* const* envp;
    int out;
    int err;
    const char* working_directory; // nullptr: stay
    const std::vector<int>* inherited;
    bool own_group;
    int error_pipe;
    pid_t parent;
};

// Sends errno to the waiting constructor. _exit skips the exit handlers and the flushing of stdio
// buffers, which are copies of the parent's and would otherwise be written twice.
[[noreturn]] void ReportAndExit(int error_pipe) {
    const int e = errno;
    [[maybe_unused]] auto n = write(error_pipe, &e, sizeof e);
    _exit(127);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(const ChildStart& start) {
    if (start.own_group)
        setpgid(0, 0);
    // Linux kills the child when the thread that forked it ends, so a child should not be started
    // from a short-lived thread. The parent may already be gone before this call takes effect,
    // which the comparison below catches.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != start.parent)
        _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0)
        ReportAndExit(start.error_pipe);
    // dup2 leaves the copies at 1 and 2 without the close-on-exec flag, so they survive execve
    // although OutputFd opens named files with it.
    if ((start.out >= 0 && dup2(start.out, 1) < 0) || (start.err >= 0 && dup2(start.err, 2) < 0))
        ReportAndExit(start.error_pipe);
    // Clearing the descriptor flags removes close-on-exec, so these stay open in the program under
    // the same numbers.
    for (const int fd : *start.inherited)
        fcntl(fd, F_SETFD, 0);
    if (start.working_directory != nullptr && chdir(start.working_directory) != 0)
        ReportAndExit(start.error_pipe);
    // Returns only on failure, so the line after it needs no test.
    execve(start.executable, start.argv, start.envp);
    ReportAndExit(start.error_pipe);
}

} // namespace

// Exit code 3 becomes {true, 3, 0}, and death by signal 9 becomes {false, 0, 9}.
ExitStatus ExitStatus::FromWaitStatus(int status) {
    if (WIFEXITED(status))
        return {true, WEXITSTATUS(status), 0};
    return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

std::string ExitStatus::Describe() const {
    if (exited)
        return "exit code " + std::to_string(code);
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

// A name containing a slash is returned unchecked, so a missing file there shows up later as an
// execve failure. An empty PATH entry means the current directory, as in a shell.
std::filesystem::path FindExecutable(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error("cannot find executable \"" + name + "\" in PATH (is it installed?)");
}

ChildProcess::ChildProcess(ChildOptions options) : options_(std::move(options)) {
    if (options_.arguments.empty())
        throw std::invalid_argument("ChildProcess needs at least the executable");
    const std::string executable = FindExecutable(options_.arguments.front()).string();
    // Copies, because CStrings needs strings it can point into as mutable; the options stay as
    // given.
    std::vector<std::string> arguments = options_.arguments;
    std::vector<std::string> environment = options_.environment;
    const auto argv = CStrings(arguments);
    const auto envp = CStrings(environment);
    // Streams without a path get an unnamed temporary file here. Otherwise they stay null, and the
    // child writes to the same place as this process.
    if (options_.unnamed_output == UnnamedOutput::captured) {
        if (options_.stdout_path.empty())
            captured_out_ = std::tmpfile();
        if (options_.stderr_path.empty())
            captured_err_ = std::tmpfile();
    }
    const int out = OutputFd(options_.stdout_path, captured_out_);
    const int err = OutputFd(options_.stderr_path, captured_err_);
    // Closes just the descriptors opened for a path. The captured ones belong to their FILE
    // objects, which are read later and closed by the destructor.
    const auto close_outputs = [&] {
        for (const auto& [fd, path] : {std::pair{out, &options_.stdout_path}, {err, &options_.stderr_path}})
            if (fd >= 0 && !path->empty())
                close(fd);
    };
    if ((!options_.stdout_path.empty() && out < 0) || (!options_.stderr_path.empty() && err < 0)) {
        close_outputs();
        throw std::runtime_error("cannot open the output files of " + executable + ": " +
                                 std::strerror(errno));
    }
    const std::string working_directory = options_.working_directory.string();

    // Tells a failed start from a good one: a successful execve closes the child's write end, so
    // the read below gets 0 bytes, while a failure delivers an errno value.
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) {
        close_outputs();
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    const ChildStart start{executable.c_str(),
                           argv.data(),
                           envp.data(),
                           out,
                           err,
                           working_directory.empty() ? nullptr : working_directory.c_str(),
                           &options_.inherited_fds,
                           options_.group == ProcessGroup::own,
                           error_pipe[1],
                           getpid()};
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0)
        ExecChild(start);
    // This copy of the write end has to go before the read, which would otherwise wait forever for
    // end of file.
    close(error_pipe[1]);
    close_outputs();
    if (pid_ < 0) {
        close(error_pipe[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    // Also here, so that the group exists before Stop() can signal it.
    if (options_.group == ProcessGroup::own)
        setpgid(pid_, pid_);
    int child_errno = 0;
    ssize_t n;
    do {
        // Blocks until the child has called execve or given up, so once the constructor returns,
        // the new program has replaced the forked copy.
        n = read(error_pipe[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    close(error_pipe[0]);
    if (n > 0) {
        int status = 0;
        // The child is about to exit after its report. Waiting here reaps it, since the destructor
        // does not run for a constructor that throws.
        waitpid(pid_, &status, 0);
        status_ = ExitStatus::FromWaitStatus(status);
        throw std::runtime_error("cannot start " + executable + ": " + std::strerror(child_errno));
    }
}

ChildProcess::~ChildProcess() {
    if (!status_)
        Stop(500ms);
    for (std::FILE* file : {captured_out_, captured_err_})
        if (file != nullptr)
            std::fclose(file);
}

// Asking also reaps: when the child has ended, WNOHANG returns its id and the status is stored.
// Calls after that answer from the stored status without touching the process id.
bool ChildProcess::Running() {
    if (status_)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = ExitStatus::FromWaitStatus(status);
        return false;
    }
    return true;
}

// Checks the child before the clock, so even a timeout of 0 reports one that has already ended. A
// nullopt means that it is still running; nothing is stopped here.
std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Running()) {
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return status_;
}

// Reaches the child alone, even when it leads its own group. The Running() test keeps the signal
// from going to a reused process id.
void ChildProcess::SendSignal(int signal_number) {
    if (Running())
        kill(pid_, signal_number);
}

// A negative id addresses the whole group. That branch does not ask whether the child is running,
// because other members may remain after it has ended.
void ChildProcess::Signal(int signal_number) {
    if (options_.group == ProcessGroup::own)
        kill(-pid_, signal_number);
    else if (Running())
        kill(pid_, signal_number);
}

// Asks politely, waits up to `grace`, then kills. With a shared group, a child that has ended is
// enough. With its own group, the call goes on to Kill() even after the child has exited, so that
// remaining members are killed too.
ExitStatus ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (status_ && options_.group == ProcessGroup::shared)
        return *status_;
    // A stopped process does not act on SIGTERM until it is continued.
    Signal(SIGCONT);
    Signal(SIGTERM);
    if (auto status = WaitForExit(grace); status && options_.group == ProcessGroup::shared)
        return *status;
    return Kill();
}

ExitStatus ChildProcess::Kill() {
    // The group may outlive its leader; what it started goes with it.
    if (options_.group == ProcessGroup::own)
        kill(-pid_, SIGKILL);
    // Often still true right after the group kill, since ending takes a moment. The second SIGKILL
    // then does no harm and covers the shared case, and the blocking wait is short because SIGKILL
    // cannot be caught or ignored.
    if (!Running())
        return *status_;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = ExitStatus::FromWaitStatus(status);
    return *status_;
}

// May be called while the child runs, and then gives what has been written so far. Output that was
// neither captured nor sent to a named file gives an empty string.
std::string ChildProcess::StdoutText() const {
    if (captured_out_ != nullptr)
        return ReadAll(captured_out_);
    return options_.stdout_path.empty() ? std::string() : ReadTextFile(options_.stdout_path);
}

std::string ChildProcess::StderrText() const {
    if (captured_err_ != nullptr)
        return ReadAll(captured_err_);
    return options_.stderr_path.empty() ? std::string() : ReadTextFile(options_.stderr_path);
}

// A file that cannot be opened gives an empty string rather than an exception, so callers that
// need content must check for it, as ReadBmp does with its size test.
std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Unset variables are left out, while one set to an empty value is kept as "NAME=".
std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& names) {
    std::vector<std::string> environment;
    for (const auto& name : names)
        if (const char* value = std::getenv(name.c_str()))
            environment.push_back(name + "=" + value);
    return environment;
}

// Entries in `extra` replace inherited ones of the same name. Whole names are compared, so
// "PATH=/x" replaces PATH but leaves PATH_INFO alone.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& added) { return name_of(added) == name_of(text); }))
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// Runs a command to its end and returns its status and output; a nonzero exit code is returned,
// not thrown. The child sees just the variables picked by InheritedEnvironment() followed by
// `environment`, not the full environment of this process.
CommandResult RunCommand(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                         const std::vector<std::string>& environment) {
    ChildOptions options;
    options.arguments = arguments;
    options.environment = InheritedEnvironment();
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    ChildProcess child(options);
    const auto status = child.WaitForExit(timeout);
    if (!status) {
        // Ends the child before throwing, so that a command that overran its time does not keep
        // running.
        child.Stop(100ms);
        throw std::runtime_error(arguments.front() + " did not end within " +
                                 std::to_string(timeout.count()) + " ms");
    }
    return {*status, child.StdoutText(), child.StderrText()};
}

} // namespace harness
