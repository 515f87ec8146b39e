#include "install_roots.h"

#include "debian_package.h"

#include <stdexcept>

namespace install_test {

std::filesystem::path source_dir() {
    return PLUFFEL_SOURCE_DIR;
}

std::string application_id() {
    std::vector<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator(source_dir() / "packaging"))
        if (entry.path().extension() == ".desktop")
            ids.push_back(entry.path().stem().string());
    if (ids.size() != 1)
        throw std::runtime_error("expected one desktop entry in packaging/, found " +
                                 std::to_string(ids.size()));
    return ids.front();
}

std::filesystem::path package_folder() {
    return PLUFFEL_TEST_PACKAGE_DIR;
}

std::string describe(InstallKind kind) {
    return kind == InstallKind::debian_package ? "DebianPackage" : "CmakeInstallTree";
}

InstalledCopy::InstalledCopy(InstallKind kind) {
    if (kind == InstallKind::cmake_install_tree) {
        prefix_ = PLUFFEL_TEST_INSTALL_PREFIX;
        return;
    }
    root_ = std::make_unique<TemporaryDirectory>();
    only_package_in(package_folder()).extract_to(root_->path());
    prefix_ = root_->path() / "usr";
}

} // namespace install_test
