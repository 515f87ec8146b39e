/*
 * Starts a program in a process group of its own and collects it with waitpid. The constructor
 * prepares the arguments before fork, Running polls without blocking, and Stop asks the group to
 * end before it uses force. Running, Signal and Stop check reaped_ first: once the child is
 * collected, its pid may belong to another process.
 */
#include "child_process.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

// With LANG=C in extra, an inherited LANG=de is left out and LANG=C is appended, so the name
// occurs once.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& added : extra)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers lead into texts, which must outlive them unchanged; execve finds the end of the
// list by the null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // For "/usr/bin:/bin" the parts are 0 to 8 and 9 to 13; start then becomes 14, past the
        // size, and the loop ends.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    throw std::runtime_error(name + " is not installed (not on PATH)");
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = MergedEnvironment(extraEnvironment);
    // Built before fork: the child only calls async-signal-safe functions.
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);
    const pid_t parent = getpid();
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        // A group of its own: stopping it ends whatever it started, too. And a benchmark that is killed
        // leaves no program behind.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl; a changed parent pid shows
        // that it was gone before.
        if (getppid() != parent)
            _exit(127);
        // No PATH search happens here. A failed exec shows only as a child that exits with 127,
        // not as an exception.
        execve(program.c_str(), argvPointers.data(), envpPointers.data());
        _exit(127);
    }
    // Also here, so that the group exists even if the child has not got that far yet.
    setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() {
    if (reaped_)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
        reaped_ = true;
    return !reaped_;
}

void ChildProcess::Signal(int signal) const {
    if (!reaped_)
        kill(pid_, signal);
}

void ChildProcess::Stop() {
    if (reaped_ || pid_ <= 0)
        return;
    // A negative pid addresses the whole group. A stopped process acts on SIGTERM only once it is
    // continued.
    kill(-pid_, SIGCONT);
    kill(-pid_, SIGTERM);
    const auto giveUp = Clock::now() + std::chrono::seconds(3);
    while (Running() && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (Running()) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
}

} // namespace bench
