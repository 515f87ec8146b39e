#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace harness {

// A desktop a test started (an X server, openbox on one, Weston nested in one), as a program under
// test and the test itself reach it.
struct Desktop {
    std::vector<std::string> client_environment{}; // DISPLAY, or WAYLAND_DISPLAY and XDG_RUNTIME_DIR
    std::string x_display{};                       // where the test sees and presses: ":N"
    Size screen{};                                 // the size of that X server's screen
};

} // namespace harness
