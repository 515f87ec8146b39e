/*
 * Makes a directory with a unique name and deletes it again with its owner.
 */
#include "temporary_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace harness {

TemporaryDirectory::TemporaryDirectory() {
    // mkdtemp replaces the six X in place, so the string must be writable and holds the real name
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pluffel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // The overload with an error code is used because an exception from a destructor would end the
    // test program.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace harness
