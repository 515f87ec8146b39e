#pragma once

#include <filesystem>

namespace e2e {

// <build>/tests/e2e/output/<suite>.<test>/, created on first use: logs and screenshots of the
// running test, kept after it ends so a failure can be looked at.
std::filesystem::path test_output_dir();

} // namespace e2e
