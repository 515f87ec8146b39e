/*
 * Names a directory after the running test, or "no_test" outside of one, and creates it if needed.
 */
#include "test_output.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {

std::filesystem::path test_output_dir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
    // Parameterised names such as Screens/StartScreen.VersionIsShown/1024x768 contain slashes,
    // which would create nested directories.
    for (char& c : name)
        if (c == '/')
            c = '_';
    const auto dir = std::filesystem::path(PLUFFEL_E2E_OUTPUT_DIR) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace e2e
