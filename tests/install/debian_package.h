#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace install_test {

struct ArchiveEntry {
    std::string mode;  // "-rwxr-xr-x", "drwxr-xr-x"
    std::string owner; // "root/root"
    std::string path;  // "./usr/games/pluffel"
};

// A built .deb, read with dpkg-deb.
class DebianPackage {
public:
    explicit DebianPackage(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& File() const { return file_; }
    std::string Field(const std::string& name) const;
    // Depends: one list of alternatives per comma-separated item, package names without versions.
    std::vector<std::vector<std::string>> Dependencies() const;
    std::vector<ArchiveEntry> Entries() const;
    // dpkg-deb --contents as it prints it: modes, owners, sizes and times of the files.
    std::string Listing() const;
    void ExtractTo(const std::filesystem::path& root) const;
    void ExtractControlTo(const std::filesystem::path& folder) const;

private:
    std::filesystem::path file_;
};

// The only .deb in `folder`; throws when there is none or more than one.
DebianPackage OnlyPackageIn(const std::filesystem::path& folder);

// The installed Debian package that owns `file`, e.g. "libsdl2-2.0-0"; empty when none does.
std::string OwningPackage(const std::filesystem::path& file);

} // namespace install_test
