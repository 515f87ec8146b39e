#pragma once

#include "bench_child.h"
#include "screen_image.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace bench {

// The benchmark's eyes and hands on the X server: it hears the map events of top-level windows (it
// selects SubstructureNotify on the root window), reads pixels and presses the mouse through XTest.
class Watcher {
public:
    explicit Watcher(const std::string& displayName);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // From now on counts the map events of the top-level windows whose _NET_WM_PID is pid.
    void Follow(pid_t pid);
    int MapEvents();
    // False when the deadline passes first.
    bool WaitForMap(Clock::time_point deadline);

    // 0xRRGGBB at a point of the screen.
    std::uint32_t Pixel(int x, int y);
    ScreenImage Grab();
    // A part of the screen, which must lie wholly on it.
    ScreenImage GrabArea(int left, int top, int width, int height);

    void MoveTo(int x, int y);
    void Press();
    void Release();
    // Waits until the X server has handled every request sent.
    void Sync();

private:
    void HandleQueuedEvents();
    pid_t WindowPid(unsigned long window);

    struct Connection;
    Connection* x_;
    int width_ = 0;
    int height_ = 0;
    pid_t followed_ = -1;
    int mapEvents_ = 0;
};

} // namespace bench
