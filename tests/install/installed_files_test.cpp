/*
 * Checks what an installation puts on disk: contents, icon sizes, modes, and the names by which
 * the desktop entry, metainfo and program refer to each other. The parameterized tests run once on
 * the extracted package and once on the CMake install tree, and reach both through the fixture's
 * prefix, program and id. Owners and exact archive modes are checked on the package's own listing
 * instead, since extracting as an ordinary user would not keep the owners.
 */
#include "child_process.h"
#include "debian_package.h"
#include "desktop_entry.h"
#include "install_roots.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sys/stat.h>

namespace install_test {
using namespace harness;
namespace {

namespace fs = std::filesystem;

constexpr auto tool_timeout = std::chrono::seconds(60);
constexpr std::array icon_sizes = {16, 22, 24, 32, 48, 64, 128, 256};

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so callers see a mismatch and no
    // exception.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Gunzipped(const fs::path& file) {
    return RunCommand({"gzip", "--decompress", "--stdout", file.string()}, tool_timeout).out;
}

std::string IconPath(int size) {
    const auto folder = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + folder + "/apps/" + ApplicationId() + ".png";
}

// Width and height from the IHDR chunk, which a PNG file must start with.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
    // The 24 bytes are the signature (0-7), the chunk's length (8-11) and type (12-15), the width
    // (16-19) and the height (20-23). Anything else gives 0 by 0, which matches no icon size.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto big_endian = [&](std::size_t at) {
        unsigned value = 0;
        // The most significant byte comes first: 00 00 01 00 gives 256. The cast matters where
        // char is signed: the byte 0x80 of a 128 pixel icon would otherwise be widened to a
        // negative number and set all the upper bits.
        for (std::size_t i = at; i < at + 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {big_endian(16), big_endian(20)};
}

std::string FirstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    // The pattern needs one capturing group, whose text is returned. No match gives an empty
    // string, which the callers' comparisons then reject.
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string{};
}

class InstalledFiles : public ::testing::TestWithParam<InstallKind> {
protected:
    // Members are initialized in the order of their declaration, so installed must stay ahead of
    // the two paths taken from it. GoogleTest builds a new fixture for each test, so the package
    // is extracted anew each time.
    InstalledCopy installed{GetParam()};
    fs::path prefix = installed.Prefix();
    fs::path program = installed.Program();
    std::string id = ApplicationId();
};

// A template of packaging/ as the build fills it in.
std::string WithTheVersion(std::string text) {
    const std::string placeholder = "@PROJECT_VERSION@";
    // The search resumes where the version was put in, so the loop ends only as long as the
    // version does not contain the placeholder itself.
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), PLUFFEL_VERSION);
    return text;
}

TEST_P(InstalledFiles, CopiesEveryFileFromTheSourceTree) {
    struct Copy {
        std::string installed;
        fs::path source;
        bool gzipped = false;
    };
    const fs::path packaging = SourceDir() / "packaging";
    std::vector<Copy> copies = {
        {"share/applications/" + id + ".desktop", packaging / (id + ".desktop")},
        {"share/metainfo/" + id + ".metainfo.xml", packaging / (id + ".metainfo.xml.in")},
        {"share/pluffel/lustiges_tydl.mid", SourceDir() / "music/lustiges_tydl.mid"},
        {"share/doc/pluffel/copyright", packaging / "copyright"},
        {"share/man/man6/pluffel.6.gz", packaging / "pluffel.6.in", true},
        {"share/man/de/man6/pluffel.6.gz", packaging / "pluffel.de.6.in", true},
        {"share/doc/pluffel/changelog.gz", packaging / "changelog", true},
    };
    // Size 16, for example, expects resources/icons/pluffel-16.png as
    // share/icons/hicolor/16x16/apps/<id>.png.
    for (const int size : icon_sizes)
        copies.push_back(
            {IconPath(size), SourceDir() / "resources/icons" / ("pluffel-" + std::to_string(size) + ".png")});
    for (const auto& copy : copies) {
        const auto file = prefix / copy.installed;
        // Stops at the first missing file, because its contents would only read as empty.
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        // Compressed files are compared unpacked, since their sources are plain text.
        const auto bytes = copy.gzipped ? Gunzipped(file) : FileBytes(file);
        const auto source = copy.source.extension() == ".in" ? WithTheVersion(FileBytes(copy.source))
                                                             : FileBytes(copy.source);
        EXPECT_EQ(bytes, source) << file << " is not a copy of " << copy.source;
    }
}

