#include "floor_music.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace floor_program {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr Uint16 kBlockFrames = 1024;

// Debian's FluidSynth is built with OpenMP: a sound font loaded on a thread team costs ten times the CPU
// of one loaded on a single thread. libgomp is already loaded with FluidSynth, so nothing new is loaded.
void LimitOpenMpToOneThread() {
    using SetNumThreads = void (*)(int);
    if (void* symbol = dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
        reinterpret_cast<SetNumThreads>(symbol)(1);
}

// Through C's stdio: the first C++ stream would set up the whole C++ locale, which the stack never needs.
std::vector<char> ReadFile(const std::string& path) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<char> bytes;
    std::array<char, 1 << 16> block;
    while (const std::size_t count = std::fread(block.data(), 1, block.size(), in.get()))
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    if (std::ferror(in.get()))
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

std::uint32_t BigEndian(const std::vector<char>& bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count && at + i < bytes.size(); ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// (bank, program) of each program change in a Standard MIDI File, with the drum bank on channel 10 and
// the presets a channel starts with.
std::set<std::pair<int, int>> Presets(const std::vector<char>& smf) {
    std::set<std::pair<int, int>> presets{{0, 0}, {128, 0}};
    int banks[16] = {};
    for (std::size_t chunk = 14; chunk + 8 <= smf.size();) {
        const std::size_t end = std::min(smf.size(), chunk + 8 + BigEndian(smf, chunk + 4, 4));
        unsigned char status = 0;
        for (std::size_t at = chunk + 8; at < end;) {
            while (at < end && (smf[at++] & 0x80)) // delta time
                ;
            if (at >= end)
                break;
            if (static_cast<unsigned char>(smf[at]) & 0x80)
                status = static_cast<unsigned char>(smf[at++]);
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                at += status == 0xFF ? 1 : 0;
                std::uint32_t length = 0;
                while (at < end) {
                    const auto byte = static_cast<unsigned char>(smf[at++]);
                    length = length << 7 | (byte & 0x7F);
                    if (!(byte & 0x80))
                        break;
                }
                at += length;
                continue;
            }
            const int channel = status & 0x0F;
            const int kind = status & 0xF0;
            const int first = at < end ? static_cast<unsigned char>(smf[at]) : 0;
            if (kind == 0xC0) {
                presets.insert({channel == 9 ? 128 : banks[channel], first});
                presets.insert({0, first});
            } else if (kind == 0xB0 && first == 0 && at + 1 < end) {
                banks[channel] = static_cast<unsigned char>(smf[at + 1]);
            }
            at += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        }
        chunk = end;
    }
    return presets;
}

} // namespace

Music::Music(const std::string& soundFont, const std::string& midiFile) : midi_(ReadFile(midiFile)) {
    LimitOpenMpToOneThread();
    loading_ = std::thread([this, soundFont] { Load(soundFont); });
}

// Samples load as a preset is selected and go when no channel selects it; pinned, the tune's stay, and
// the audio thread reads none.
void Music::Load(const std::string& soundFont) {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings_, "synth.gain", 1.8); // the game's level
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    const int font = synth_ ? fluid_synth_sfload(synth_, soundFont.c_str(), 1) : FLUID_FAILED;
    if (font == FLUID_FAILED)
        return;
    for (const auto& [bank, program] : Presets(midi_))
        fluid_synth_pin_preset(synth_, font, bank, program);
    loaded_ = true;
}

Music::~Music() {
    if (loading_.joinable())
        loading_.join();
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (player_)
        delete_fluid_player(player_);
    if (synth_)
        delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

void Music::Play() {
    if (loading_.joinable())
        loading_.join();
    if (!loaded_)
        throw std::runtime_error("the sound font did not load");
    if (device_ != 0)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(SDL_GetError());
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = kBlockFrames;
    wanted.callback = &Music::Render;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0)
        throw std::runtime_error(SDL_GetError());
    player_ = new_fluid_player(synth_);
    SDL_LockAudioDevice(device_);
    fluid_player_add_mem(player_, midi_.data(), midi_.size());
    fluid_player_set_loop(player_, -1);
    fluid_player_play(player_);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void Music::Render(void* music, Uint8* stream, int length) {
    auto& self = *static_cast<Music*>(music);
    const int frames = length / static_cast<int>(sizeof(float) * kChannels);
    fluid_synth_write_float(self.synth_, frames, stream, 0, kChannels, stream, 1, kChannels);
}

} // namespace floor_program
