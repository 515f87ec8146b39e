/*
 * Collects the key=value lines of one group into a map, in a single pass that each group heading
 * switches on or off.
 */
#include "desktop_entry.h"

#include <fstream>
#include <stdexcept>

namespace install_test {

std::map<std::string, std::string> ReadDesktopEntry(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::map<std::string, std::string> keys;
    bool in_entry_group = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            in_entry_group = line == "[Desktop Entry]";
            continue;
        }
        // Split at the first '=', so "Exec=a --b=c" gives the value "a --b=c".
        const auto equals = line.find('=');
        if (in_entry_group && !line.starts_with('#') && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

} // namespace install_test
