/*
 * Follows Linux's /proc/self/exe link; a failed read gives an empty path instead of an exception.
 */
#include "program_path.h"

#include <system_error>

namespace toolkit {

std::filesystem::path ProgramFile() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

} // namespace toolkit
