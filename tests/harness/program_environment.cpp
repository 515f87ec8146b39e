/*
 * Builds the complete list of NAME=value entries that a tested program starts with, and picks the
 * sanitizers' findings out of what it later writes to standard error.
 */
#include "program_environment.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace harness {
namespace {

std::string WithOptions(const char* name, const std::string& added) {
    const char* inherited = std::getenv(name);
    std::string value = inherited != nullptr ? inherited : "";
    // Sanitizer options are separated by colons and a later one wins, so the added ones go last:
    // an inherited "detect_leaks=0" becomes "detect_leaks=0:exitcode=23".
    if (!value.empty())
        value += ':';
    return std::string(name) + "=" + value + added;
}

} // namespace

std::vector<std::string> SanitizerEnvironment() {
    const std::string exit_code = "exitcode=" + std::to_string(kSanitizerExitCode);
    return {
        WithOptions("ASAN_OPTIONS", exit_code),
        WithOptions("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:" + exit_code),
        WithOptions("LSAN_OPTIONS", exit_code + ":print_suppressions=0"),
    };
}

std::vector<std::string> ProgramEnvironment(const ProgramEnvironmentOptions& options) {
    std::vector<std::string> environment = options.desktop;
    if (options.audio == AudioDriver::dummy)
        environment.push_back("SDL_AUDIODRIVER=dummy");
    for (auto& entry : SanitizerEnvironment())
        environment.push_back(std::move(entry));
    for (const auto& entry : options.extra) {
        // The name keeps its '=', so that LANG=C removes an earlier LANG=… but not LANGUAGE=….
        // When two entries of `extra` share a name, the later one stays.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& earlier) { return earlier.starts_with(name); });
        environment.push_back(entry);
    }
    return environment;
}

std::string SanitizerReport(const std::string& standard_error) {
    std::istringstream lines(standard_error);
    std::string report;
    // A kept line gets its newline back, since getline takes it away.
    for (std::string line; std::getline(lines, line);)
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            report += line + "\n";
    return report;
}

} // namespace harness
