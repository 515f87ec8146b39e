/*
 * Tells the tests where the things to check lie, from paths fixed at compile time. An
 * InstalledCopy hides which of two installations it stands for, so a test can run unchanged on
 * both.
 */
#include "install_roots.h"

#include "debian_package.h"

#include <stdexcept>

namespace install_test {

std::filesystem::path SourceDir() {
    return PLUFFEL_SOURCE_DIR;
}

std::string ApplicationId() {
    std::vector<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "packaging"))
        if (entry.path().extension() == ".desktop")
            ids.push_back(entry.path().stem().string());
    // Tests build file names from this id, so a second desktop entry would make them ambiguous.
    if (ids.size() != 1)
        throw std::runtime_error("expected one desktop entry in packaging/, found " +
                                 std::to_string(ids.size()));
    return ids.front();
}

std::filesystem::path PackageFolder() {
    return PLUFFEL_TEST_PACKAGE_DIR;
}

std::filesystem::path SecondPackageFolder() {
    return PLUFFEL_TEST_SECOND_PACKAGE_DIR;
}

std::string Describe(InstallKind kind) {
    return kind == InstallKind::debian_package ? "DebianPackage" : "CmakeInstallTree";
}

InstalledCopy::InstalledCopy(InstallKind kind) {
    // root_ stays null here: the tree was made beforehand and this object owns none of it.
    if (kind == InstallKind::cmake_install_tree) {
        prefix_ = PLUFFEL_TEST_INSTALL_PREFIX;
        program_ = prefix_ / "bin/pluffel";
        return;
    }
    root_ = std::make_unique<harness::TemporaryDirectory>();
    OnlyPackageIn(PackageFolder()).ExtractTo(root_->Path());
    prefix_ = root_->Path() / "usr";
    program_ = root_->Path() / kPackagedProgram;
}

} // namespace install_test
