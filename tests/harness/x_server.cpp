/*
 * Starts an X server as a child process and learns from the server itself which display it took.
 * The XServer constructor builds the Xvfb command line and hands it to StartReportingXServer,
 * which gives the server the write end of a pipe and reads the display number from the other end.
 * The process is stored through the caller's pointer before the wait begins, so a failed wait can
 * quote its log. Connections are counted later from that same log.
 */
#include "x_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace harness {
namespace {

// Closes both ends of a pipe however the constructor leaves.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseWrite();
        if (fds[0] >= 0)
            close(fds[0]);
    }
    void CloseWrite() {
        if (fds[1] >= 0)
            close(fds[1]);
        // Marks the end as closed, so the destructor's second call cannot close a descriptor
        // number that has been reused since.
        fds[1] = -1;
    }
};

} // namespace

std::string StartReportingXServer(std::unique_ptr<ChildProcess>& server, std::vector<std::string> arguments,
                                  ChildOptions options, std::chrono::milliseconds timeout) {
    Pipe pipe;
    // Goes right after the program name, which must be present: with write end 5, {"Xvfb",
    // "-screen", ...} becomes {"Xvfb", "-displayfd", "5", "-screen", ...}.
    arguments.insert(arguments.begin() + 1, {"-displayfd", std::to_string(pipe.fds[1])});
    options.arguments = std::move(arguments);
    options.inherited_fds.push_back(pipe.fds[1]);
    const std::string name = options.arguments.front();
    server = std::make_unique<ChildProcess>(options);
    // With our copy closed, the server's exit shows up as end of file in the loop below instead of
    // costing the whole timeout.
    pipe.CloseWrite();

    std::string number;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Recomputed each round, so interrupted polls do not stretch the timeout; a remainder
        // under one millisecond truncates to 0 and counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            throw std::runtime_error(name + " did not report its display within " +
                                     std::to_string(timeout.count()) + " ms; log: " + server->StderrText());
        pollfd p{pipe.fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(pipe.fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(name + " ended before reporting its display (" +
                                     (server->WaitForExit(std::chrono::seconds(2))
                                          ? server->FinalStatus()->Describe()
                                          : std::string("still running")) +
                                     "); log: " + server->StderrText());
        if (c == '\n')
            break;
        number += c;
    }
    return ":" + number;
}

XServer::XServer(XServerOptions options) : screen_(options.screen) {
    // The default options give the screen "1024x768x24". With -noreset the server keeps its state
    // when the last client disconnects.
    std::vector<std::string> arguments = {"Xvfb",
                                          "-screen",
                                          "0",
                                          std::to_string(screen_.width) + "x" +
                                              std::to_string(screen_.height) + "x" +
                                              std::to_string(options.depth),
                                          "-nolisten",
                                          "tcp",
                                          "-noreset"};
    if (options.log_connections)
        arguments.insert(arguments.end(), {"-audit", "2"});
    arguments.insert(arguments.end(), options.extra_arguments.begin(), options.extra_arguments.end());
    ChildOptions child;
    child.environment = InheritedEnvironment();
    if (!options.log_dir.empty()) {
        child.stderr_path = options.log_dir / "xvfb.log";
        child.stdout_path = options.log_dir / "xvfb.out";
    }
    display_name_ = StartReportingXServer(process_, std::move(arguments), std::move(child), options.timeout);
}

// The audit's line for each client: "client 3 connected from local host ( uid=0 gid=0 pid=1234 )".
int XServer::ConnectionsOpenedBy(pid_t pid) const {
    // "pid=" in front and " )" behind make the match exact: for pid 123, neither "pid=1234 )" nor
    // "pid=9123 )" counts.
    const std::string client = "pid=" + std::to_string(pid) + " )";
    std::istringstream log(Log());
    int connections = 0;
    for (std::string line; std::getline(log, line);)
        if (line.find(" connected from ") != std::string::npos && line.ends_with(client))
            ++connections;
    return connections;
}

XServer::~XServer() {
    process_->Stop();
}

} // namespace harness
