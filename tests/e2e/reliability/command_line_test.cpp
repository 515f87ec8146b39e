/*
 * Checks what the program answers on its command line: exit code, standard output and standard
 * error, with no window involved. One parameterized test runs each row of a table as its own
 * process and matches both streams as a whole against regular expressions. A separate test sends
 * standard output to a device that refuses writes and expects an error instead of an answer.
 */
#include "child_process.h"
#include "game_session.h"
#include "program_environment.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* exit;
    const char* out; // a regular expression for the whole of standard output
    const char* err; // and of standard error
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages.
void PrintTo(const CommandLine& row, std::ostream* out) {
    *out << row.name;
}

// The raw string leaves the backslashes to the regex engine, which needs the brackets and the bar
// escaped to take them literally.
constexpr const char* kUsage = R"(Aufruf: pluffel \[--help \| --version\]\n)";

// An empty expression matches only an empty stream, so help and version must leave standard error
// untouched and a refused option must leave standard output untouched. UnknownAfterHelp thus shows
// that a bad option wins over a valid one before it. In HelpBeforeVersion `(.|\n)` is used because
// a plain dot does not match a line break.
const CommandLine kCommandLines[] = {
    {"Help", {"--help"}, "exit code 0", R"(Aufruf: pluffel \[--help \| --version\]\n\n(.*\n)+)", ""},
    {"Version", {"--version"}, "exit code 0", R"(pluffel [0-9]+\.[0-9]+\.[0-9]+\n)", ""},
    {"HelpBeforeVersion", {"--help", "--version"}, "exit code 0", R"(Aufruf: (.|\n)*--version  (.|\n)+)", ""},
    {"UnknownOption", {"--fullscreen"}, "exit code 2", "", R"(pluffel: unbekannte Option »--fullscreen«\n)"},
    {"UnknownAfterHelp", {"--help", "-x"}, "exit code 2", "", R"(pluffel: unbekannte Option »-x«\n)"},
    {"PlainArgument",
     {"lustiges_tydl.mid"},
     "exit code 2",
     "",
     R"(pluffel: unbekannte Option »lustiges_tydl\.mid«\n)"},
};

// No screen is configured: whatever the command line asks, it is answered without one.
class CommandLineAnswer : public testing::TestWithParam<CommandLine> {};

TEST_P(CommandLineAnswer, EndsWithoutAWindow) {
    ChildOptions options;
    options.arguments = {PluffelExecutable().string()};
    options.arguments.insert(options.arguments.end(), GetParam().arguments.begin(),
                             GetParam().arguments.end());
    options.environment = SanitizerEnvironment();
    ChildProcess program(options);
    const auto status = program.WaitForExit(15s);
    ASSERT_TRUE(status.has_value()) << "the program still runs 15 s after it was started";
    EXPECT_EQ(status->Describe(), GetParam().exit) << program.StderrText();
    // Rows give only the first line of an error; the usage line is expected after it. Rows without
    // an error get nothing added.
    const std::string err = std::string(GetParam().err) + (*GetParam().err ? kUsage : "");
    EXPECT_TRUE(std::regex_match(program.StdoutText(), std::regex(GetParam().out))) << program.StdoutText();
    EXPECT_TRUE(std::regex_match(program.StderrText(), std::regex(err))) << program.StderrText();
}

// An answer that cannot be written is a failure, said on standard error.
TEST(CommandLineAnswerToAFullDisk, EndsWithExitCodeOne) {
    for (const char* option : {"--help", "--version"}) {
        ChildOptions options;
        options.arguments = {PluffelExecutable().string(), option};
        options.environment = SanitizerEnvironment();
        // On Linux each write to this device fails as if the disk were full. A short answer may
        // sit in a buffer until it is flushed, so the failure can show up as late as that.
        options.stdout_path = "/dev/full";
        ChildProcess program(options);
        const auto status = program.WaitForExit(15s);
        ASSERT_TRUE(status.has_value()) << option;
        EXPECT_EQ(status->Describe(), "exit code 1") << option;
        EXPECT_TRUE(std::regex_match(program.StderrText(),
                                     std::regex("pluffel: die Ausgabe kann nicht geschrieben werden: .+\n")))
            << option << ": " << program.StderrText();
    }
}

// The row names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Options, CommandLineAnswer, testing::ValuesIn(kCommandLines),
                         [](const testing::TestParamInfo<CommandLine>& row) { return row.param.name; });

} // namespace
} // namespace e2e
