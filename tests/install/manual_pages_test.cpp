/*
 * Holds the packaged manual pages against the package and the program they describe. The fixture
 * extracts the package, and its tests render the page with man and search the resulting text for
 * sections, installed paths and options. Options are compared in both directions: what the page
 * names must work, and what --help prints must be in the page. The tests run once per language.
 */
#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace install_test {
using namespace harness;
namespace {

namespace fs = std::filesystem;

constexpr auto tool_timeout = std::chrono::seconds(30);

struct ManualPage {
    const char* name;
    const char* file; // under usr/share/man
    std::vector<std::string> sections;
};

// GoogleTest finds this by the argument's namespace and uses it to print the parameter.
void PrintTo(const ManualPage& page, std::ostream* out) {
    *out << page.name;
}

const ManualPage manual_pages[] = {
    {"English", "man6/pluffel.6.gz", {"OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS"}},
    {"German", "de/man6/pluffel.6.gz", {"OPTIONEN", "UMGEBUNGSVARIABLEN", "DATEIEN", "EXIT-STATUS"}},
};

std::set<std::string> OptionsIn(const std::string& text) {
    // A letter must follow the two dashes, so a bare "--" is no option, and "--size=3" counts as
    // "--size". The set merges repeated mentions.
    static const std::regex option(R"(--[a-z][a-z-]*)");
    std::set<std::string> options;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        options.insert(it->str());
    return options;
}

class PackagedManualPage : public ::testing::TestWithParam<ManualPage> {
protected:
    // The members below are initialized before this body runs, so root already exists. page is
    // only a path until the package is extracted here.
    PackagedManualPage() { OnlyPackageIn(PackageFolder()).ExtractTo(root.Path()); }

    // As man shows it, with groff's warnings on standard error.
    CommandResult Rendered() const {
        // Width and locale are fixed so that line breaks and characters do not depend on the
        // terminal or language of whoever runs the test. --local-file makes man read the extracted
        // page and not look one up by name.
        return RunCommand({"man", "--warnings", "--local-file", page.string()}, tool_timeout,
                          {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    }

    // Must stay ahead of page, whose initializer uses its path.
    TemporaryDirectory root;
    fs::path page = root.Path() / "usr/share/man" / GetParam().file;
};

TEST_P(PackagedManualPage, FormatsWithoutWarningsAndNamesItsProgram) {
    const auto rendered = Rendered();
    ASSERT_TRUE(rendered.status.Succeeded()) << rendered.status.Describe() << "\n" << rendered.err;
    EXPECT_EQ(rendered.err, "") << "groff's warnings";
    // The line breaks on both sides demand a heading alone on its line at the left margin, so the
    // same word in running text does not count.
    for (const auto& section : GetParam().sections)
        EXPECT_TRUE(std::regex_search(rendered.out, std::regex("\n" + section + "\n"))) << section;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        EXPECT_NE(rendered.out.find(variable), std::string::npos) << variable;
    // What apropos and whatis learn from it.
    const auto whatis = RunCommand({"lexgrog", page.string()}, tool_timeout);
    EXPECT_TRUE(whatis.status.Succeeded()) << whatis.out << whatis.err;
    EXPECT_NE(whatis.out.find("\"pluffel - "), std::string::npos) << whatis.out;
}

TEST_P(PackagedManualPage, NamesWhereThePackagePutsTheProgramAndItsMusic) {
    const auto rendered = Rendered().out;
    for (const auto& entry : OnlyPackageIn(PackageFolder()).Entries()) {
        // Turns "./usr/games/pluffel" into "usr/games/pluffel", so that its parent can be compared
        // with the folders below.
        const auto path = fs::path(entry.path).lexically_relative(".");
        const bool ours =
            path.parent_path() == kPackagedProgram.parent_path() || path.parent_path() == "usr/share/pluffel";
        // Directories are listed with a trailing slash, which makes "usr/share/pluffel" the parent
        // of its own entry, so they are sorted out by mode.
        if (ours && !entry.mode.starts_with('d')) {
            EXPECT_NE(rendered.find("/" + path.string()), std::string::npos) << "/" << path.string();
        }
    }
}

TEST_P(PackagedManualPage, ItsOptionsAreTheProgramsOwn) {
    const auto program = (root.Path() / kPackagedProgram).string();
    const auto documented = OptionsIn(Rendered().out);
    // An empty set would make the loop below pass without trying an option.
    ASSERT_FALSE(documented.empty());
    for (const auto& option : documented) {
        // Each documented option is run alone and must end by itself with success within the
        // timeout. An option that needs a value or opens the game would fail here.
        const auto answer = RunCommand({program, option}, tool_timeout);
        EXPECT_TRUE(answer.status.Succeeded()) << option << ": " << answer.status.Describe() << "\n"
                                               << answer.err;
    }
    const auto help = RunCommand({program, "--help"}, tool_timeout).out;
    for (const auto& option : OptionsIn(help))
        EXPECT_TRUE(documented.contains(option)) << option << " is missing in the page; pluffel --help:\n"
                                                 << help;
}

INSTANTIATE_TEST_SUITE_P(Installed, PackagedManualPage, ::testing::ValuesIn(manual_pages),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace install_test
