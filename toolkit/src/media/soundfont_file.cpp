/*
 * Lets FluidSynth read a sound font through callbacks that can show it cut preset data without a
 * second file on disk. A view registers an image under a name of its own; Open looks each path up
 * in that shared map, and a hit makes Read, Seek and Tell work on a virtual position over header,
 * font bytes and cut presets, while a miss passes them straight to the file. The view has to be
 * made before its name is opened. Separately, a check of header and chunks refuses a damaged font
 * with an exception.
 */
#include "soundfont_file.h"

#include "files/input_file.h"
#include "fluid_library.h"
#include "media_error.h"
#include "soundfont_structure.h"
#include "soundfont_subset.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace toolkit::media {

namespace {

// Counts each call of Open, even one whose fopen fails; relaxed order is enough because the number
// guards no other data.
std::atomic<int> opens{0};

std::uint32_t LittleEndian32(const std::array<char, 12>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The unsigned cast keeps a byte of 0x80 or more from being widened with its sign; the bytes
    // 10 27 00 00 give 0x2710, or 10000.
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kListHeader = 12;

// What FluidSynth reads of a view: the file's own bytes up to its preset data, after a RIFF header of
// the view's size, then the view's own preset data. The sample data keeps its offsets.
struct ViewImage {
    std::string file;
    std::array<char, kRiffHeader> header{};
    // Offset in the font where its preset list starts; from there on reads come from presetList,
    // which includes the list header.
    std::uint64_t ownBytesEnd = 0;
    std::vector<char> presetList;
    std::uint64_t Size() const { return ownBytesEnd + presetList.size(); }
};

// Guards the map alone: an image does not change once it is in there, so reading one needs no
// lock.
std::mutex viewsMutex;
std::map<std::string, std::shared_ptr<const ViewImage>, std::less<>> views;

struct OpenFile {
    std::FILE* file = nullptr;
    std::shared_ptr<const ViewImage> view; // null: the file as it is
    std::uint64_t position = 0;
};

// The view of a SoundFont whose preset data is its last list, cut to `presets`; null where the file is
// laid out otherwise or does not hold together, and FluidSynth reads the whole file.
std::shared_ptr<const ViewImage> MakeView(const std::filesystem::path& font, const PresetKeys& presets) {
    files::InputFile in(font);
    std::array<char, kRiffHeader> header{};
    if (!in.ReadExactly(header))
        return nullptr;
    const std::uint64_t fileEnd = std::uint64_t{LittleEndian32(header, 4)} + 8;
    for (std::uint64_t at = kRiffHeader; at + kListHeader <= fileEnd;) {
        std::array<char, kListHeader> list{};
        if (!in.Seek(at) || !in.ReadExactly(list))
            return nullptr;
        // The size field leaves out the eight bytes of id and size: a list at 12 with size 100
        // ends at 120.
        const std::uint64_t end = at + 8 + LittleEndian32(list, 4);
        if (std::string_view(list.data() + 8, 4) != "pdta") {
            at = end;
            continue;
        }
        // The view replaces everything from here on, so a list after this one would be lost. A
        // size below 4 wraps the unsigned difference to a huge number and so fails the bound as
        // well.
        if (end != fileEnd || end - at - kListHeader > (64u << 20))
            return nullptr;
        std::vector<char> presetData(end - at - kListHeader);
        if (!in.ReadExactly(presetData))
            return nullptr;
        const auto subset = PresetDataSubset(presetData, presets);
        if (!subset)
            return nullptr;
        auto view = std::make_shared<ViewImage>();
        view->file = font.string();
        view->ownBytesEnd = at;
        view->presetList.assign(list.begin(), list.end());
        view->presetList.insert(view->presetList.end(), subset->begin(), subset->end());
        // Both sizes leave out their own first eight bytes: with 1000 bytes before the list and a
        // list of 212, they become 204 and 1204.
        const auto listSize = static_cast<std::uint32_t>(view->presetList.size() - 8);
        const auto riffSize = static_cast<std::uint32_t>(view->Size() - 8);
        for (std::size_t i = 0; i < 4; ++i) {
            view->presetList[4 + i] = static_cast<char>((listSize >> (8 * i)) & 0xFF);
            header[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
        }
        view->header = header;
        return view;
    }
    return nullptr;
}

void* Open(const char* path) {
    opens.fetch_add(1, std::memory_order_relaxed);
    auto handle = std::make_unique<OpenFile>();
    {
        const std::lock_guard lock(viewsMutex);
        // The copied pointer keeps the image alive for this handle even if its view is destroyed
        // meanwhile.
        if (const auto found = views.find(std::string_view(path)); found != views.end())
            handle->view = found->second;
    }
    handle->file = std::fopen(handle->view ? handle->view->file.c_str() : path, "rb");
    return handle->file ? handle.release() : nullptr;
}

int Read(void* buffer, fluid_long_long_t count, void* opened) {
    auto& handle = *static_cast<OpenFile*>(opened);
    if (count < 0)
        return FLUID_FAILED;
    auto wanted = static_cast<std::uint64_t>(count);
    if (!handle.view)
        return std::fread(buffer, 1, wanted, handle.file) == wanted ? FLUID_OK : FLUID_FAILED;
    const ViewImage& view = *handle.view;
    if (wanted > view.Size() - std::min(handle.position, view.Size()))
        return FLUID_FAILED;
    auto* out = static_cast<char*>(buffer);
    // One read may cross all three parts: with ownBytesEnd at 1000, 1010 bytes from position 4 are
    // 8 of the header, 988 of the file and 14 of the preset list.
    while (wanted > 0) {
        std::uint64_t part = 0;
        if (handle.position < kRiffHeader) {
            part = std::min<std::uint64_t>(wanted, kRiffHeader - handle.position);
            std::copy_n(view.header.begin() + static_cast<std::ptrdiff_t>(handle.position), part, out);
        } else if (handle.position < view.ownBytesEnd) {
            part = std::min(wanted, view.ownBytesEnd - handle.position);
            if (fseeko(handle.file, static_cast<off_t>(handle.position), SEEK_SET) != 0 ||
                std::fread(out, 1, part, handle.file) != part)
                return FLUID_FAILED;
        } else {
            const std::uint64_t at = handle.position - view.ownBytesEnd;
            part = wanted;
            std::copy_n(view.presetList.begin() + static_cast<std::ptrdiff_t>(at), part, out);
        }
        out += part;
        wanted -= part;
        handle.position += part;
    }
    return FLUID_OK;
}

int Seek(void* opened, fluid_long_long_t offset, int origin) {
    auto& handle = *static_cast<OpenFile*>(opened);
    if (!handle.view)
        return fseeko(handle.file, static_cast<off_t>(offset), origin) == 0 ? FLUID_OK : FLUID_FAILED;
    const auto size = static_cast<fluid_long_long_t>(handle.view->Size());
    const fluid_long_long_t base = origin == SEEK_SET   ? 0
                                   : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(handle.position)
                                                        : size;
    // Compared this way round, the sum below cannot overflow. The end itself is allowed: with size
    // 1212, SEEK_END and -12 give 1200, while +1 fails.
    if (offset < -base || offset > size - base)
        return FLUID_FAILED;
    handle.position = static_cast<std::uint64_t>(base + offset);
    return FLUID_OK;
}

fluid_long_long_t Tell(void* opened) {
    const auto& handle = *static_cast<OpenFile*>(opened);
    return handle.view ? static_cast<fluid_long_long_t>(handle.position)
                       : static_cast<fluid_long_long_t>(ftello(handle.file));
}

int Close(void* opened) {
    const std::unique_ptr<OpenFile> handle(static_cast<OpenFile*>(opened));
    return std::fclose(handle->file) == 0 ? FLUID_OK : FLUID_FAILED;
}

} // namespace

void CheckSoundFontFile(const std::filesystem::path& path) {
    const std::string notASoundFont = "Die Datei ist keine SoundFont-Datei: " + path.string();
    files::InputFile file(path);
    const auto size = file.Size();
    std::array<char, 12> header{};
    if (!size || !file.ReadExactly(header))
        throw MediaError(notASoundFont);
    const std::string riff(header.data(), 4);
    const std::string form(header.data() + 8, 4);
    if (riff != "RIFF" || form != "sfbk")
        throw MediaError(notASoundFont);
    const std::uint32_t riffSize = LittleEndian32(header, 4);
    // Summed in 64 bits so that a size near 4 GiB cannot wrap. The file stands just after the
    // header here, where the structure check starts reading.
    if (std::uint64_t{riffSize} + 8 != *size || !SoundFontStructureHolds(file, riffSize))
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

SoundFontView::SoundFontView(const std::filesystem::path& font, const PresetKeys& presets)
    : name_(font.string()) {
    static std::atomic<int> views_made{0};
    auto view = MakeView(font, presets);
    if (!view)
        return;
    // The running number keeps two views of one font apart; the first made ends in #0-presets.
    // Where no view was made, name_ stays the path, for which Open finds no entry and opens the
    // file directly.
    name_ += "#" + std::to_string(views_made.fetch_add(1)) + "-presets";
    const std::lock_guard lock(viewsMutex);
    views.emplace(name_, std::move(view));
}

SoundFontView::~SoundFontView() {
    const std::lock_guard lock(viewsMutex);
    views.erase(name_);
}

} // namespace toolkit::media
