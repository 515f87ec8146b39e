#include "audio_output.h"

#include "alsa_messages.h"
#include "media_error.h"
#include "pipewire_messages.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <string>

namespace toolkit::media {

namespace {

constexpr char kDummyDriver[] = "dummy";

// How SDL's audio was started for the open outputs, so that the last one ends it the same way. Touched
// on the window thread only.
struct AudioSubsystem {
    int outputs = 0;
    bool initializedAsSubsystem = false;
};

AudioSubsystem subsystem;

bool DriverIs(const char* name) {
    const char* current = SDL_GetCurrentAudioDriver();
    return current != nullptr && std::strcmp(current, name) == 0;
}

void StartAudio() {
    SilencePipeWireMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystem.initializedAsSubsystem = true;
        SilenceAlsaMessages();
        return;
    }
    // No driver of the system starts at all (or an unknown one was asked for): play in silence.
    const std::string error = SDL_GetError();
    if (SDL_AudioInit(kDummyDriver) != 0)
        throw MediaError("Die Tonausgabe kann nicht gestartet werden: " + error);
    subsystem.initializedAsSubsystem = false;
}

void EndAudio() {
    if (subsystem.initializedAsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else
        SDL_AudioQuit();
}

SDL_AudioDeviceID OpenDevice(void* userdata, SDL_AudioCallback callback) {
    SDL_AudioSpec wanted{};
    wanted.freq = AudioOutput::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioOutput::kChannels;
    wanted.samples = AudioOutput::kBlockFrames;
    wanted.callback = callback;
    wanted.userdata = userdata;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

} // namespace

AudioOutput::AudioOutput() {
    if (subsystem.outputs == 0)
        StartAudio();
    ++subsystem.outputs;
}

AudioOutput::~AudioOutput() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (--subsystem.outputs == 0)
        EndAudio();
}

void AudioOutput::Start(AudioSource& source) {
    const Lock lock(*this);
    source_ = &source;
}

// The device opens only for a play, so that neither start-up nor an idle game waits for it.
void AudioOutput::SetRunning(bool running) {
    if (!running) {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        device_ = 0;
        return;
    }
    if (device_ == 0)
        device_ = OpenDevice(this, &AudioOutput::Callback);
    if (device_ == 0 && subsystem.outputs == 1 && !DriverIs(kDummyDriver)) {
        // The driver started but has no device to play on: the dummy driver takes its place, while
        // SDL's count of the subsystem's users stays as it is.
        SDL_AudioQuit();
        if (SDL_AudioInit(kDummyDriver) == 0)
            device_ = OpenDevice(this, &AudioOutput::Callback);
    }
    // Without even the dummy device the music stays silent and never reaches its end; the game goes on.
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::Callback(void* output, std::uint8_t* stream, int length) {
    const auto& self = *static_cast<const AudioOutput*>(output);
    auto* frames = reinterpret_cast<float*>(stream);
    const int frameCount = length / static_cast<int>(sizeof(float) * kChannels);
    if (self.source_)
        self.source_->Render(frames, frameCount);
    else
        std::fill_n(frames, static_cast<std::size_t>(frameCount) * kChannels, 0.0f);
}

AudioOutput::Lock::Lock(const AudioOutput& output) : device_(output.device_) {
    SDL_LockAudioDevice(device_);
}

AudioOutput::Lock::~Lock() {
    SDL_UnlockAudioDevice(device_);
}

} // namespace toolkit::media
