/*
 * Starts child processes with a chosen environment and output files, and tracks them until they
 * end. The constructor forks and then waits on a pipe that tells it whether the exec worked. After
 * that status_ is the shared state: it is empty until the child has been reaped, and running,
 * wait_for_exit, send_signal, stop and the destructor all go by it. run_command builds on this for
 * short commands, keeping their output in a TemporaryDirectory until it has been read.
 */
#include "child_process.h"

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

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A name with a slash is returned unchecked, so a wrong path shows up only when the exec fails. An
// empty PATH entry, as in "/bin::/usr/bin", stands for the current directory.
std::filesystem::path find_in_path(const std::string& name) {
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
    throw std::runtime_error("cannot find executable \"" + name + "\" in PATH");
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged while
// it is used. The closing null ends the list for execve.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const char* executable, char* const* argv, char* const* envp,
                             const char* out_path, const char* err_path, const std::vector<int>& inherited,
                             int error_pipe, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the prctl call, and then the death signal
    // would never come. A changed parent pid reveals that.
    if (getppid() != parent)
        _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        const int e = errno;
        [[maybe_unused]] auto n = write(error_pipe, &e, sizeof e);
        _exit(127);
    }
    // Clears close-on-exec in the child's own descriptor table; the parent's flags stay as they
    // were.
    for (const int fd : inherited)
        fcntl(fd, F_SETFD, 0);
    // Returns only on failure, and then the errno goes through the pipe to the waiting
    // constructor.
    execve(executable, argv, envp);
    const int e = errno;
    [[maybe_unused]] auto n = write(error_pipe, &e, sizeof e);
    _exit(127);
}

} // namespace

// Exit code 3 becomes {true, 3, 0}, and death by SIGKILL becomes {false, 0, 9}.
ExitStatus ExitStatus::from_wait_status(int status) {
    if (WIFEXITED(status))
        return {true, WEXITSTATUS(status), 0};
    return {false, 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

std::string ExitStatus::describe() const {
    if (exited)
        return "exit code " + std::to_string(code);
    return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ChildProcess::ChildProcess(ChildOptions options) : options_(std::move(options)) {
    if (options_.arguments.empty())
        throw std::invalid_argument("ChildProcess needs at least the executable");
    const std::string executable = find_in_path(options_.arguments.front()).string();
    // Everything the child needs is built before the fork, since allocating memory after it is not
    // async-signal-safe. The copies give c_strings writable text and leave options_ alone.
    std::vector<std::string> arguments = options_.arguments;
    std::vector<std::string> environment = options_.environment;
    const auto argv = c_strings(arguments);
    const auto envp = c_strings(environment);
    const std::string out = options_.stdout_path.empty() ? "/dev/null" : options_.stdout_path.string();
    const std::string err = options_.stderr_path.empty() ? "/dev/null" : options_.stderr_path.string();

    // Both ends close on exec, so a successful start reads as end of file and a failed one as an
    // errno value.
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(error_pipe[0]);
        close(error_pipe[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0)
        exec_child(executable.c_str(), argv.data(), envp.data(), out.c_str(), err.c_str(),
                   options_.inherited_fds, error_pipe[1], parent);
    // The parent's copy of the write end has to go before the read, which would otherwise never
    // see end of file.
    close(error_pipe[1]);
    int child_errno = 0;
    ssize_t n;
    do {
        n = read(error_pipe[0], &child_errno, sizeof child_errno);
    } while (n < 0 && errno == EINTR);
    close(error_pipe[0]);
    // The failed child is reaped here because the destructor does not run for an object whose
    // constructor throws.
    if (n > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = ExitStatus::from_wait_status(status);
        throw std::runtime_error("cannot start " + executable + ": " + std::strerror(child_errno));
    }
}

ChildProcess::~ChildProcess() {
    if (!status_)
        stop(500ms);
}

// Reaps the child when it finds it ended and keeps the status, so that later calls answer from
// status_ without waiting on the pid again.
bool ChildProcess::running() {
    if (status_)
        return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = ExitStatus::from_wait_status(status);
        return false;
    }
    return true;
}

// Polls every 5 ms. The child is checked before the deadline, so even a timeout of 0 notices one
// that has already ended.
std::optional<ExitStatus> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return status_;
}

void ChildProcess::send_signal(int signal_number) {
    // A reaped pid may be given to another process, so the signal goes out only while the child is
    // unreaped.
    if (running())
        kill(pid_, signal_number);
}

// For a child already known to have ended, no signal is sent and the stored status comes back at
// once.
ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
    send_signal(SIGTERM);
    if (auto status = wait_for_exit(grace))
        return *status;
    send_signal(SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = ExitStatus::from_wait_status(status);
    return *status_;
}

std::string ChildProcess::stdout_text() const {
    return options_.stdout_path.empty() ? std::string() : read_text_file(options_.stdout_path);
}

std::string ChildProcess::stderr_text() const {
    return options_.stderr_path.empty() ? std::string() : read_text_file(options_.stderr_path);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult run_command(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& environment) {
    // Declared before the child so that it is destroyed after it; the output files are read into
    // the result before either goes. Files, unlike pipes, cannot fill up and block a command that
    // nobody is reading from.
    TemporaryDirectory dir;
    ChildOptions options;
    options.arguments = arguments;
    // A variable the test itself lacks is left out rather than passed on empty.
    for (const char* name : {"PATH", "HOME"})
        if (const char* value = std::getenv(name))
            options.environment.push_back(std::string(name) + "=" + value);
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    options.stdout_path = dir.path() / "stdout";
    options.stderr_path = dir.path() / "stderr";
    ChildProcess child(options);
    const auto status = child.wait_for_exit(timeout);
    if (!status) {
        child.stop(100ms);
        throw std::runtime_error(arguments.front() + " did not end within " +
                                 std::to_string(timeout.count()) + " ms");
    }
    return {*status, child.stdout_text(), child.stderr_text()};
}

TemporaryDirectory::TemporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pluffel-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace e2e
