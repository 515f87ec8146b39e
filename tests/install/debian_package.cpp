/*
 * Reads a .deb by running dpkg-deb and taking its printed text apart. The queries on the archive
 * go through one helper that turns a failing tool into an exception, so the parsing code sees only
 * the output of a successful run. The object holds just the path, and each query runs the tool
 * again. OwningPackage asks the host's dpkg database instead, where a failed search is an ordinary
 * answer and not an error.
 */
#include "debian_package.h"

#include "child_process.h"

#include <sstream>
#include <stdexcept>

namespace install_test {
using namespace harness;

namespace {

constexpr auto tool_timeout = std::chrono::seconds(30);

std::string CheckedOutput(const std::vector<std::string>& arguments) {
    const auto result = RunCommand(arguments, tool_timeout);
    if (!result.status.Succeeded())
        throw std::runtime_error(arguments[0] + " failed: " + result.err);
    return result.out;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    const auto last = text.find_last_not_of(" \t\n");
    // Text of nothing but blanks gives npos, and substr would throw std::out_of_range on it.
    return first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    // An empty text gives no parts at all, so an empty Depends field yields no items rather than
    // one nameless package.
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(Trimmed(part));
    return parts;
}

// "libc6 (>= 2.34)" -> "libc6", "foo:any" -> "foo"
std::string PackageName(const std::string& relation) {
    // Without any of these characters the search gives npos, and substr keeps the whole name.
    return relation.substr(0, relation.find_first_of(" (:"));
}

} // namespace

std::string DebianPackage::Field(const std::string& name) const {
    // Only the ends are trimmed: a field of several lines, such as Description, keeps its inner
    // line breaks.
    return Trimmed(CheckedOutput({"dpkg-deb", "--field", file_.string(), name}));
}

std::vector<std::vector<std::string>> DebianPackage::Dependencies() const {
    std::vector<std::vector<std::string>> result;
    // Commas are split first, then bars: "libc6 (>= 2.34), a | b" becomes {{"libc6"}, {"a", "b"}}.
    for (const auto& item : Split(Field("Depends"), ',')) {
        std::vector<std::string> alternatives;
        for (const auto& alternative : Split(item, '|'))
            alternatives.push_back(PackageName(alternative));
        result.push_back(alternatives);
    }
    return result;
}

std::string DebianPackage::Listing() const {
    return CheckedOutput({"dpkg-deb", "--contents", file_.string()});
}

std::vector<ArchiveEntry> DebianPackage::Entries() const {
    std::vector<ArchiveEntry> result;
    std::istringstream lines(Listing());
    for (std::string line; std::getline(lines, line);) {
        // drwxr-xr-x root/root         0 2026-12-22 13:59 ./usr/
        std::istringstream columns(line);
        ArchiveEntry entry;
        std::string size, date, time;
        // Size, date and time are read only to get past them. The path ends at the first blank,
        // which also leaves out the " -> target" of a link, and a line with fewer than six columns
        // is dropped.
        if (columns >> entry.mode >> entry.owner >> size >> date >> time >> entry.path)
            result.push_back(entry);
    }
    return result;
}

void DebianPackage::ExtractTo(const std::filesystem::path& root) const {
    CheckedOutput({"dpkg-deb", "--extract", file_.string(), root.string()});
}

void DebianPackage::ExtractControlTo(const std::filesystem::path& folder) const {
    CheckedOutput({"dpkg-deb", "--control", file_.string(), folder.string()});
}

DebianPackage OnlyPackageIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> packages;
    // Looks at the folder's own level only, not into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            packages.push_back(entry.path());
    if (packages.size() != 1)
        throw std::runtime_error("expected one .deb in " + folder.string() + ", found " +
                                 std::to_string(packages.size()));
    return DebianPackage(packages.front());
}

std::string OwningPackage(const std::filesystem::path& file) {
    // With a merged /usr, dpkg may know a library by its /lib or by its /usr/lib name.
    const std::string text = file.string();
    // Dropping four characters keeps the second slash: "/usr/lib/a.so" becomes "/lib/a.so", and
    // "/lib/a.so" becomes "/usr/lib/a.so".
    const std::string other_name = text.starts_with("/usr/") ? text.substr(4) : "/usr" + text;
    for (const auto& name : {text, other_name}) {
        const auto result = RunCommand({"dpkg-query", "--search", name}, tool_timeout);
        // "libsdl2-2.0-0:amd64: /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0"
        if (result.status.Succeeded())
            return PackageName(result.out.substr(0, result.out.find(": ")));
    }
    return {};
}

} // namespace install_test
