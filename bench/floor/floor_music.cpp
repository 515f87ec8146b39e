#include "floor_music.h"

#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

Music::Music(const std::string& soundFont, const std::string& midiFile) : midi_(ReadFile(midiFile)) {
    LimitOpenMpToOneThread();
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load " + soundFont);
}

Music::~Music() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (player_)
        delete_fluid_player(player_);
    if (synth_)
        delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
}

void Music::Play() {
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
