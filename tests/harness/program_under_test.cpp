/*
 * Turns the description of a program under test into the options of the child process that it runs
 * as.
 */
#include "program_under_test.h"

namespace harness {
namespace {

ChildOptions ChildOptionsOf(const ProgramOptions& program) {
    ChildOptions options;
    // The executable's own path goes first, as argv[0]; the caller's arguments follow from argv[1]
    // on.
    options.arguments.push_back(program.executable.string());
    options.arguments.insert(options.arguments.end(), program.arguments.begin(), program.arguments.end());
    options.environment = ProgramEnvironment(program.environment);
    if (!program.log_dir.empty()) {
        options.stdout_path = program.log_dir / (program.executable.filename().string() + ".stdout");
        options.stderr_path = program.log_dir / (program.executable.filename().string() + ".stderr");
    }
    options.working_directory = program.working_directory;
    return options;
}

} // namespace

ProgramUnderTest::ProgramUnderTest(const ProgramOptions& options) : ChildProcess(ChildOptionsOf(options)) {}

} // namespace harness
