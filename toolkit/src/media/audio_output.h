#pragma once

#include <cstdint>

namespace toolkit::media {

// Fills one block of interleaved stereo float frames. Runs on the audio thread, with the output locked.
class AudioSource {
public:
    virtual void Render(float* frames, int frameCount) = 0;

protected:
    ~AudioSource() = default;
};

// An SDL audio device at 44100 Hz, stereo, float, whose callback asks a source for every block. Where
// the system's output cannot be opened, SDL's dummy driver takes its place: silent, but in real time,
// so the music still ends and repeats on time. SDL's audio starts with the first output and ends with
// the last.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1024;

    // Starts SDL's audio with the first output, or its dummy driver where no driver of the system
    // starts; the output itself is stopped. Throws MediaError when not even that starts.
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The source that renders every block while the output runs.
    void Start(AudioSource& source);
    // A stopped output has no device open, so no audio thread wakes for it; a device that cannot be
    // opened again leaves the output silent. Never call it under a Lock.
    void SetRunning(bool running);

    // Keeps the audio thread out: everything the source touches while rendering is touched from the
    // window thread only under this lock.
    class Lock {
    public:
        explicit Lock(const AudioOutput& output);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::uint32_t device_;
    };

private:
    static void Callback(void* output, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    AudioSource* source_ = nullptr;
};

} // namespace toolkit::media
