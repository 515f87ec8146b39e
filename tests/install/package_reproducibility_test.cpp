/*
 * Compares the packages of two builds byte by byte and, when they differ, explains where. The test
 * reads both files whole; on a mismatch Differences works from the outside in, through the ar
 * members, the listing lines and then the extracted files. The extraction goes into two temporary
 * folders that last as long as the report is being built.
 */
#include "child_process.h"
#include "debian_package.h"
#include "install_roots.h"
#include "temporary_directory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace install_test {
using namespace harness;
namespace {

namespace fs = std::filesystem;

// A .deb is an ar archive: "!<arch>\n", then per member a 60-byte header (name, time, owner, group,
// mode, size) and the data, padded to an even length.
struct ArMember {
    std::string header;
    std::string data;
};

// Text that lacks the ar magic gives an empty list, not an error.
std::vector<ArMember> ArMembers(const std::string& archive) {
    constexpr std::string_view magic = "!<arch>\n";
    constexpr std::size_t header_size = 60, size_field = 48, size_width = 10;
    std::vector<ArMember> members;
    if (!archive.starts_with(magic))
        return members;
    // A tail shorter than one header ends the loop.
    for (std::size_t at = magic.size(); at + header_size <= archive.size();) {
        ArMember member{archive.substr(at, header_size), {}};
        // The size is decimal text padded with spaces; stoul stops at the first space and throws
        // if there is no digit.
        const auto size = std::stoul(member.header.substr(size_field, size_width));
        member.data = archive.substr(at + header_size, size);
        member.header.resize(header_size - 2); // without the closing "`\n"
        members.push_back(member);
        // The padding byte is not counted in the size field: 5 bytes of data move on by 60 + 5 + 1
        // = 66.
        at += header_size + size + size % 2;
    }
    return members;
}

// A set drops order and repeats, so a line that merely moved is not reported.
std::set<std::string> LinesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// Every file under either folder whose bytes differ, or that only one of them holds.
std::vector<std::string> DifferingFiles(const fs::path& first, const fs::path& second) {
    // Names are relative to their own folder, so the same file in both trees is one entry, visited
    // once and in sorted order.
    std::set<fs::path> names;
    for (const auto& folder : {first, second})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                names.insert(fs::relative(entry.path(), folder));
    std::vector<std::string> differing;
    // The existence checks come first, so a file held by one side is reported without being read
    // from the other.
    for (const auto& name : names)
        if (!fs::exists(first / name) || !fs::exists(second / name) ||
            ReadTextFile(first / name) != ReadTextFile(second / name))
            differing.push_back(name.string());
    return differing;
}

// What tells two builds of one package apart: the archive's members, the listing's lines (times,
// sizes, modes), the files and control files themselves.
std::string Differences(const DebianPackage& first, const DebianPackage& second) {
    std::ostringstream report;
    const auto first_members = ArMembers(ReadTextFile(first.File()));
    const auto second_members = ArMembers(ReadTextFile(second.File()));
    // Runs to the longer list; the side that has run out is a null pointer and prints as (none).
    for (std::size_t i = 0; i < std::max(first_members.size(), second_members.size()); ++i) {
        const auto* a = i < first_members.size() ? &first_members[i] : nullptr;
        const auto* b = i < second_members.size() ? &second_members[i] : nullptr;
        if (!a || !b || a->header != b->header || a->data != b->data)
            report << "archive member " << i << ":\n  " << (a ? a->header : "(none)") << "\n  "
                   << (b ? b->header : "(none)")
                   << (a && b && a->data != b->data ? "\n  its data differs" : "") << "\n";
    }
    const auto first_listing = LinesOf(first.Listing());
    for (const auto& line : LinesOf(second.Listing()))
        if (!first_listing.contains(line))
            report << "listed differently: " << line << "\n";
    // Separate data and control subfolders keep the two extractions from mixing and show in each
    // reported path which one it came from.
    const TemporaryDirectory first_root, second_root;
    first.ExtractTo(first_root.Path() / "data");
    second.ExtractTo(second_root.Path() / "data");
    first.ExtractControlTo(first_root.Path() / "control");
    second.ExtractControlTo(second_root.Path() / "control");
    for (const auto& file : DifferingFiles(first_root.Path(), second_root.Path()))
        report << "content differs: " << file << "\n";
    return report.str();
}

TEST(PackageBuild, TwoBuildsInTwoFoldersGiveTheSameBytes) {
    const auto first = OnlyPackageIn(PackageFolder());
    const auto second = OnlyPackageIn(SecondPackageFolder());
    // With one and the same folder the test would compare a file with itself and prove nothing.
    ASSERT_NE(first.File().parent_path(), second.File().parent_path());
    // EXPECT_TRUE on == keeps gtest from printing two binary archives; the streamed Differences
    // run only on failure.
    EXPECT_TRUE(ReadTextFile(first.File()) == ReadTextFile(second.File()))
        << first.File() << " and " << second.File() << " differ:\n"
        << Differences(first, second);
}

} // namespace
} // namespace install_test
