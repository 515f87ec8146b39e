#pragma once

#include <filesystem>

namespace toolkit {

// The running program's own file, or an empty path where the system does not tell.
std::filesystem::path ProgramFile();

} // namespace toolkit
