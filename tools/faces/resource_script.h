#pragma once

#include <string>

namespace faces {

// Windows resource script with the program icon and German version information.
std::string PluffelResourceScript();

} // namespace faces
