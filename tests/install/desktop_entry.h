#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace install_test {

// The keys of a .desktop file's [Desktop Entry] group, localized keys ("Comment[de]") included.
std::map<std::string, std::string> ReadDesktopEntry(const std::filesystem::path& file);

} // namespace install_test
