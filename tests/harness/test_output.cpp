/*
 * Gives the running test an output folder named after it.
 */
#include "test_output.h"

#include <gtest/gtest.h>
#include <string>

namespace harness {

std::filesystem::path TestOutputDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
    // Parameterized tests have slashes in their names, which would make nested folders:
    // "Layouts/TwoOutputs.…" becomes "Layouts_TwoOutputs.…".
    for (char& c : name)
        if (c == '/')
            c = '_';
    const auto dir = std::filesystem::path(PLUFFEL_TEST_OUTPUT_DIR) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace harness
