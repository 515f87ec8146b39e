/*
 * Starts openbox as a child process and holds the constructor until it manages windows on the
 * given display. The child's home, configuration and cache folders all lie in the temporary home_.
 * Two waits follow in a fixed order, first for a name and then for a managed window, and each has
 * the full timeout to itself.
 */
#include "openbox.h"

#include "polling.h"
#include "x_client.h"

#include <stdexcept>

namespace harness {

using namespace std::chrono_literals;

Openbox::Openbox(OpenboxOptions options) {
    ChildOptions child;
    child.arguments = {"openbox", "--sm-disable"};
    child.environment = InheritedEnvironment({"PATH"});
    for (const std::string& entry : {"DISPLAY=" + options.display, "HOME=" + home_.Path().string(),
                                     "XDG_CONFIG_HOME=" + (home_.Path() / "config").string(),
                                     "XDG_CACHE_HOME=" + (home_.Path() / "cache").string()})
        child.environment.push_back(entry);
    if (!options.log_dir.empty()) {
        child.stdout_path = options.log_dir / "openbox.out";
        child.stderr_path = options.log_dir / "openbox.log";
    }
    process_ = std::make_unique<ChildProcess>(child);
    XClient x(options.display);
    // A dead child is accepted too, so a failed start does not use up the timeout; the name is
    // then empty, which is why the check below looks at it and not at `satisfied`.
    const auto managed = PollUntil(
        [&] { return x.WindowManagerName(); },
        [&](const std::optional<std::string>& name) { return name.has_value() || !process_->Running(); },
        options.timeout, 20ms);
    if (!managed.last)
        throw std::runtime_error(
            "openbox did not take over " + options.display + " within " +
            std::to_string(options.timeout.count()) + " ms (" +
            (process_->Running() ? std::string("still running") : process_->FinalStatus()->Describe()) +
            "); log: " + Log());
    name_ = *managed.last;
    // It names itself before it has finished starting, and a window mapped then may stay unmanaged;
    // it is ready once a window of the test's own is managed.
    const auto deadline = Clock::now() + options.timeout;
    // The deadline is looked at only after a failed try, so at least one try is made.
    while (!x.ManagesANewWindow(1s))
        if (Clock::now() >= deadline || !process_->Running())
            throw std::runtime_error(
                "openbox on " + options.display + " names itself but manages no window (" +
                (process_->Running() ? std::string("still running") : process_->FinalStatus()->Describe()) +
                "); log: " + Log());
}

Openbox::~Openbox() {
    process_->Stop();
}

} // namespace harness
