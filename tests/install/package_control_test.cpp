#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace install_test {
namespace {

constexpr auto tool_timeout = std::chrono::seconds(30);

std::string host_architecture() {
    const auto result = run_command({"dpkg", "--print-architecture"}, tool_timeout);
    return result.output.substr(0, result.output.find('\n'));
}

std::set<std::string> dependency_names(const DebianPackage& package) {
    std::set<std::string> names;
    for (const auto& alternatives : package.dependencies())
        names.insert(alternatives.begin(), alternatives.end());
    return names;
}

// The libraries the program names in its dynamic section, where the dynamic loader finds them.
std::vector<std::filesystem::path> linked_libraries(const std::filesystem::path& program) {
    std::set<std::string> needed;
    static const std::regex needed_pattern(R"(\(NEEDED\)\s+Shared library: \[(.+)\])");
    std::istringstream dynamic(run_command({"readelf", "--dynamic", program.string()}, tool_timeout).output);
    for (std::string line; std::getline(dynamic, line);) {
        std::smatch match;
        if (std::regex_search(line, match, needed_pattern))
            needed.insert(match[1]);
    }
    std::vector<std::filesystem::path> resolved;
    static const std::regex resolved_pattern(R"(^\s*(\S+) => (/\S+))");
    std::istringstream loader(run_command({"ldd", program.string()}, tool_timeout).output);
    for (std::string line; std::getline(loader, line);) {
        std::smatch match;
        if (std::regex_search(line, match, resolved_pattern) && needed.contains(match[1]))
            resolved.emplace_back(match[2].str());
    }
    EXPECT_EQ(resolved.size(), needed.size()) << "ldd did not resolve every library " << program << " needs";
    return resolved;
}

class PackageControl : public ::testing::Test {
protected:
    DebianPackage package = only_package_in(package_folder());
};

TEST_F(PackageControl, IdentifiesTheGame) {
    const struct {
        const char* field;
        std::string expected;
    } fields[] = {
        {"Package", "pluffel"},
        {"Section", "games"},
        {"Version", PLUFFEL_VERSION},
        {"Architecture", host_architecture()},
    };
    for (const auto& [field, expected] : fields)
        EXPECT_EQ(package.field(field), expected) << field;
    EXPECT_TRUE(std::regex_match(package.field("Maintainer"), std::regex(R"(.+ <[^@ ]+@[^@ ]+>)")))
        << package.field("Maintainer");
}

TEST_F(PackageControl, DescribesTheGameInEnglishAndGerman) {
    const auto description = package.field("Description");
    const auto synopsis = description.substr(0, description.find('\n'));
    EXPECT_FALSE(synopsis.empty());
    EXPECT_LE(synopsis.size(), 80u) << synopsis;
    const auto extended = description.substr(synopsis.size());
    EXPECT_EQ(extended.find(synopsis), std::string::npos) << "the synopsis is repeated:\n" << description;
    for (const char* phrase : {"reaction game", "Reaktionsspiel"})
        EXPECT_NE(extended.find(phrase), std::string::npos) << phrase << " missing in\n" << description;
}

TEST_F(PackageControl, DependsOnThePackageOfEveryLinkedLibrary) {
    const TemporaryDirectory root;
    package.extract_to(root.path());
    const auto libraries = linked_libraries(root.path() / "usr/bin/pluffel");
    ASSERT_FALSE(libraries.empty());
    const auto depends = dependency_names(package);
    for (const auto& library : libraries) {
        const auto owner = owning_package(library);
        ASSERT_FALSE(owner.empty()) << "no package owns " << library;
        EXPECT_TRUE(depends.contains(owner)) << owner << " (for " << library.filename().string()
                                             << ") missing in Depends: " << package.field("Depends");
    }
}

TEST_F(PackageControl, DependsOnWhatTheProgramOpensByName) {
    const struct {
        const char* package;
        const char* why;
    } run_time_needs[] = {
        {"timgm6mb-soundfont", "the General MIDI soundfont for the music"},
        {"fonts-liberation", "Liberation Sans, with Arial's metrics, for the texts"},
        {"fonts-dejavu-core", "the default font fontconfig falls back to"},
    };
    const auto depends = dependency_names(package);
    for (const auto& need : run_time_needs)
        EXPECT_TRUE(depends.contains(need.package)) << need.package << ": " << need.why;
}

TEST_F(PackageControl, DependsOnNoDevelopmentPackage) {
    for (const auto& name : dependency_names(package))
        EXPECT_FALSE(name.ends_with("-dev")) << name;
}

} // namespace
} // namespace install_test
