/*
 * Runs a headless sway as another user and drives it with command line tools. The constructor goes
 * through fixed stages: hand over the runtime folder, write the configuration, start sway, find
 * its two sockets, then start the virtual pointer, which needs the Wayland socket's name. After
 * that, input and pictures go through RunTool, which starts one short-lived process per request
 * and throws when it fails. The runtime folder ties it together: it holds the configuration, the
 * sockets and the captured picture, so it has to outlive both processes.
 */
#include "sway.h"

#include "wayland_socket.h"

#include <fstream>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace harness {

namespace {

using namespace std::chrono_literals;

// The entry lies in storage that getpwnam owns and a later lookup may overwrite, so use it at once
// and do not keep the reference.
const passwd& Nobody() {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("sway needs an unprivileged user; there is no \"nobody\"");
    return *nobody;
}

} // namespace

Sway::Sway(SwayOptions options) : options_(std::move(options)) {
    const passwd& nobody = Nobody();
    // Wayland insists that only its user may enter the runtime folder.
    if (chown(runtime_.Path().c_str(), nobody.pw_uid, nobody.pw_gid) != 0 ||
        chmod(runtime_.Path().c_str(), 0700) != 0)
        throw std::runtime_error("cannot give the runtime folder to nobody");
    log_file_ = (options_.log_dir.empty() ? runtime_.Path() : options_.log_dir) / "sway.log";
    const auto config = runtime_.Path() / "config";
    {
        // The inner block closes the file, and so writes it out completely, before sway is started
        // to read it.
        std::ofstream file(config);
        file << "output HEADLESS-1 resolution " << options_.output.width << "x" << options_.output.height
             << " scale " << options_.scale << "\n";
        for (const std::string& line : options_.config)
            file << line << "\n";
    }
    // The test's user still owns this file, so nobody needs the read permission for others,
    // whatever the umask left.
    chmod(config.c_str(), 0644);
    ChildOptions child;
    // setpriv changes user and group, drops the supplementary groups and then becomes sway by
    // exec, so process_ watches and stops sway itself and not a wrapper.
    child.arguments = {"setpriv",
                       "--reuid=" + std::to_string(nobody.pw_uid),
                       "--regid=" + std::to_string(nobody.pw_gid),
                       "--clear-groups",
                       "sway",
                       "--config",
                       config.string()};
    child.environment = {"PATH=/usr/local/bin:/usr/bin:/bin",
                         "HOME=" + runtime_.Path().string(),
                         "XDG_RUNTIME_DIR=" + runtime_.Path().string(),
                         "WLR_BACKENDS=headless",
                         "WLR_RENDERER=pixman",
                         "WLR_LIBINPUT_NO_DEVICES=1"};
    child.stderr_path = log_file_;
    child.stdout_path = log_file_.string() + ".out";
    process_ = std::make_unique<ChildProcess>(child);
    // sway names its socket itself: the first wayland-N in its runtime folder.
    const auto named = PollUntil(
        [&] {
            std::filesystem::path socket;
            std::filesystem::path ipc;
            for (const auto& entry : std::filesystem::directory_iterator(runtime_.Path())) {
                const std::string name = entry.path().filename().string();
                // The lock file beside the socket, such as wayland-1.lock for wayland-1, has the
                // same prefix and must not be taken for it.
                if (name.starts_with("wayland-") && !name.ends_with(".lock"))
                    socket = entry.path();
                if (name.starts_with("sway-ipc."))
                    ipc = entry.path();
            }
            return std::pair{socket, ipc};
        },
        [&](const auto& found) {
            // Both sockets are needed, one for clients and one for swaymsg. The wait also ends
            // when sway dies, so that a bad configuration fails at once and not after the whole
            // timeout; the names are therefore checked again below.
            return (!found.first.empty() && !found.second.empty()) || !process_->Running();
        },
        options_.timeout, 20ms);
    if (named.last.first.empty() || named.last.second.empty())
        throw std::runtime_error("sway made no sockets within " + std::to_string(options_.timeout.count()) +
                                 " ms; log: " + Log());
    socket_name_ = named.last.first.filename().string();
    ipc_socket_ = named.last.second;
    WaitForWaylandSocket(*process_, "sway", named.last.first, options_.timeout, [&] { return Log(); });
    ChildOptions pointer;
    // The pointer program has to stay running, because the seat has a pointer only while this
    // client is connected. Its "ready" on stdout tells that swaymsg can now move and press it.
    pointer.arguments = {PLUFFEL_VIRTUAL_POINTER};
    pointer.environment = ClientEnvironment();
    pointer_ = std::make_unique<ChildProcess>(pointer);
    const auto ready = PollUntil([&] { return pointer_->StdoutText(); },
                                 [&](const std::string& out) { return !out.empty() || !pointer_->Running(); },
                                 options_.timeout, 20ms);
    if (ready.last.find("ready") == std::string::npos)
        throw std::runtime_error("no virtual pointer on sway: " + pointer_->StderrText() + "; log: " + Log());
}

