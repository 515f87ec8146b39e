#pragma once

#include "child_process.h"

#include <chrono>
#include <memory>
#include <string>

namespace install_test {

// An Xvfb of the test's own on a free display that Xvfb picks itself (-displayfd); stopped by the
// destructor.
class VirtualDisplay {
public:
    // Throws std::runtime_error when Xvfb does not report its display within `timeout`.
    explicit VirtualDisplay(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    const std::string& name() const { return name_; } // ":N"

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

} // namespace install_test
