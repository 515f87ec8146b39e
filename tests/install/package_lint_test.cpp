/*
 * Runs lintian over the one built package and fails on each error or warning line in its report,
 * after checking that the package carries no override files.
 */
#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"

#include <gtest/gtest.h>
#include <sstream>

namespace install_test {
using namespace harness;
namespace {

constexpr auto lintian_timeout = std::chrono::minutes(3);

// Lintian's verdict stands alone: the package ships no overrides that could hide a tag.
TEST(PackageLint, LintianPedanticFindsNoErrorAndNoWarning) {
    const auto package = OnlyPackageIn(PackageFolder());
    for (const auto& entry : package.Entries())
        EXPECT_FALSE(entry.path.starts_with("./usr/share/lintian/overrides/")) << entry.path;

    const auto result =
        RunCommand({"lintian", "--pedantic", "--no-override", "--display-info", package.File().string()},
                   lintian_timeout);
    // Lintian exits with a nonzero status when it finds problems, so a normal end is required
    // here, not success.
    ASSERT_TRUE(result.status.exited) << "lintian " << result.status.Describe() << ":\n" << result.err;
    std::string complaints;
    std::istringstream lines(result.out);
    // Info and pedantic tags (I:, P:) pass this filter but still show in the failure message.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("E: ") || line.starts_with("W: "))
            complaints += line + "\n";
    EXPECT_EQ(complaints, "") << "lintian's whole report:\n" << result.out << result.err;
    EXPECT_EQ(result.err.find("E: "), std::string::npos) << result.err;
}

} // namespace
} // namespace install_test
