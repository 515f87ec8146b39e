#pragma once

#include "toolkit/application.h"
#include "toolkit/media_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace media_fixtures {

using toolkit::EMCIDeviceError;
using toolkit::TMediaPlayer;
using toolkit::TMPModes;
using toolkit::TMPNotifyValues;

using Bytes = std::vector<std::byte>;

inline void Append(Bytes& bytes, std::initializer_list<int> values) {
    for (const int value : values)
        bytes.push_back(static_cast<std::byte>(value));
}

inline void AppendU32(Bytes& bytes, std::uint32_t value) {
    Append(bytes, {int(value >> 24), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)});
}

inline void AppendDelta(Bytes& bytes, std::uint32_t delta) {
    Bytes groups{static_cast<std::byte>(delta & 0x7F)};
    while ((delta >>= 7) != 0)
        groups.insert(groups.begin(), static_cast<std::byte>(0x80 | (delta & 0x7F)));
    bytes.insert(bytes.end(), groups.begin(), groups.end());
}

// A format 0 file of one track at 480 ticks per quarter.
inline Bytes FormatZeroFile(const Bytes& track) {
    Bytes file;
    Append(file, {'M', 'T', 'h', 'd'});
    AppendU32(file, 6);
    Append(file, {0, 0, 0, 1, 480 >> 8, 480 & 0xFF});
    Append(file, {'M', 'T', 'r', 'k'});
    AppendU32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

struct MelodyOptions {
    // Held down from the start: every note rings on for seconds after its note-off.
    bool sustainPedal = false;
    // The last note has no note-off at all; the piece still ends where the note would have.
    bool lastNoteHangs = false;
};

// A format 0 file of piano notes played one after the other, each noteMs long, ending with the last
// note. At 480 ticks per quarter and 480,000 microseconds per quarter a tick lasts exactly 1 ms, so the
// piece lasts noteCount * noteMs milliseconds.
inline Bytes Melody(int noteCount, int noteMs, MelodyOptions options = {}) {
    Bytes track;
    AppendDelta(track, 0);
    Append(track, {0xFF, 0x51, 0x03, 0x07, 0x53, 0x00}); // 480,000 us per quarter
    AppendDelta(track, 0);
    Append(track, {0xC0, 0x00}); // acoustic grand piano
    if (options.sustainPedal) {
        AppendDelta(track, 0);
        Append(track, {0xB0, 64, 127});
    }
    for (int note = 0; note < noteCount; ++note) {
        const int key = 60 + (note * 5) % 24;
        AppendDelta(track, 0);
        Append(track, {0x90, key, 100});
        AppendDelta(track, static_cast<std::uint32_t>(noteMs));
        if (options.lastNoteHangs && note == noteCount - 1)
            break;
        Append(track, {0x80, key, 0});
    }
    if (!options.lastNoteHangs)
        AppendDelta(track, 0);
    Append(track, {0xFF, 0x2F, 0x00});

    return FormatZeroFile(track);
}

inline void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A folder of its own for one test, gone with it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pluffel-media-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs the message loop until done() holds or the time is up; says whether done() held.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        toolkit::Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

// SDL's disk driver writes the float stereo frames as they are rendered.
inline constexpr int kSampleRate = 44100;
inline constexpr std::size_t kChannels = 2;

inline std::vector<float> ReadPcm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

inline std::size_t FramesWritten(const std::filesystem::path& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels);
}

inline float Peak(const std::vector<float>& samples, std::size_t firstFrame, std::size_t endFrame) {
    float peak = 0.0f;
    const std::size_t end = std::min(endFrame * kChannels, samples.size());
    for (std::size_t i = firstFrame * kChannels; i < end; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Peaks above kAudible are the piece sounding; below kSilent the output is quiet.
inline constexpr float kAudible = 1e-3f;
inline constexpr float kSilent = 1e-4f;

inline constexpr std::size_t FramesOf(std::chrono::milliseconds duration) {
    return static_cast<std::size_t>(duration.count()) * kSampleRate / 1000;
}

} // namespace media_fixtures
