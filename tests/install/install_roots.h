#pragma once

#include "temporary_directory.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace install_test {

// The source tree's copies of what gets installed, and the id they are installed under (the name of
// the one desktop entry in packaging/).
std::filesystem::path SourceDir();
std::string ApplicationId();

enum class InstallKind { debian_package, cmake_install_tree };
std::string Describe(InstallKind kind);
inline void PrintTo(InstallKind kind, std::ostream* out) {
    *out << Describe(kind);
}

// Where the package puts the program: where Debian's games go.
inline const std::filesystem::path kPackagedProgram = "usr/games/pluffel";

// The package extracted into a fresh temporary root (prefix <root>/usr), or the tree that
// `cmake --install --prefix <tree>/opt/pluffel` made before the tests ran (the program in bin/).
class InstalledCopy {
public:
    explicit InstalledCopy(InstallKind kind);
    const std::filesystem::path& Prefix() const { return prefix_; }
    const std::filesystem::path& Program() const { return program_; }

private:
    std::unique_ptr<harness::TemporaryDirectory> root_;
    std::filesystem::path prefix_;
    std::filesystem::path program_;
};

std::filesystem::path PackageFolder();
// The same package built once more, in a build folder of its own.
std::filesystem::path SecondPackageFolder();

} // namespace install_test
