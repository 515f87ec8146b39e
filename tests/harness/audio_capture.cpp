/*
 * Collects raw audio bytes from a named pipe on a background thread and answers questions about
 * them from the test's thread. The reader appends each block together with its arrival time under
 * one mutex, and the queries take the same mutex, so they see bytes and times that match.
 */
#include "audio_capture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace harness {

AudioCapture::AudioCapture(std::filesystem::path path) : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path_.string() + ": " + std::strerror(errno));
    // Open for reading and writing: the program's open for writing then never waits, and a read finds
    // no end of file while the program has its device closed.
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("open " + path_.string() + ": " + std::strerror(errno));
    // Started last, because the thread uses the descriptor at once.
    reader_ = std::thread([this] { ReadAll(); });
}

AudioCapture::~AudioCapture() {
    // The order matters: the flag ends the loop, the join waits for it, and only then may the
    // descriptor that the loop polls be closed.
    stopping_ = true;
    reader_.join();
    close(fd_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void AudioCapture::ReadAll() {
    std::vector<char> block(1 << 16);
    while (!stopping_) {
        pollfd ready{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop notice the stop flag even when nothing is being written.
        if (poll(&ready, 1, 20) <= 0)
            continue;
        const ssize_t got = read(fd_, block.data(), block.size());
        if (got <= 0)
            continue;
        const auto now = Clock::now();
        const std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), block.begin(), block.begin() + got);
        // The end is a running total in whole frames of 8 bytes: after 20 bytes it is 2, and the 4
        // left over count once the rest of their frame arrives.
        arrivals_.push_back({bytes_.size() / (sizeof(float) * kChannels), now});
    }
}

std::size_t AudioCapture::Frames() const {
    const std::lock_guard lock(mutex_);
    return bytes_.size() / (sizeof(float) * kChannels);
}

std::vector<float> AudioCapture::Samples() const {
    const std::lock_guard lock(mutex_);
    // Dividing before multiplying drops an incomplete last frame: 20 bytes give 4 samples, not 5.
    std::vector<float> samples(bytes_.size() / (sizeof(float) * kChannels) * kChannels);
    std::memcpy(samples.data(), bytes_.data(), samples.size() * sizeof(float));
    return samples;
}

// Ends are exclusive and never decrease, so the first larger one is the part that completed the
// frame. With ends 100 and 250, frame 100 belongs to the second part.
std::optional<AudioCapture::Clock::time_point> AudioCapture::ArrivalOf(std::size_t frame) const {
    const std::lock_guard lock(mutex_);
    for (const auto& part : arrivals_)
        if (part.end_frame > frame)
            return part.when;
    return std::nullopt;
}

} // namespace harness
