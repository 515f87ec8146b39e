#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace toolkit::media {

// Where a bare file name is looked up, in order: beside the program, then in the data folder that an
// installation puts next to the program's folder (../share/<program name>). The current folder is no
// place to look: the program must sound the same wherever it is started from.
std::vector<std::filesystem::path> MediaFolders(const std::filesystem::path& programFolder,
                                                const std::string& programName);

// A name with a folder is taken as given; a bare name comes from the first of the folders that holds it.
// Throws MediaError naming the folders searched when none does.
std::filesystem::path LookUpMediaFile(const std::string& fileName,
                                      const std::vector<std::filesystem::path>& folders);

} // namespace toolkit::media
