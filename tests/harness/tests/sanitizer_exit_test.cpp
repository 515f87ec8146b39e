/*
 * Runs a small helper program with a chosen fault and checks that its end can be told from an
 * ordinary error. Each run goes through the same launcher as other programs under test, which
 * supplies the sanitizer options; the tests then wait for the exit and look at the exit code and
 * the report. A run without a fault is the counterpart.
 */
#include "program_under_test.h"

#include <gtest/gtest.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

// The name labels the test case, the argument tells the helper which fault to commit.
struct Fault {
    const char* name;
    const char* argument;
};

class SanitizedFault : public testing::TestWithParam<Fault> {};

// The sanitizers' report is no error of the program's own: its exit code tells the two apart, and
// the report is found on standard error.
TEST_P(SanitizedFault, EndsWithTheSanitizersOwnExitCode) {
    ProgramUnderTest program({.executable = SANITIZER_FAULT_PROGRAM,
                              .arguments = {GetParam().argument},
                              .environment = {},
                              .log_dir = {},
                              .working_directory = {}});
    const auto status = program.WaitForExit(30s);
    // No value means the program was still running after 30 seconds; the lines below need one.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Describe(), "exit code " + std::to_string(kSanitizerExitCode)) << program.StderrText();
    EXPECT_NE(program.SanitizerReport(), "") << program.StderrText();
}

// The leak is found only as the program ends, so there the sanitizer has to replace the code main
// returned.
INSTANTIATE_TEST_SUITE_P(Faults, SanitizedFault,
                         testing::Values(Fault{"UseAfterFree", "use-after-free"},
                                         Fault{"Overflow", "overflow"}, Fault{"Leak", "leak"}),
                         [](const testing::TestParamInfo<Fault>& row) { return row.param.name; });

TEST(SanitizedProgram, WithoutAFaultEndsWithItsOwnCode) {
    ProgramUnderTest program({.executable = SANITIZER_FAULT_PROGRAM,
                              .arguments = {},
                              .environment = {},
                              .log_dir = {},
                              .working_directory = {}});
    const auto status = program.WaitForExit(30s);
    ASSERT_TRUE(status.has_value());
    // The helper's own code for an ordinary end is 1, so a clean run is told apart by the code and
    // by the empty report.
    EXPECT_EQ(status->Describe(), "exit code 1") << program.StderrText();
    EXPECT_EQ(program.SanitizerReport(), "");
}

} // namespace
} // namespace harness
