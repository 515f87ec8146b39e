#include "child_process.h"
#include "game_session.h"
#include "temporary_directory.h"
#include "test_output.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// A display number that no X server on this machine has taken: no lock file, no socket, and no
// abstract socket (Xvfb listens there too).
std::string UnusedDisplay() {
    std::ifstream sockets("/proc/net/unix");
    const std::string taken((std::istreambuf_iterator<char>(sockets)), std::istreambuf_iterator<char>());
    for (int n = 731; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        if (std::filesystem::exists("/tmp/.X" + number + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + number) ||
            taken.find("/tmp/.X11-unix/X" + number + "\n") != std::string::npos)
            continue;
        return ":" + number;
    }
    throw std::runtime_error("no free display number between 731 and 999");
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct NoDisplay {
    const char* name;
    bool display;         // DISPLAY names a display that no server serves
    bool wayland_display; // WAYLAND_DISPLAY names a socket that no compositor serves
};

void PrintTo(const NoDisplay& row, std::ostream* out) {
    *out << row.name;
}

const NoDisplay kNoDisplays[] = {
    {"NeitherVariable", false, false},
    {"DisplayWithoutServer", true, false},
    {"WaylandDisplayWithoutCompositor", false, true},
    {"BothWithoutServers", true, true},
};

// Run as a login session would: with a runtime folder of its own, but no screen to reach.
class NoDisplayStart : public testing::TestWithParam<NoDisplay> {
protected:
    enum class RuntimeDir { given, none };

    ChildOptions Options(RuntimeDir runtime_dir) {
        ChildOptions o;
        o.arguments = {PluffelExecutable().string()};
        o.environment = SanitizerEnvironment();
        o.environment.push_back("SDL_AUDIODRIVER=dummy");
        if (runtime_dir == RuntimeDir::given) {
            chmod(runtime_.Path().c_str(), 0700);
            o.environment.push_back("XDG_RUNTIME_DIR=" + runtime_.Path().string());
        }
        if (GetParam().display)
            o.environment.push_back("DISPLAY=" + UnusedDisplay());
        if (GetParam().wayland_display)
            o.environment.push_back("WAYLAND_DISPLAY=pluffel-kein-compositor");
        o.stdout_path = TestOutputDir() / "pluffel.stdout";
        o.stderr_path = TestOutputDir() / "pluffel.stderr";
        return o;
    }

    void ExpectOneClearLine(ChildProcess& program) {
        const auto status = program.WaitForExit(15s);
        ASSERT_TRUE(status.has_value()) << "the program still runs 15 s after starting without a screen";
        EXPECT_EQ(status->Describe(), "exit code 1");
        const auto lines = LinesOf(program.StderrText());
        ASSERT_EQ(lines.size(), 1u) << "expected one line on standard error, got \"" << program.StderrText()
                                    << "\"";
        EXPECT_EQ(lines[0].rfind("pluffel: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("DISPLAY"), std::string::npos)
            << "the line should say what to check: " << lines[0];
        EXPECT_EQ(lines[0].back(), '.') << lines[0];
        EXPECT_EQ(program.StdoutText(), "");
    }

    TemporaryDirectory runtime_;
};

TEST_P(NoDisplayStart, EndsAtOnceWithOneLineOnStandardError) {
    ChildProcess program(Options(RuntimeDir::given));
    ExpectOneClearLine(program);
}

// Without XDG_RUNTIME_DIR (a program started through su or from a service), trying Wayland after X11
// failed would make libwayland print a line of its own before the program's.
TEST_P(NoDisplayStart, WithoutARuntimeFolderStillOneLine) {
    ChildProcess program(Options(RuntimeDir::none));
    ExpectOneClearLine(program);
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayStart, testing::ValuesIn(kNoDisplays),
                         [](const testing::TestParamInfo<NoDisplay>& row) { return row.param.name; });

} // namespace
} // namespace e2e
