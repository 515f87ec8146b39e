#pragma once

#include "picture.h"

#include <filesystem>

namespace e2e {

// Reads an uncompressed 24-bit Windows BMP (bottom-up or top-down); throws std::runtime_error otherwise.
Picture read_bmp(const std::filesystem::path& path);

} // namespace e2e
