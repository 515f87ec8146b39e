#pragma once

#include "child_process.h"
#include "geometry.h"
#include "temporary_directory.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

// A native Wayland desktop for one test: Weston with its x11 backend in an Xvfb of its own, its one
// output window covering that Xvfb's screen, so what the player would see is the Xvfb's screen and
// XTest presses on it reach Weston as pointer and keyboard events. Weston's socket lies in a runtime
// folder of the test's own. Weston's headless backend would do without the Xvfb, but SDL 2.26 crashes
// in SDL_Init on it.
class WestonDesktop {
public:
    // An output of `output` logical pixels at the desktop scale `scale`: the Xvfb's screen has
    // `output` times `scale` pixels. Throws std::runtime_error when Weston's desktop has not come up
    // within `timeout`.
    WestonDesktop(Size output, const std::filesystem::path& log_dir, int scale = 1,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    WestonDesktop(const WestonDesktop&) = delete;
    WestonDesktop& operator=(const WestonDesktop&) = delete;
    ~WestonDesktop();

    XClient& X() { return *x_; }
    // What a Wayland client needs to reach this desktop, and nothing of X: no DISPLAY.
    std::vector<std::string> ClientEnvironment() const;
    bool Running() { return weston_->Running(); }
    std::string Log() const;

private:
    TemporaryDirectory runtime_dir_;
    std::unique_ptr<XServer> host_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<ChildProcess> weston_;
};

} // namespace harness
