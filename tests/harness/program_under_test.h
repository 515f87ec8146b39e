#pragma once

#include "child_process.h"
#include "program_environment.h"

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

struct ProgramOptions {
    std::filesystem::path executable{};
    std::vector<std::string> arguments{};
    ProgramEnvironmentOptions environment{};
    // Its stdout and stderr go to log_dir/<executable's name>.stdout and .stderr; empty: kept in memory.
    std::filesystem::path log_dir{};
    std::filesystem::path working_directory{};
};

// A program under test, started like a player's desktop would start it but with nothing of the
// test's environment: only what ProgramEnvironment() gives. Ended by the destructor.
class ProgramUnderTest : public ChildProcess {
public:
    explicit ProgramUnderTest(const ProgramOptions& options);

    const std::vector<std::string>& Environment() const { return Options().environment; }
    // What a sanitizer said on its standard error; empty when it said nothing.
    std::string SanitizerReport() const { return harness::SanitizerReport(StderrText()); }
};

} // namespace harness
