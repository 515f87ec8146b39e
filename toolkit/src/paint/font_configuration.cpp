#include "paint/font_configuration.h"

#include "files/input_file.h"

#include <limits>
#include <system_error>

namespace toolkit {

std::string BuiltInFontConfiguration() {
    // The system's cache of these folders is kept by the font packages' triggers; when it is stale
    // the user's cache is written, and where that cannot be written the folders are scanned anew.
    // The language is the game's, so a Japanese or Chinese locale cannot reorder the faces.
    return R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <dir>/usr/share/fonts/truetype/msttcorefonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/usr/share/fontconfig/conf.avail/30-metric-aliases.conf</include>
  <match target="pattern">
    <edit name="lang" mode="assign" binding="strong"><string>de</string></edit>
    <edit name="family" mode="append_last" binding="weak"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";
}

std::string FontConfigurationIn(const std::vector<std::filesystem::path>& dataFolders) {
    for (const auto& folder : dataFolders) {
        const auto file = folder / "fonts.conf";
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        const auto text = files::ReadWholeFile(file, std::numeric_limits<std::uint64_t>::max());
        return {text.bytes.begin(), text.bytes.end()};
    }
    return BuiltInFontConfiguration();
}

} // namespace toolkit
