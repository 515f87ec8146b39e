#pragma once

#include "child_process.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The program under test, started like a player's desktop would start it but with nothing of the
// test's environment: only DISPLAY, SDL_AUDIODRIVER=dummy, the sanitizers' options when set, and
// `extra_environment`. Its stdout and stderr go to `log_dir`. Killed by the destructor.
class ProgramProcess {
public:
    ProgramProcess(const std::filesystem::path& executable, const std::string& display,
                   const std::filesystem::path& log_dir,
                   const std::vector<std::string>& extra_environment = {},
                   const std::vector<std::string>& arguments = {});

    bool running() { return child_.running(); }
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout) {
        return child_.wait_for_exit(timeout);
    }
    std::optional<ExitStatus> exit_status() const { return child_.exit_status(); }
    ExitStatus stop() { return child_.stop(); }
    std::string stdout_text() const { return child_.stdout_text(); }
    std::string stderr_text() const { return child_.stderr_text(); }
    const std::vector<std::string>& environment() const { return child_.options().environment; }

private:
    ChildProcess child_;
};

} // namespace e2e
