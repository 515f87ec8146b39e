#pragma once

#include "child_process.h"
#include "geometry.h"
#include "picture.h"
#include "polling.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harness {

struct SwayOptions {
    Size output{1024, 768}; // in pixels
    int scale = 1;
    std::vector<std::string> config{}; // further lines of sway's configuration
    std::filesystem::path log_dir{};   // sway.log there; empty: in the runtime folder
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// sway with its headless backend and the pixman renderer, one output, run as the unprivileged user
// nobody (sway refuses root) in a runtime folder of its own. Its seat has no input devices: a virtual
// pointer of our own gives it one, moved and pressed through swaymsg; keys come from wtype; pictures
// from grim. Coordinates are the output's pixels.
class Sway {
public:
    // Throws std::runtime_error with sway's log when it does not come up within the timeout.
    explicit Sway(SwayOptions options);
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;
    ~Sway();

    std::vector<std::string> ClientEnvironment() const;
    Size OutputPixels() const { return options_.output; }
    ChildProcess& Process() { return *process_; }
    std::string Log() const;

    Picture Capture();
    Observation<Picture> WaitForScreen(const std::function<bool(const Picture&)>& condition,
                                       std::chrono::milliseconds timeout);
    void MovePointer(Point to);
    void Click(Point at);
    // An X keysym name, as wtype takes it: "Return", "Escape".
    void PressKey(const std::string& name);
    // swaymsg with these arguments; throws when it fails.
    void Message(const std::vector<std::string>& arguments);

private:
    void RunTool(const std::vector<std::string>& arguments, const std::string& what);

    SwayOptions options_;
    TemporaryDirectory runtime_;
    std::filesystem::path log_file_;
    std::string socket_name_;
    std::filesystem::path ipc_socket_;
    std::unique_ptr<ChildProcess> process_;
    std::unique_ptr<ChildProcess> pointer_;
};

} // namespace harness
