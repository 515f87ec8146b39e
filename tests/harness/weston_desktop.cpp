/*
 * Brings up an X server, a client on it and Weston as a further client, in that order, since each
 * needs the display of the first. The constructor returns once Weston's socket exists and
 * something has been drawn in the middle of the screen. Tests then act through the X client, while
 * programs under test get the socket's name and runtime folder.
 */
#include "weston_desktop.h"

#include "picture.h"
#include "polling.h"

#include <stdexcept>

namespace harness {

namespace {

using namespace std::chrono_literals;

// A name relative to XDG_RUNTIME_DIR, so Weston, the check in the constructor and the clients must
// all use the same folder.
constexpr char kSocket[] = "pluffel-wayland";

} // namespace

WestonDesktop::WestonDesktop(Size output, const std::filesystem::path& log_dir, int scale,
                             std::chrono::milliseconds timeout) {
    // A 640x480 output at scale 2 needs a 1280x960 screen; Weston itself is told 640x480 and the
    // scale.
    const Size screen{output.width * scale, output.height * scale};
    // Weston and its clients insist on a runtime folder only its owner may enter.
    std::filesystem::permissions(runtime_dir_.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    host_ = std::make_unique<XServer>(screen, log_dir);
    x_ = std::make_unique<XClient>(host_->DisplayName());
    ChildOptions options;
    options.arguments = {"weston",
                         "--backend=x11-backend.so",
                         "--use-pixman",
                         "--width=" + std::to_string(output.width),
                         "--height=" + std::to_string(output.height),
                         "--scale=" + std::to_string(scale),
                         "--socket=" + std::string(kSocket),
                         "--idle-time=0"};
    options.environment = {"DISPLAY=" + host_->DisplayName(),
                           "XDG_RUNTIME_DIR=" + runtime_dir_.Path().string()};
    options.stdout_path = log_dir / "weston.out";
    options.stderr_path = log_dir / "weston.log";
    weston_ = std::make_unique<ChildProcess>(options);
    // Up once its socket is there and its desktop shell has drawn the background over the output.
    const Point middle{screen.width / 2, screen.height / 2};
    const auto up = PollUntil(
        [&] {
            return std::filesystem::exists(runtime_dir_.Path() / kSocket) &&
                   x_->Capture({middle.x, middle.y, 1, 1}).At(0, 0) != kBlack;
        },
        [&](bool ready) { return ready || !weston_->Running(); }, timeout, 50ms);
    // Weston may have ended right after a successful look, so it is asked once more.
    if (!up.last || !weston_->Running())
        throw std::runtime_error("Weston's desktop did not come up; its log: " + Log());
    x_->RenewPointerFocus();
}

WestonDesktop::~WestonDesktop() {
    // Both clients of the X server go before it, Weston first.
    weston_.reset();
    x_.reset();
    host_.reset();
}

std::vector<std::string> WestonDesktop::ClientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + std::string(kSocket), "XDG_RUNTIME_DIR=" + runtime_dir_.Path().string()};
}

std::string WestonDesktop::Log() const {
    return weston_ ? weston_->StderrText() : "";
}

} // namespace harness
