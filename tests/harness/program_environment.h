#pragma once

#include <string>
#include <vector>

namespace harness {

// What the program under test plays its sound on.
enum class AudioDriver {
    dummy,        // SDL_AUDIODRIVER=dummy: no device is touched
    programs_own, // not set: the program (or an entry of the test's own) chooses
};

struct ProgramEnvironmentOptions {
    // What leads the program to its desktop: DISPLAY=…, or WAYLAND_DISPLAY=… and XDG_RUNTIME_DIR=….
    std::vector<std::string> desktop{};
    AudioDriver audio = AudioDriver::dummy;
    // Added last, so an entry here replaces one above for the program.
    std::vector<std::string> extra{};
};

// The exit code the sanitizers end a program with when they find a fault: not 1, which is the
// game's own code for an error, so a fault at the end of an error path cannot pass for that error.
inline constexpr int kSanitizerExitCode = 23;

// The one environment of a program under test: nothing of the test's own environment but the
// sanitizers' options (with their exit code and without the list of used suppressions, which would
// fill standard error), `desktop`, the audio driver and `extra`.
std::vector<std::string> ProgramEnvironment(const ProgramEnvironmentOptions& options);

// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS as this process has them, each with the exit code
// above and what the tests rely on.
std::vector<std::string> SanitizerEnvironment();

// The lines of a program's standard error that a sanitizer wrote ("==…==ERROR: AddressSanitizer",
// "…: runtime error: …"); empty when there are none.
std::string SanitizerReport(const std::string& standard_error);

} // namespace harness
