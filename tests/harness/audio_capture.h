#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace harness {

// What a program plays through SDL's disk audio driver (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=path()): a named pipe that a thread of the test reads as the driver writes,
// noting when each part arrived. SDL opens the file anew for every device it opens, and a file would
// start over each time; the pipe keeps one stream across them. The driver writes 44100 Hz stereo
// 32-bit float frames, in real time.
class AudioCapture {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSampleRate = 44100;
    static constexpr std::size_t kChannels = 2;

    // Makes the pipe `path` and starts reading it.
    explicit AudioCapture(std::filesystem::path path);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t Frames() const;
    // Interleaved left, right.
    std::vector<float> Samples() const;
    // When frame `frame` arrived; nullopt while it has not.
    std::optional<Clock::time_point> ArrivalOf(std::size_t frame) const;

private:
    void ReadAll();

    struct Arrival {
        std::size_t end_frame;
        Clock::time_point when;
    };

    std::filesystem::path path_;
    int fd_ = -1;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<char> bytes_;
    std::vector<Arrival> arrivals_;
    std::thread reader_;
};

inline constexpr std::size_t FramesOf(std::chrono::milliseconds duration) {
    return static_cast<std::size_t>(duration.count()) * AudioCapture::kSampleRate / 1000;
}

} // namespace harness
