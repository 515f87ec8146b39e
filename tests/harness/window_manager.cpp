#include "window_manager.h"

#include "polling.h"
#include "x_client.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

using namespace std::chrono_literals;

namespace {

// i3 with its bar at the bottom and nothing in its status line; without a configuration it would
// start its configuration wizard.
constexpr const char* kI3Configuration = "# i3 config file (v4)\n"
                                         "font pango:DejaVu Sans Mono 8\n"
                                         "bar {\n"
                                         "    position bottom\n"
                                         "    status_command true\n"
                                         "}\n";

std::vector<std::string> CommandLine(WindowManagerKind kind, const std::filesystem::path& home) {
    switch (kind) {
    case WindowManagerKind::openbox:
        return {"openbox", "--sm-disable"};
    case WindowManagerKind::xfwm4:
        // xfwm4 reads its settings from xfconfd, which D-Bus starts on demand.
        return {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
    case WindowManagerKind::i3: {
        const auto config = home / "i3.config";
        std::ofstream(config) << kI3Configuration;
        return {"i3", "-c", config.string()};
    }
    }
    return {};
}

} // namespace

std::ostream& operator<<(std::ostream& out, WindowManagerKind kind) {
    switch (kind) {
    case WindowManagerKind::openbox:
        return out << "openbox";
    case WindowManagerKind::xfwm4:
        return out << "xfwm4";
    case WindowManagerKind::i3:
        return out << "i3";
    }
    return out;
}

WindowManager::WindowManager(WindowManagerOptions options) : kind_(options.kind), display_(options.display) {
    std::ostringstream label;
    label << kind_;
    ChildOptions child;
    child.arguments = CommandLine(kind_, home_.Path());
    child.environment = InheritedEnvironment({"PATH"});
    for (const std::string& entry : {"DISPLAY=" + options.display, "HOME=" + home_.Path().string(),
                                     "XDG_CONFIG_HOME=" + (home_.Path() / "config").string(),
                                     "XDG_CACHE_HOME=" + (home_.Path() / "cache").string()})
        child.environment.push_back(entry);
    if (!options.log_dir.empty()) {
        child.stdout_path = options.log_dir / (label.str() + ".out");
        child.stderr_path = options.log_dir / (label.str() + ".log");
    }
    // The D-Bus session and what it started end with it.
    child.group = ProcessGroup::own;
    process_ = std::make_unique<ChildProcess>(child);
    XClient x(options.display);
    const auto managed = PollUntil(
        [&] { return x.WindowManagerName(); },
        [&](const std::optional<std::string>& name) { return name.has_value() || !process_->Running(); },
        options.timeout, 20ms);
    if (!managed.last)
        throw std::runtime_error(
            label.str() + " did not take over " + options.display + " within " +
            std::to_string(options.timeout.count()) + " ms (" +
            (process_->Running() ? std::string("still running") : process_->FinalStatus()->Describe()) +
            "); log: " + Log());
    name_ = *managed.last;
    // It names itself before it has finished starting, and a window mapped then may stay unmanaged;
    // it is ready once a window of the test's own is managed.
    const auto deadline = Clock::now() + options.timeout;
    while (!x.ManagesANewWindow(1s))
        if (Clock::now() >= deadline || !process_->Running())
            throw std::runtime_error(
                label.str() + " on " + options.display + " names itself but manages no window (" +
                (process_->Running() ? std::string("still running") : process_->FinalStatus()->Describe()) +
                "); log: " + Log());
    // i3 starts its bar on its own; a test's windows come after it, as on a desktop.
    if (kind_ == WindowManagerKind::i3) {
        const auto bar = PollUntil(
            [&] {
                for (const auto& w : x.TitledWindows())
                    if (w.title.starts_with("i3bar"))
                        return true;
                return false;
            },
            [](bool shown) { return shown; }, options.timeout, 20ms);
        if (!bar.satisfied)
            throw std::runtime_error("i3 on " + options.display + " shows no bar; log: " + Log());
    }
}

WindowManager::~WindowManager() {
    process_->Stop();
    try {
        XClient x(display_);
        PollUntil([&] { return x.WindowManagerName(); },
                  [](const std::optional<std::string>& name) { return !name.has_value(); }, 5s, 20ms);
    } catch (const std::exception&) {
        // The X server went first.
    }
}

} // namespace harness