TEST_P(InstalledFiles, IconsHaveTheSizeOfTheirFolder) {
    for (const int size : icon_sizes) {
        const auto [width, height] = PngSize(FileBytes(prefix / IconPath(size)));
        EXPECT_EQ(width, static_cast<unsigned>(size)) << IconPath(size);
        EXPECT_EQ(height, static_cast<unsigned>(size)) << IconPath(size);
    }
}

TEST_P(InstalledFiles, ProgramIsAnExecutableOfThisMachine) {
    struct stat info {};
    ASSERT_EQ(stat(program.c_str(), &info), 0) << program;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // st_mode also holds the file type, which the mask removes before the permissions are
    // compared.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // The literal is in two pieces because E and F are hexadecimal digits and would be read as
    // part of the \x escape.
    EXPECT_EQ(FileBytes(program).substr(0, 4), "\x7f"
                                               "ELF");
}

TEST_P(InstalledFiles, DesktopEntryStartsTheInstalledProgramWithTheInstalledIcon) {
    // Not const, because operator[] is used below: a missing key then reads as an empty string and
    // fails its expectation instead of throwing.
    auto entry = ReadDesktopEntry(prefix / "share/applications" / (id + ".desktop"));
    // Keeps the command without its arguments: "pluffel %f" would give "pluffel". With no blank,
    // find gives npos and the whole value is kept.
    const auto command = entry["Exec"].substr(0, entry["Exec"].find(' '));
    EXPECT_TRUE(fs::is_regular_file(program.parent_path() / command)) << "Exec=" << entry["Exec"];
    EXPECT_EQ(entry["Icon"], id) << "the icons are installed as " << id << ".png";
    EXPECT_EQ(entry["Name"], "Pluffel");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_TRUE(entry["Categories"].starts_with("Game;")) << entry["Categories"];
    for (const char* key : {"Comment", "Comment[de]", "Keywords", "Keywords[de]", "StartupWMClass"})
        EXPECT_FALSE(entry[key].empty()) << key;
}

TEST_P(InstalledFiles, MetainfoNamesTheInstalledDesktopEntryAndProgram) {
    const auto metainfo = FileBytes(prefix / "share/metainfo" / (id + ".metainfo.xml"));
    EXPECT_EQ(FirstMatch(metainfo, "<id>([^<]+)</id>"), id);
    const auto launchable = FirstMatch(metainfo, R"(<launchable type="desktop-id">([^<]+)</launchable>)");
    // If nothing matched, launchable is empty and the path names the folder, which is not a
    // regular file, so the check still fails.
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / launchable)) << launchable;
    const auto binary = FirstMatch(metainfo, "<binary>([^<]+)</binary>");
    EXPECT_TRUE(fs::is_regular_file(program.parent_path() / binary)) << binary;
    // In these patterns [\s\S]* is used to run across line ends, which a plain dot does not match.
    // The English description is recognized by a first paragraph without a language attribute.
    const struct {
        const char* what;
        const char* pattern;
    } required[] = {
        {"German description", R"(<description>[\s\S]*<p xml:lang="de">)"},
        {"English description", R"(<description>\s*<p>)"},
        {"content rating", R"(<content_rating type="oars-1\.1")"},
        {"release of 2026-12-22", R"(<release version="[^"]+" date="2026-12-22")"},
        {"screenshot", R"(<image>https://[^<]+\.png</image>)"},
        {"metadata license", "<metadata_license>CC0-1.0</metadata_license>"},
    };
    for (const auto& [what, pattern] : required)
        EXPECT_TRUE(std::regex_search(metainfo, std::regex(pattern))) << what;
}

