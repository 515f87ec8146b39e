#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <regex>

namespace install_test {
using namespace harness;
namespace {

constexpr auto tool_timeout = std::chrono::seconds(30);

// What Debian's hardening flags leave in a program, seen with readelf as hardening-check sees it. The
// program is stripped, so the symbols are the dynamic ones it imports.
struct HardeningMark {
    const char* flag;
    const char* readelf_option;
    const char* pattern;
};

const HardeningMark hardening_marks[] = {
    {"-fstack-protector-strong", "--dyn-syms", R"(\b__stack_chk_fail\b)"},
    {"-D_FORTIFY_SOURCE=2", "--dyn-syms", R"(\b__(?!stack_)\w+_chk\b)"},
    {"-Wl,-z,relro", "--program-headers", R"(\bGNU_RELRO\b)"},
    {"-Wl,-z,now", "--dynamic", R"(\(FLAGS\)\s+BIND_NOW|\(FLAGS_1\)\s+Flags:.*\bNOW\b)"},
    {"PIE (Debian's default)", "--file-header", R"(Type:\s+DYN\b)"},
};

TEST(PackagedProgram, CarriesDebiansHardening) {
    const auto package = OnlyPackageIn(PackageFolder());
    const TemporaryDirectory root;
    package.ExtractTo(root.Path());
    const auto program = (root.Path() / kPackagedProgram).string();
    for (const auto& mark : hardening_marks) {
        const auto result = RunCommand({"readelf", "--wide", mark.readelf_option, program}, tool_timeout);
        ASSERT_TRUE(result.status.Succeeded()) << "readelf " << mark.readelf_option << ": " << result.err;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(mark.pattern)))
            << "no trace of " << mark.flag << " in readelf " << mark.readelf_option << " of " << program;
    }
}

} // namespace
} // namespace install_test
