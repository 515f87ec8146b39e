/*
 * Runs a program as a child process with its output and errors going to temporary files, so it can
 * write any amount without a reader and the text can be fetched at any time. The constructor
 * forks, and returns once the program has really been executed or throws with the reason it was
 * not. After that, running() collects the exit code without blocking, and wait_for_exit() and
 * kill() build on it. run_command() wraps all of this for a program that should simply run to its
 * end.
 */
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace install_test {

namespace {

std::string read_all(std::FILE* file) {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        // The child writes through the same open file, so the file position is shared; pread with
        // an offset of its own leaves it alone, and a running child keeps appending where it was.
        const ssize_t count = pread(fileno(file), buffer, sizeof buffer, offset);
        if (count <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

// A signal's number is added to 128, as shells do: exit(3) gives 3, death by SIGKILL (9) gives
// 137.
int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The pointers lead into `strings`, which must stay alive and unchanged while they are used; the
// null at the end is what exec requires.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::optional<std::string> environment_entry(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(std::string(name) + "=" + value) : std::nullopt;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void become(const LaunchOptions& options, char* const* arguments, char* const* environment,
                         int output, int errors, int report) {
    // Has the kernel kill the child when the thread that started it ends, so an aborted test
    // leaves no program behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    // Clears close-on-exec, so these descriptors stay open in the new program under the same
    // numbers.
    for (const int fd : options.inherited_fds)
        fcntl(fd, F_SETFD, 0);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
        const int error = errno;
        [[maybe_unused]] const auto written = write(report, &error, sizeof error);
        _exit(127);
    }
    // Looks the program up in the PATH of the calling process, not the one in `environment`. It
    // returns only on failure, and errno then goes to the parent through the pipe.
    execvpe(arguments[0], arguments, environment);
    const int error = errno;
    [[maybe_unused]] const auto written = write(report, &error, sizeof error);
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const LaunchOptions& options) {
    if (options.arguments.empty())
        throw std::runtime_error("no program to start");
    output_ = std::tmpfile();
    errors_ = std::tmpfile();
    int report[2];
    if (!output_ || !errors_ || pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot prepare a child process");
    // Copies and pointer arrays are made before the fork, because the child may not allocate
    // memory.
    auto arguments = options.arguments;
    auto environment = options.environment;
    const auto argument_pointers = c_strings(arguments);
    const auto environment_pointers = c_strings(environment);
    pid_ = fork();
    if (pid_ == 0)
        become(options, argument_pointers.data(), environment_pointers.data(), fileno(output_),
               fileno(errors_), report[1]);
    close(report[1]);
    int exec_error = 0;
    // Blocks until exec closes the child's close-on-exec write end (0 bytes: started) or an errno
    // arrives. Our own write end must be closed first, or the read would never end.
    const ssize_t reported = pid_ > 0 ? read(report[0], &exec_error, sizeof exec_error) : 0;
    close(report[0]);
    if (pid_ < 0 || reported > 0) {
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("cannot start " + options.arguments[0] + ": " + std::strerror(exec_error));
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exit_code_)
        kill();
    for (std::FILE* file : {output_, errors_})
        if (file)
            std::fclose(file);
}

bool ChildProcess::running() {
    // Once the child has been reaped its pid may belong to another process, so the stored code
    // answers from then on.
    if (exit_code_)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
        exit_code_ = exit_code_of(status);
    return !exit_code_;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so even a zero timeout notices one that has already
    // ended. On timeout the result is empty and the child runs on.
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return exit_code_;
}

void ChildProcess::kill() {
    // Also reaps a child that has already ended, so the signal goes to a pid that is still ours.
    if (!running())
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exit_code_ = exit_code_of(status);
}

std::string ChildProcess::output() const {
    return read_all(output_);
}

std::string ChildProcess::errors() const {
    return read_all(errors_);
}

std::vector<std::string> basic_environment() {
    std::vector<std::string> environment;
    for (const char* name : {"PATH", "HOME"})
        if (auto entry = environment_entry(name))
            environment.push_back(*entry);
    return environment;
}

CommandResult run_command(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                          const std::vector<std::string>& extra_environment) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Keeps the "=", so an extra "HOME=/tmp" replaces "HOME=/root" but leaves "HOMEPAGE=x" in
        // place.
        const auto name = text.substr(0, text.find('=') + 1);
        const bool replaced = std::any_of(extra_environment.begin(), extra_environment.end(),
                                          [&](const std::string& extra) { return extra.starts_with(name); });
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    ChildProcess child(
        {.arguments = arguments, .environment = environment, .working_directory = {}, .inherited_fds = {}});
    const auto exit_code = child.wait_for_exit(timeout);
    // The throw destroys `child`, whose destructor kills the program that is still running.
    if (!exit_code)
        throw std::runtime_error(arguments[0] + " did not end within " + std::to_string(timeout.count()) +
                                 " ms");
    return {*exit_code, child.output(), child.errors()};
}

} // namespace install_test