// The package's Version is checked with its control fields; these must say the same.
TEST_P(InstalledFiles, ManualPagesReleaseAndChangelogCarryTheProjectsVersion) {
    // The raw string needs the delimiter "re" because the pattern itself contains )" and would end
    // there. A line such as .TH PLUFFEL 6 2026-12-22 "Pluffel 1.2" yields 1.2.
    constexpr auto title_line = R"re(^\.TH \S+ 6 \S+ "Pluffel ([^"]+)")re";
    const struct {
        std::string file;
        std::string text;
        const char* pattern;
    } carriers[] = {
        {"man6/pluffel.6.gz", Gunzipped(prefix / "share/man/man6/pluffel.6.gz"), title_line},
        {"de/man6/pluffel.6.gz", Gunzipped(prefix / "share/man/de/man6/pluffel.6.gz"), title_line},
        {id + ".metainfo.xml", FileBytes(prefix / "share/metainfo" / (id + ".metainfo.xml")),
         R"re(<release version="([^"]+)")re"},
        {"changelog.gz", Gunzipped(prefix / "share/doc/pluffel/changelog.gz"), R"re(^pluffel \(([^)]+)\))re"},
    };
    // Only the first match counts, so the current version must be the topmost entry of the
    // changelog and the first release in the metainfo.
    for (const auto& carrier : carriers)
        EXPECT_EQ(FirstMatch(carrier.text, carrier.pattern), PLUFFEL_VERSION) << carrier.file;
}

TEST_P(InstalledFiles, PassesTheFreedesktopValidators) {
    // With --no-net the validator does not try to reach the URLs in the metainfo, so the result
    // does not depend on a connection.
    const std::vector<std::vector<std::string>> validations = {
        {"desktop-file-validate", (prefix / "share/applications" / (id + ".desktop")).string()},
        {"appstreamcli", "validate", "--no-net",
         (prefix / "share/metainfo" / (id + ".metainfo.xml")).string()},
        // Checks the metainfo together with the desktop entry it names.
        {"appstreamcli", "validate-tree", "--no-net", prefix.string()},
    };
    for (const auto& validation : validations) {
        const auto result = RunCommand(validation, tool_timeout);
        EXPECT_TRUE(result.status.Succeeded()) << validation[0] << " " << validation[1] << ":\n"
                                               << result.out << result.err;
    }
}

// The last argument names the instances, as in
// Installed/InstalledFiles.IconsHaveTheSizeOfTheirFolder/DebianPackage. GoogleTest requires these
// names to be unique and to hold no blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Installed, InstalledFiles,
                         ::testing::Values(InstallKind::debian_package, InstallKind::cmake_install_tree),
                         [](const auto& param_info) { return Describe(param_info.param); });

TEST(PackageArchive, HoldsOnlyRootOwnedFilesUnderUsrAndOnlyProgramsAreExecutable) {
    const auto entries = OnlyPackageIn(PackageFolder()).Entries();
    // Gives "./usr/games/", in the form in which dpkg-deb lists its paths.
    const auto programs = "./" + kPackagedProgram.parent_path().string() + "/";
    // Without entries the loop below would check nothing and pass.
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        EXPECT_TRUE(entry.path.starts_with("./usr/")) << entry.path;
        EXPECT_EQ(entry.owner, "root/root") << entry.path;
        const bool directory = entry.mode.starts_with('d');
        // The folder "./usr/games/" starts with this prefix too, so directories have to be
        // excluded.
        const bool program = entry.path.starts_with(programs) && !directory;
        // The whole mode string is compared, so a symbolic link, whose mode starts with 'l', or a
        // set-user-ID bit fails as well.
        const char* expected = directory ? "drwxr-xr-x" : program ? "-rwxr-xr-x" : "-rw-r--r--";
        EXPECT_EQ(entry.mode, expected) << entry.path;
    }
}

} // namespace
} // namespace install_test
