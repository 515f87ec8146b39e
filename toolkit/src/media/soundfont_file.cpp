#include "soundfont_file.h"

#include "fluid_library.h"
#include "media_error.h"
#include "soundfont_structure.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace toolkit::media {

namespace {

std::atomic<int> opens{0};

std::uint32_t LittleEndian32(const std::array<char, 12>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

void* Open(const char* path) {
    opens.fetch_add(1, std::memory_order_relaxed);
    return std::fopen(path, "rb");
}

int Read(void* buffer, fluid_long_long_t count, void* file) {
    if (count < 0)
        return FLUID_FAILED;
    const auto wanted = static_cast<std::size_t>(count);
    return std::fread(buffer, 1, wanted, static_cast<std::FILE*>(file)) == wanted ? FLUID_OK : FLUID_FAILED;
}

int Seek(void* file, fluid_long_long_t offset, int origin) {
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), origin) == 0 ? FLUID_OK
                                                                                          : FLUID_FAILED;
}

fluid_long_long_t Tell(void* file) {
    return static_cast<fluid_long_long_t>(ftello(static_cast<std::FILE*>(file)));
}

int Close(void* file) {
    return std::fclose(static_cast<std::FILE*>(file)) == 0 ? FLUID_OK : FLUID_FAILED;
}

} // namespace

void CheckSoundFontFile(const std::filesystem::path& path) {
    const std::string notASoundFont = "Die Datei ist keine SoundFont-Datei: " + path.string();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::array<char, 12> header{};
    std::ifstream file(path, std::ios::binary);
    if (error || !file.read(header.data(), header.size()))
        throw MediaError(notASoundFont);
    const std::string riff(header.data(), 4);
    const std::string form(header.data() + 8, 4);
    if (riff != "RIFF" || form != "sfbk")
        throw MediaError(notASoundFont);
    const std::uint32_t riffSize = LittleEndian32(header, 4);
    if (std::uintmax_t{riffSize} + 8 != size || !SoundFontStructureHolds(file, riffSize))
        throw MediaError("Die SoundFont-Datei ist unvollständig oder beschädigt: " + path.string());
}

fluid_sfloader_t* NewCountingSoundFontLoader(fluid_settings_t* settings) {
    fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings);
    if (loader)
        Fluid().fluid_sfloader_set_callbacks(loader, Open, Read, Seek, Tell, Close);
    return loader;
}

int SoundFontFileOpens() {
    return opens.load(std::memory_order_relaxed);
}

} // namespace toolkit::media
