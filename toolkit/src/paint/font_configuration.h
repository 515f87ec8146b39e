#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace toolkit {

// The fontconfig configuration the toolkit resolves its faces in, the same on every machine: the fonts
// the program's package depends on (DejaVu and Liberation, from their Debian folders) and the Debian
// folder of the Microsoft core fonts, with fontconfig's metric aliases ("Arial" is served by Arial
// itself or by its metric twin Liberation Sans); every other face is DejaVu Sans. A desktop's own
// fonts and settings are left out, so they cannot change the picture nor cost a scan of all of them.
std::string BuiltInFontConfiguration();

// The file `fonts.conf` in the first of `dataFolders` that holds one, replacing the built-in
// configuration (for a system whose fonts lie elsewhere); the built-in one when none does.
std::string FontConfigurationIn(const std::vector<std::filesystem::path>& dataFolders);

} // namespace toolkit
