/*
 * Picks the sound font to play with from a fixed list of paths below a root: the first that is a
 * regular file wins, and an exception names them all when none is.
 */
#include "soundfont_lookup.h"

#include "media_error.h"

#include <string>
#include <system_error>

namespace toolkit::media {

std::vector<std::filesystem::path> SoundFontCandidates(const std::filesystem::path& root) {
    return {
        root / "usr/share/sounds/sf2/default-GM.sf2",
        root / "usr/share/sounds/sf2/TimGM6mb.sf2",
        root / "usr/share/sounds/sf2/FluidR3_GM.sf2",
        root / "usr/share/soundfonts/FluidR3_GM.sf2",
    };
}

std::filesystem::path FindSoundFont(std::span<const std::filesystem::path> candidates) {
    std::string searched;
    for (const auto& candidate : candidates) {
        std::error_code error;
        // With an error code passed in, a missing or unreadable path counts as no file instead of
        // throwing, and the search goes on. Links are followed.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
        searched += (searched.empty() ? "" : ", ") + candidate.string();
    }
    throw MediaError("Keine SoundFont-Datei gefunden, mit der sich MIDI-Musik abspielen lässt (gesucht: " +
                     searched + "; sie kommt mit dem Paket timgm6mb-soundfont)");
}

std::filesystem::path FindSoundFont() {
    return FindSoundFont(SoundFontCandidates());
}

} // namespace toolkit::media
