/*
 * Starts an X server as a child process and learns from the server itself which display it took.
 * The first constructor builds an Xvfb command line and delegates to the second, which passes the
 * write end of a pipe through -displayfd and polls the read end until a newline, end of file or
 * the deadline. The display name is stored last, so a fully constructed object has one, and the
 * other outcomes leave by exception.
 */
#include "x_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace e2e {
namespace {

// Closes both ends of a pipe however the constructor leaves.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ~Pipe() {
        close_write();
        if (fds[0] >= 0)
            close(fds[0]);
    }
    void close_write() {
        if (fds[1] >= 0)
            close(fds[1]);
        // Marks the end as closed, so the destructor's repeated call cannot close a descriptor
        // number that has since been given to something else.
        fds[1] = -1;
    }
};

} // namespace

XServer::XServer(Size screen, const std::filesystem::path& log_dir, std::chrono::milliseconds timeout)
    : XServer({"Xvfb", "-screen", "0",
               std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24", "-nolisten", "tcp",
               "-noreset"},
              screen, log_dir, timeout) {}

XServer::XServer(const std::vector<std::string>& command, Size screen, const std::filesystem::path& log_dir,
                 std::chrono::milliseconds timeout)
    : screen_(screen) {
    Pipe pipe;
    ChildOptions options;
    options.arguments = command;
    // The option goes directly after the program name: with descriptor 5, {"server", "-ac"}
    // becomes {"server", "-displayfd", "5", "-ac"}.
    options.arguments.insert(options.arguments.begin() + 1, {"-displayfd", std::to_string(pipe.fds[1])});
    const std::string name = std::filesystem::path(command.at(0)).filename().string();
    options.stderr_path = log_dir / (name == "Xvfb" ? "xvfb.log" : name + ".log");
    options.stdout_path = log_dir / (name == "Xvfb" ? "xvfb.out" : name + ".out");
    options.inherited_fds = {pipe.fds[1]};
    process_ = std::make_unique<ChildProcess>(options);
    // While this process still held a write end, the read below would see no end of file if the
    // server died.
    pipe.close_write();

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than 1 ms left counts as expired. This also keeps
        // negative values from poll, which would take them as no time limit.
        if (left.count() <= 0)
            throw std::runtime_error(name + " did not report its display within " +
                                     std::to_string(timeout.count()) + " ms; log: " + log());
        pollfd p{pipe.fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout goes back to the top, where the deadline check throws.
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(pipe.fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means that no process holds the write end any more. The short wait lets an
        // ending server be reaped, so that the message can give its exit status.
        if (n <= 0)
            throw std::runtime_error(name + " ended before reporting its display (" +
                                     (process_->wait_for_exit(std::chrono::seconds(2))
                                          ? process_->exit_status()->describe()
                                          : std::string("still running")) +
                                     "); log: " + log());
        if (c == '\n')
            break;
        number += c;
    }
    display_name_ = ":" + number;
}

XServer::~XServer() {
    process_->stop();
}

} // namespace e2e
