#include "debian_package.h"

#include "child_process.h"

#include <sstream>
#include <stdexcept>

namespace install_test {

namespace {

constexpr auto tool_timeout = std::chrono::seconds(30);

std::string checked_output(const std::vector<std::string>& arguments) {
    const auto result = run_command(arguments, tool_timeout);
    if (result.exit_code != 0)
        throw std::runtime_error(arguments[0] + " failed: " + result.errors);
    return result.output;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    const auto last = text.find_last_not_of(" \t\n");
    return first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(trimmed(part));
    return parts;
}

// "libc6 (>= 2.34)" -> "libc6", "foo:any" -> "foo"
std::string package_name(const std::string& relation) {
    return relation.substr(0, relation.find_first_of(" (:"));
}

} // namespace

std::string DebianPackage::field(const std::string& name) const {
    return trimmed(checked_output({"dpkg-deb", "--field", file_.string(), name}));
}

std::vector<std::vector<std::string>> DebianPackage::dependencies() const {
    std::vector<std::vector<std::string>> result;
    for (const auto& item : split(field("Depends"), ',')) {
        std::vector<std::string> alternatives;
        for (const auto& alternative : split(item, '|'))
            alternatives.push_back(package_name(alternative));
        result.push_back(alternatives);
    }
    return result;
}

std::vector<ArchiveEntry> DebianPackage::entries() const {
    std::vector<ArchiveEntry> result;
    std::istringstream lines(checked_output({"dpkg-deb", "--contents", file_.string()}));
    for (std::string line; std::getline(lines, line);) {
        // drwxr-xr-x root/root         0 2026-12-22 13:59 ./usr/
        std::istringstream columns(line);
        ArchiveEntry entry;
        std::string size, date, time;
        if (columns >> entry.mode >> entry.owner >> size >> date >> time >> entry.path)
            result.push_back(entry);
    }
    return result;
}

void DebianPackage::extract_to(const std::filesystem::path& root) const {
    checked_output({"dpkg-deb", "--extract", file_.string(), root.string()});
}

DebianPackage only_package_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> packages;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            packages.push_back(entry.path());
    if (packages.size() != 1)
        throw std::runtime_error("expected one .deb in " + folder.string() + ", found " +
                                 std::to_string(packages.size()));
    return DebianPackage(packages.front());
}

std::string owning_package(const std::filesystem::path& file) {
    // With a merged /usr, dpkg may know a library by its /lib or by its /usr/lib name.
    const std::string text = file.string();
    const std::string other_name = text.starts_with("/usr/") ? text.substr(4) : "/usr" + text;
    for (const auto& name : {text, other_name}) {
        const auto result = run_command({"dpkg-query", "--search", name}, tool_timeout);
        // "libsdl2-2.0-0:amd64: /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0"
        if (result.exit_code == 0)
            return package_name(result.output.substr(0, result.output.find(": ")));
    }
    return {};
}

} // namespace install_test
