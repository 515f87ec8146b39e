/*
 * Builds the list of folders to search and resolves a file name against it, the first match
 * winning.
 */
#include "media_file_lookup.h"

#include "media_error.h"

#include <system_error>

namespace toolkit::media {

std::vector<std::filesystem::path> MediaFolders(const std::filesystem::path& programFolder,
                                                const std::string& programName) {
    if (programFolder.empty())
        return {};
    if (programName.empty())
        return {programFolder};
    // A program "demo" in /opt/demo/bin gets /opt/demo/share/demo; the ".." is resolved on the
    // text alone, without following links.
    return {programFolder, (programFolder / ".." / "share" / programName).lexically_normal()};
}

std::filesystem::path LookUpMediaFile(const std::string& fileName,
                                      const std::vector<std::filesystem::path>& folders) {
    const std::filesystem::path name(fileName);
    // Returned without a check that it exists, so a missing file shows only when it is read.
    if (name.has_parent_path())
        return name;
    std::string searched;
    for (const auto& folder : folders) {
        const auto candidate = folder / name;
        // With an error code, a folder that can't be read counts as not holding the file instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
        searched += (searched.empty() ? "" : " und ") + folder.string();
    }
    if (searched.empty())
        throw MediaError("Die Datei wurde nicht gefunden: " + fileName +
                         " (der Ordner des Programms ist unbekannt)");
    throw MediaError("Die Datei wurde nicht gefunden: " + fileName + " (gesucht in " + searched + ")");
}

} // namespace toolkit::media
