/*
 * Runs a piece of work in a forked child and brings its result back as text through a pipe.
 * RunIsolated builds on OutputOfIsolated: the child sets up the display, the session bus and the X
 * client, measures, and turns the result into a record, which the parent parses again. The child's
 * exit status is not looked at, so a failure reaches the caller only through what the record
 * lacks.
 */
#include "isolated_run.h"

#include "run_record.h"
#include "session_bus.h"
#include "x_client.h"
#include "x_server.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// A write may take only part of the record, hence the loop. If the work throws, nothing has been
// written yet and the parent reads an empty string. _exit does not flush stdio, so that is done by
// hand.
[[noreturn]] void RunInChild(int output, const std::function<std::string()>& work) {
    int status = 0;
    try {
        const std::string record = work();
        for (std::size_t written = 0; written < record.size();) {
            const ssize_t now = write(output, record.data() + written, record.size() - written);
            if (now <= 0)
                break;
            written += static_cast<std::size_t>(now);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pluffel_bench: %s\n", error.what());
        status = 1;
    }
    close(output);
    std::fflush(nullptr);
    _exit(status);
}

} // namespace

std::string OutputOfIsolated(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        close(pipeFds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Catches a parent that ended between fork and prctl, for which no death signal would come
        // any more.
        if (getppid() != parent)
            _exit(1);
        RunInChild(pipeFds[1], work);
    }
    // The read loop ends only when no write end is open, this one included.
    close(pipeFds[1]);
    std::string record;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        record.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    // Waiting comes after reading: a child with more output than the pipe holds would block in
    // write, and both would wait for ever.
    waitpid(child, nullptr, 0);
    return record;
}

std::optional<RunResult> RunIsolated(const MeasuredProgram& program, const Faces& faces, RunSettings settings,
                                     int screenWidth, int screenHeight) {
    return FromRecord(OutputOfIsolated([&] {
        const harness::XServer display(
            harness::XServerOptions{.screen = {screenWidth, screenHeight}, .log_connections = true});
        const harness::SessionBus bus;
        harness::XClient x(display.DisplayName());
        // These assignments change the child's copy of the settings only.
        settings.displayName = display.DisplayName();
        settings.sessionBus = bus.EnvironmentEntry();
        settings.serverPid = display.Pid();
        settings.xConnectionsOf = [&display](pid_t pid) { return display.ConnectionsOpenedBy(pid); };
        return ToRecord(RunOnce(program, x, faces, settings));
    }));
}

} // namespace bench
