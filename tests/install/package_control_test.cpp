/*
 * Checks the package's control data: who and what it names, its description, and above all its
 * dependencies. The libraries the binary is linked with are resolved on the host, traced to the
 * Debian packages that own them and looked up in Depends. What the program opens only at run time
 * cannot be found that way and is kept in a table. The machine running the tests must therefore
 * have the linked libraries installed from Debian packages.
 */
#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"
#include "temporary_directory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace install_test {
using namespace harness;
namespace {

constexpr auto tool_timeout = std::chrono::seconds(30);

std::string HostArchitecture() {
    const auto result = RunCommand({"dpkg", "--print-architecture"}, tool_timeout);
    // Cuts the line break off, since the result is compared with a trimmed field.
    return result.out.substr(0, result.out.find('\n'));
}

std::set<std::string> DependencyNames(const DebianPackage& package) {
    std::set<std::string> names;
    // Alternatives are flattened: "a | b" puts both names in the set, so a later lookup is
    // satisfied by either of them.
    for (const auto& alternatives : package.Dependencies())
        names.insert(alternatives.begin(), alternatives.end());
    return names;
}

// The libraries the program names in its dynamic section, where the dynamic loader finds them.
std::vector<std::filesystem::path> LinkedLibraries(const std::filesystem::path& program) {
    // ldd also lists the libraries that other libraries bring in. The names readelf shows for the
    // program itself are collected first, to filter that longer list.
    std::set<std::string> needed;
    static const std::regex needed_pattern(R"(\(NEEDED\)\s+Shared library: \[(.+)\])");
    std::istringstream dynamic(RunCommand({"readelf", "--dynamic", program.string()}, tool_timeout).out);
    for (std::string line; std::getline(dynamic, line);) {
        std::smatch match;
        if (std::regex_search(line, match, needed_pattern))
            needed.insert(match[1]);
    }
    std::vector<std::filesystem::path> resolved;
    // "libz.so.1 => /lib/libz.so.1 (0x7f00)" gives the name and the path. Lines with no absolute
    // path after the arrow, such as "=> not found", do not match.
    static const std::regex resolved_pattern(R"(^\s*(\S+) => (/\S+))");
    std::istringstream loader(RunCommand({"ldd", program.string()}, tool_timeout).out);
    for (std::string line; std::getline(loader, line);) {
        std::smatch match;
        if (std::regex_search(line, match, resolved_pattern) && needed.contains(match[1]))
            resolved.emplace_back(match[2].str());
    }
    // A library that ldd could not find is missing from resolved, so the counts differ. The test
    // is marked as failed, but the caller still gets the libraries that were found.
    EXPECT_EQ(resolved.size(), needed.size()) << "ldd did not resolve every library " << program << " needs";
    return resolved;
}

class PackageControl : public ::testing::Test {
protected:
    DebianPackage package = OnlyPackageIn(PackageFolder());
};

TEST_F(PackageControl, IdentifiesTheGame) {
    // Version must equal the project's version exactly, so a Debian revision such as "-1" at its
    // end would fail.
    const struct {
        const char* field;
        std::string expected;
    } fields[] = {
        {"Package", "pluffel"},
        {"Section", "games"},
        {"Version", PLUFFEL_VERSION},
        {"Architecture", HostArchitecture()},
    };
    for (const auto& [field, expected] : fields)
        EXPECT_EQ(package.Field(field), expected) << field;
    const auto maintainer = package.Field("Maintainer");
    // regex_match has to cover the whole field: a name, a blank, and one address in angle brackets
    // with a single @ and no blanks.
    EXPECT_TRUE(std::regex_match(maintainer, std::regex(R"(.+ <[^@ ]+@[^@ ]+>)"))) << maintainer;
    // The domains kept for examples and tests reach no one.
    static const std::regex placeholder(
        R"(@([^>]+\.)?(example\.(org|com|net)|example|invalid|test|localhost)>)");
    EXPECT_FALSE(std::regex_search(maintainer, placeholder)) << maintainer;
}

TEST_F(PackageControl, DescribesTheGameInEnglishOnly) {
    const auto description = package.Field("Description");
    // The first line is the synopsis. If there is no line break, it is the whole field and the
    // extended text below is empty.
    const auto synopsis = description.substr(0, description.find('\n'));
    EXPECT_FALSE(synopsis.empty());
    EXPECT_LE(synopsis.size(), 80u) << synopsis;
    // Starts at the line break after the synopsis, so finding the synopsis in it again means a
    // real repetition.
    const auto extended = description.substr(synopsis.size());
    EXPECT_EQ(extended.find(synopsis), std::string::npos) << "the synopsis is repeated:\n" << description;
    EXPECT_NE(extended.find("reaction game"), std::string::npos) << description;
    EXPECT_EQ(extended.find("Reaktionsspiel"), std::string::npos) << "a translation in\n" << description;
    // The parameter is unsigned because a signed char would hold the bytes of a UTF-8 umlaut as
    // negative numbers, and these would pass as below 0x80.
    EXPECT_TRUE(std::ranges::all_of(description, [](unsigned char c) { return c < 0x80; }))
        << "letters beyond English in\n"
        << description;
}

TEST_F(PackageControl, DependsOnThePackageOfEveryLinkedLibrary) {
    const TemporaryDirectory root;
    package.ExtractTo(root.Path());
    const auto libraries = LinkedLibraries(root.Path() / kPackagedProgram);
    // With no libraries the loop below would pass without a check.
    ASSERT_FALSE(libraries.empty());
    const auto depends = DependencyNames(package);
    for (const auto& library : libraries) {
        const auto owner = OwningPackage(library);
        // The path is one on this host, so the owner comes from the host's dpkg database and not
        // from the extracted package.
        ASSERT_FALSE(owner.empty()) << "no package owns " << library;
        EXPECT_TRUE(depends.contains(owner)) << owner << " (for " << library.filename().string()
                                             << ") missing in Depends: " << package.Field("Depends");
    }
}

// FluidSynth and the libraries it brings are loaded when the sound font loads, beside the shown
// window, not by the dynamic loader before main.
TEST_F(PackageControl, LinksNoFluidSynth) {
    const TemporaryDirectory root;
    package.ExtractTo(root.Path());
    for (const auto& library : LinkedLibraries(root.Path() / kPackagedProgram))
        EXPECT_EQ(library.filename().string().find("libfluidsynth"), std::string::npos) << library;
}

TEST_F(PackageControl, DependsOnWhatTheProgramOpensByName) {
    // These names appear in no dynamic section, so the check of linked libraries cannot notice
    // when one is missing. Whatever else the program comes to open by name has to be added here by
    // hand.
    const struct {
        const char* package;
        const char* why;
    } run_time_needs[] = {
        {"libfluidsynth3", "FluidSynth, loaded when the music's sound font opens"},
        {"timgm6mb-soundfont", "the General MIDI soundfont for the music"},
        {"fonts-liberation", "Liberation Sans, with Arial's metrics, for the texts"},
        {"fonts-dejavu-core", "the default font fontconfig falls back to"},
    };
    const auto depends = DependencyNames(package);
    for (const auto& need : run_time_needs)
        EXPECT_TRUE(depends.contains(need.package)) << need.package << ": " << need.why;
}

TEST_F(PackageControl, DependsOnNoDevelopmentPackage) {
    // The names come without version or architecture, so the suffix test sees "libfoo-dev" even
    // for "libfoo-dev (>= 2)". Alternatives are included.
    for (const auto& name : DependencyNames(package))
        EXPECT_FALSE(name.ends_with("-dev")) << name;
}

} // namespace
} // namespace install_test
