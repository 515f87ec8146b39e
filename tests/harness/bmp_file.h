#pragma once

#include "picture.h"

#include <filesystem>

namespace harness {

// Reads an uncompressed 24-bit Windows BMP (bottom-up or top-down); throws std::runtime_error otherwise.
Picture ReadBmp(const std::filesystem::path& path);

} // namespace harness
