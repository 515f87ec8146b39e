#pragma once

#include "child_process.h"
#include "desktop.h"
#include "geometry.h"
#include "temporary_directory.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

// One monitor of the desktop: where it lies on the screen, and whether it is the primary one.
struct Output {
    Rect bounds{};
    bool primary = false;
};

struct MultiOutputXServerOptions {
    std::vector<Output> outputs{};   // at most 16
    std::filesystem::path log_dir{}; // xorg.log there; empty: in a folder of its own
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// An X server with several RandR outputs, as a desk with more than one monitor has: Xorg with its
// dummy video driver (which offers sixteen outputs, DUMMY0 to DUMMY15) and a configuration of the
// test's own, the outputs given their sizes, places and the primary one with xrandr. SDL 2.26 reads
// RandR outputs, so each is one of its displays, the primary first. (Xvfb has one output whatever
// its screens and Xinerama, so SDL sees one display there.) Xorg starts so only for root.
class MultiOutputXServer {
public:
    // Throws std::runtime_error with the server's log or xrandr's errors when it cannot be set up.
    explicit MultiOutputXServer(MultiOutputXServerOptions options);
    MultiOutputXServer(const MultiOutputXServer&) = delete;
    MultiOutputXServer& operator=(const MultiOutputXServer&) = delete;
    ~MultiOutputXServer();

    const std::string& DisplayName() const { return display_name_; }
    // The whole screen: the smallest rectangle from the origin that holds every output.
    Size ScreenSize() const { return screen_; }
    std::vector<std::string> ClientEnvironment() const { return {"DISPLAY=" + display_name_}; }
    Desktop AsDesktop() const { return {ClientEnvironment(), display_name_, screen_}; }
    pid_t Pid() const { return process_->Pid(); }
    // Gives the outputs new sizes and places, or switches them off (those left out), as a change of
    // the display settings does while programs run; the screen shrinks to hold them. No output may
    // reach past the screen the server started with.
    void ChangeOutputs(std::vector<Output> outputs);
    std::string Log() const;

private:
    void PlaceOutputs();
    void Xrandr(std::vector<std::string> arguments);

    TemporaryDirectory folder_;
    std::filesystem::path log_file_;
    std::vector<Output> outputs_;
    std::vector<Size> modes_made_;
    Size screen_;
    std::string display_name_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace harness
