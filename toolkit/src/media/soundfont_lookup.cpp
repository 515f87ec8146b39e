#include "soundfont_lookup.h"

#include "media_error.h"

#include <string>
#include <system_error>

namespace toolkit::media {

std::filesystem::path FindSoundFont(std::span<const std::filesystem::path> candidates) {
    std::string searched;
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
        searched += (searched.empty() ? "" : ", ") + candidate.string();
    }
    throw MediaError("Keine SoundFont-Datei gefunden, mit der sich MIDI-Musik abspielen lässt (gesucht: " +
                     searched + "; sie kommt mit dem Paket timgm6mb-soundfont)");
}

} // namespace toolkit::media
