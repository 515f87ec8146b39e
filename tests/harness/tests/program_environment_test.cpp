/*
 * Checks the list of NAME=value entries a started program receives, and the filter that picks
 * sanitizer messages out of its error output. The tests build an environment from options,
 * sometimes after changing their own process's variables, and look at the entries per name, so
 * duplicates show as well as missing ones. Variables set in the test process are removed again
 * right after the call that reads them.
 */
#include "program_environment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace harness {
namespace {

// Returns whole entries in their order, duplicates included. The "=" belongs to the comparison, so
// a name that merely begins another variable's name does not match it.
std::vector<std::string> Named(const std::vector<std::string>& environment, const std::string& name) {
    std::vector<std::string> found;
    std::copy_if(environment.begin(), environment.end(), std::back_inserter(found),
                 [&](const std::string& entry) { return entry.starts_with(name + "="); });
    return found;
}

TEST(ProgramEnvironment, GivesTheSanitizersAnExitCodeOfTheirOwn) {
    const auto environment = ProgramEnvironment({.desktop = {"DISPLAY=:7"}});
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const auto entries = Named(environment, name);
        // Fatal, since the next line and the UBSAN check after the loop both take entry 0.
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_NE(entries[0].find("exitcode=23"), std::string::npos) << entries[0];
    }
    EXPECT_NE(kSanitizerExitCode, 1) << "1 is the game's own exit code for an error";
    // Undefined behaviour is otherwise reported while the program runs on, and it would then end
    // with its own code.
    EXPECT_NE(Named(environment, "UBSAN_OPTIONS")[0].find("halt_on_error=1"), std::string::npos);
}

TEST(ProgramEnvironment, KeepsTheTestsSanitizerOptions) {
    setenv("LSAN_OPTIONS", "suppressions=/x.supp", 1);
    const auto environment = ProgramEnvironment({});
    unsetenv("LSAN_OPTIONS");
    const auto lsan = Named(environment, "LSAN_OPTIONS");
    ASSERT_EQ(lsan.size(), 1u);
    // The tester's options stay in front, and the harness adds its own after a colon.
    EXPECT_TRUE(lsan[0].starts_with("LSAN_OPTIONS=suppressions=/x.supp:")) << lsan[0];
    EXPECT_NE(lsan[0].find("print_suppressions=0"), std::string::npos) << lsan[0];
}

TEST(ProgramEnvironment, TakesNothingElseFromTheTest) {
    setenv("PLUFFEL_FROM_THE_TEST", "1", 1);
    const auto environment = ProgramEnvironment({.desktop = {"DISPLAY=:7"}});
    unsetenv("PLUFFEL_FROM_THE_TEST");
    EXPECT_TRUE(Named(environment, "PLUFFEL_FROM_THE_TEST").empty());
    // Even PATH is not handed on, so a program sees only what the options and the harness give it.
    EXPECT_TRUE(Named(environment, "PATH").empty());
    EXPECT_EQ(Named(environment, "DISPLAY"), std::vector<std::string>{"DISPLAY=:7"});
}

// One row of the audio table. The name becomes part of the test's name, so it may hold letters,
// digits and underscores only.
struct AudioCase {
    const char* name;
    AudioDriver audio;
    std::vector<std::string> extra;
    std::vector<std::string> expected; // the SDL_AUDIODRIVER entries
};

class ProgramAudio : public testing::TestWithParam<AudioCase> {};

TEST_P(ProgramAudio, SetsTheDriverOnce) {
    const auto environment = ProgramEnvironment({.audio = GetParam().audio, .extra = GetParam().extra});
    // Comparing the whole list also catches a second entry: an extra SDL_AUDIODRIVER must replace
    // the default, not join it.
    EXPECT_EQ(Named(environment, "SDL_AUDIODRIVER"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramAudio,
    testing::Values(AudioCase{"Dummy", AudioDriver::dummy, {}, {"SDL_AUDIODRIVER=dummy"}},
                    AudioCase{"ProgramsOwn", AudioDriver::programs_own, {}, {}},
                    AudioCase{"ReplacedByTheTest",
                              AudioDriver::dummy,
                              {"SDL_AUDIODRIVER=alsa"},
                              {"SDL_AUDIODRIVER=alsa"}}),
    [](const testing::TestParamInfo<AudioCase>& row) { return row.param.name; });

TEST(SanitizerReport, FindsTheSanitizersLinesOnly) {
    const std::string err = "Exception EFOpenError in Modul pluffel\n"
                            "==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n"
                            "    #0 0x4 in main\n"
                            "unit1.cpp:5:3: runtime error: signed integer overflow\n";
    // Matching lines are kept whole with their line ends; the program's own message and the stack
    // frame are dropped.
    EXPECT_EQ(SanitizerReport(err), "==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n"
                                    "unit1.cpp:5:3: runtime error: signed integer overflow\n");
    EXPECT_EQ(SanitizerReport("Exception EFOpenError in Modul pluffel\n"), "");
}

} // namespace
} // namespace harness
