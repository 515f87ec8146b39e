#pragma once

#include <string>

namespace toolkit {

// The video drivers whose display server the environment names ("x11", "wayland", both, comma
// separated), empty when it names none. Trying only those keeps a library from complaining about a
// server nobody asked for.
std::string ConfiguredVideoDrivers();

} // namespace toolkit
