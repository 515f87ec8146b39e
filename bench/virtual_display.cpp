/*
 * Starts Xvfb as a child process and learns from it, over a pipe, which display number it took.
 * The constructor returns once the number has been read, so Name() is usable at once; the
 * destructor ends the child and reaps it.
 */
#include "virtual_display.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

VirtualDisplay::VirtualDisplay(int width, int height) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(pipeFds[1]);
    // With -displayfd the server picks a free number and writes it, with a newline, to the pipe.
    // -noreset keeps it from resetting when its last client leaves.
    std::vector<std::string> argv{"Xvfb", "-displayfd", fd,    "-screen", "0",
                                  screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        close(pipeFds[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl, no death signal would follow, so the child checks and
        // leaves.
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        execvp("Xvfb", pointers.data());
        _exit(127);
    }
    // With this end closed, read() reports end of file if the child exits without a number.
    close(pipeFds[1]);
    std::string number;
    pollfd waiting{pipeFds[0], POLLIN, 0};
    char digit = 0;
    while (poll(&waiting, 1, 10000) > 0 && read(pipeFds[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(pipeFds[0]);
    if (number.empty()) {
        // The destructor will not run after the throw, so the child is ended and reaped here.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace bench
