#pragma once

#include <optional>
#include <string>

namespace bench {

// Exec to the first frame of the bare window program (a white screen), on an Xvfb of its own; nullopt
// when no white screen came within 15 s.
std::optional<double> BareWindowStartupMs(const std::string& executable, int screenWidth, int screenHeight);

} // namespace bench
