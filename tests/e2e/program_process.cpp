/*
 * Builds the complete argument list, environment and log paths for the program under test and
 * hands them to the child process, which starts with exactly these.
 */
#include "program_process.h"

#include <cstdlib>

namespace e2e {
namespace {

ChildOptions program_options(const std::filesystem::path& executable, const std::string& display,
                             const std::filesystem::path& log_dir,
                             const std::vector<std::string>& extra_environment,
                             const std::vector<std::string>& arguments) {
    ChildOptions options;
    // The executable's own path goes first, as argv[0]; the caller's arguments follow it.
    options.arguments.push_back(executable.string());
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"};
    // A sanitizer variable that is set but empty is still passed on, as "NAME=".
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            options.environment.push_back(std::string(name) + "=" + value);
    options.environment.insert(options.environment.end(), extra_environment.begin(), extra_environment.end());
    // The logs are named after the executable's file name: `pluffel` writes pluffel.stdout and
    // pluffel.stderr. Two runs of it with the same `log_dir` therefore share these paths.
    options.stdout_path = log_dir / (executable.filename().string() + ".stdout");
    options.stderr_path = log_dir / (executable.filename().string() + ".stderr");
    return options;
}

} // namespace

ProgramProcess::ProgramProcess(const std::filesystem::path& executable, const std::string& display,
                               const std::filesystem::path& log_dir,
                               const std::vector<std::string>& extra_environment,
                               const std::vector<std::string>& arguments)
    : child_(program_options(executable, display, log_dir, extra_environment, arguments)) {}

} // namespace e2e
