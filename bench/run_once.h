#pragma once

#include "child_process.h"
#include "face_finder.h"
#include "statistics.h"
#include "x_client.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// One of the two programs measured: the game or the floor.
struct MeasuredProgram {
    std::string label;
    std::string executable;
    // Its tick handler, named by the start of its demangled name; the probe counts its entries.
    std::string tickFunction;
    std::vector<std::string> arguments{};
};

struct RunSettings {
    std::string displayName;
    pid_t serverPid = -1;
    // The X connections the run's server accepted from a process so far.
    std::function<int(pid_t)> xConnectionsOf;
    // DBUS_SESSION_BUS_ADDRESS=… of the run's own session bus.
    std::string sessionBus;
    std::chrono::milliseconds settle{1000};
    std::chrono::milliseconds cpuWindow{10000};
    std::size_t ticks = 400;
    // Faces pressed at least, after the ticks if need be: press to picture is a quarter of a millisecond
    // whose spread from press to press needs more than a few presses for a figure that repeats.
    std::size_t presses = 0;
    double tickIntervalMs = 50;
    std::chrono::milliseconds stall{300};
    // When set, perf records the program in both CPU windows into this folder (the figures of such a run
    // carry perf's sampling cost and are not counted).
    std::filesystem::path profileFolder;
};

struct CpuShare {
    double programPercent = 0;
    double serverPercent = 0;

    friend bool operator==(const CpuShare&, const CpuShare&) = default;
};

// What one start of one program showed. A phase that failed leaves its figures empty and says why.
struct RunResult {
    std::optional<double> startupMs;
    int mapEvents = 0;
    std::optional<CpuShare> idle;
    std::optional<CpuShare> playing;
    std::optional<double> peakMemoryMb;
    // Opened over the whole run, closed ones too.
    std::optional<int> xConnections;
    std::vector<std::int64_t> ticks;
    std::optional<TickFigures> tickFigures;
    std::optional<StallFigures> stall;
    std::vector<double> pressToPictureMs;
    bool music = false;
    std::vector<std::string> problems;
};

// Starts the program, times its first frame, measures it idle for the CPU window, starts a game with a
// press on the start button, measures it playing, keeps pressing the face (which keeps the game going
// past the tick count and times each press to the hit face), stalls it once, and stops it.
RunResult RunOnce(const MeasuredProgram& program, harness::XClient& x, const Faces& faces,
                  const RunSettings& settings);

// The steps of a run that the presses in turn share.
// Waits for the program's window and its complete start panel; throws when they do not come.
void AwaitStartPanel(harness::XClient& x, harness::ChildProcess& program);
bool HitFaceAt(harness::XClient& x, const Faces& faces, Point topLeft);
// Presses the face shown at `face` on its nose: the time in ms until the hit face shows there, or
// nothing when it did not within a second (the face jumped first).
std::optional<double> PressFaceAt(harness::XClient& x, const Faces& faces, Point face);

} // namespace bench
