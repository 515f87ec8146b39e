/*
 * Starts Xvfb and learns from it which display it took. The constructor hands Xvfb the write end
 * of a pipe, closes its own copy and then waits on the read end for the number, which becomes the
 * ":N" name. The server is stored before the wait, so a throw there still destroys it.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace install_test {

namespace {

class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps both ends out of other programs; the end Xvfb needs is named in
        // inherited_fds.
        if (pipe2(ends_, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_write_end();
        close(ends_[0]);
    }
    int read_end() const { return ends_[0]; }
    int write_end() const { return ends_[1]; }
    void close_write_end() {
        if (ends_[1] >= 0)
            close(ends_[1]);
        // Marks the end as closed, so the destructor does not close it a second time.
        ends_[1] = -1;
    }

private:
    int ends_[2];
};

// Xvfb writes the display number and a newline when it accepts connections.
std::string read_display_number(int fd, std::chrono::milliseconds timeout) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The number may arrive in pieces; only the newline proves it is whole.
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        // The remaining time is checked first because poll takes a negative timeout as forever.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("Xvfb did not report a display in time");
        char buffer[32];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            throw std::runtime_error("Xvfb ended before it reported a display");
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text.substr(0, text.find('\n'));
}

} // namespace

VirtualDisplay::VirtualDisplay(std::chrono::milliseconds timeout) {
    Pipe report;
    server_ = std::make_unique<ChildProcess>(LaunchOptions{
        .arguments = {"Xvfb", "-displayfd", std::to_string(report.write_end()), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
        .environment = basic_environment(),
        .working_directory = {},
        .inherited_fds = {report.write_end()},
    });
    // While this copy stays open, the death of Xvfb would not end the stream and the read would
    // wait for the full timeout.
    report.close_write_end();
    // Streamed, not `":" + number`: GCC 12 at -O3 warns (-Wrestrict) on that inside std::string.
    std::ostringstream name;
    name << ':' << read_display_number(report.read_end(), timeout);
    name_ = name.str();
}

} // namespace install_test
