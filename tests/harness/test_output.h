#pragma once

#include <filesystem>

namespace harness {

// <build>/tests/output/<suite>.<test>/, created on first use: logs and screenshots of the
// running test, kept after it ends so a failure can be looked at.
std::filesystem::path TestOutputDir();

} // namespace harness
