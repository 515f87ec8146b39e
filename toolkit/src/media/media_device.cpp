/*
 * Turns a file name into a playable device. The extension is checked before the disk is touched,
 * then the name is resolved to a path, the file parsed, and the result moved into a
 * SequencerDevice with a sound font. Parsing and device errors leave here as MediaError carrying
 * the path.
 */
#include "media_device.h"

#include "media_error.h"
#include "media_file_lookup.h"
#include "midi/midi_file.h"
#include "sequencer_device.h"
#include "soundfont_lookup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace toolkit::media {

namespace {

constexpr std::array<std::string_view, 3> kSequencerExtensions = {".mid", ".midi", ".rmi"};

std::string LowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char of a non-ASCII name can have.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension keeps its dot, so "SONG.MID" is compared as ".mid".
bool IsSequencerFile(const std::filesystem::path& file) {
    return std::ranges::find(kSequencerExtensions, LowerCase(file.extension().string())) !=
           kSequencerExtensions.end();
}

std::string NamingFile(const std::string& text, const std::string& file) {
    return text.find(file) != std::string::npos ? text : text + " (" + file + ")";
}

} // namespace

std::unique_ptr<MediaDevice> OpenMediaDevice(const std::string& fileName,
                                             const std::vector<std::filesystem::path>& folders,
                                             CompletionSink sink) {
    if (fileName.empty())
        throw MediaError("Es ist keine Datei zum Abspielen angegeben");
    const std::filesystem::path given(fileName);
    if (!IsSequencerFile(given)) {
        const std::string extension = given.extension().string();
        throw MediaError(extension.empty()
                             ? "Kein Gerät für Dateien ohne Endung: " + fileName
                             : "Kein Gerät für die Dateiendung „" + extension + "“: " + fileName);
    }
    // Outside the try block, as the lookup's own error already names the file.
    const std::filesystem::path file = LookUpMediaFile(fileName, folders);
    try {
        MidiFile midi = ReadMidiFile(file);
        return std::make_unique<SequencerDevice>(std::move(midi), FindSoundFont(), std::move(sink));
    } catch (const MidiFileError& error) {
        throw MediaError(NamingFile(error.what(), file.string()));
    } catch (const MediaError& error) {
        // The device's error for a piece of no length, for one, names no file and gets the path
        // appended.
        throw MediaError(NamingFile(error.what(), file.string()));
    }
}

} // namespace toolkit::media