Sway::~Sway() {
    // The pointer is a client of sway, so it ends first, while its compositor is still there.
    pointer_.reset();
    process_->Stop();
}

std::vector<std::string> Sway::ClientEnvironment() const {
    // WAYLAND_DISPLAY holds only the socket's file name, which clients look up in XDG_RUNTIME_DIR,
    // so the two entries belong together.
    return {"WAYLAND_DISPLAY=" + socket_name_, "XDG_RUNTIME_DIR=" + runtime_.Path().string()};
}

std::string Sway::Log() const {
    return ReadTextFile(log_file_);
}

void Sway::RunTool(const std::vector<std::string>& arguments, const std::string& what) {
    ChildOptions tool;
    tool.arguments = arguments;
    tool.environment = ClientEnvironment();
    // The client environment has no PATH, but the tools are named without a folder.
    tool.environment.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    tool.environment.push_back("SWAYSOCK=" + ipc_socket_.string());
    ChildProcess process(tool);
    const auto status = process.WaitForExit(20s);
    // An empty status means that the tool was still running after 20 s; that counts as a failure
    // like a bad exit code.
    if (!status || !status->Succeeded())
        throw std::runtime_error(what + " failed (" + (status ? status->Describe() : "still running") +
                                 "): " + process.StderrText() + process.StdoutText());
}

void Sway::Message(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"swaymsg", "-s", ipc_socket_.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunTool(command, "swaymsg");
}

Picture Sway::Capture() {
    const auto file = runtime_.Path() / "screen.ppm";
    RunTool({"grim", "-t", "ppm", file.string()}, "grim");
    return Picture::ReadPpm(file);
}

Observation<Picture> Sway::WaitForScreen(const std::function<bool(const Picture&)>& condition,
                                         std::chrono::milliseconds timeout) {
    return PollUntil([this] { return Capture(); }, condition, timeout, 50ms);
}

// The seat's cursor lies in the compositor's logical coordinates.
void Sway::MovePointer(Point to) {
    // Output pixels are divided by the scale: at scale 2 the pixel (100, 50) becomes the logical
    // position (50, 25).
    Message({"seat", "seat0", "cursor", "set", std::to_string(to.x / options_.scale),
             std::to_string(to.y / options_.scale)});
}

void Sway::Click(Point at) {
    MovePointer(at);
    Message({"seat", "seat0", "cursor", "press", "button1"});
    Message({"seat", "seat0", "cursor", "release", "button1"});
}

// wtype's keyboard is new to the seat: the focused window takes it before the key comes.
void Sway::PressKey(const std::string& name) {
    // "-s 300" makes wtype wait 300 ms before it sends the key, which gives the focused window the
    // time to take the keyboard.
    RunTool({"wtype", "-s", "300", "-k", name}, "wtype");
}

} // namespace harness
