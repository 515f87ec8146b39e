#include "bare_window_run.h"

#include "bench_child.h"
#include "session_bus.h"
#include "watcher.h"
#include "x_server.h"

#include <chrono>
#include <thread>

namespace bench {

std::optional<double> BareWindowStartupMs(const std::string& executable, int screenWidth, int screenHeight) {
    constexpr std::uint32_t kWhite = 0xffffff;
    const harness::XServer display(harness::XServerOptions{.screen = {screenWidth, screenHeight}});
    const harness::SessionBus bus;
    Watcher watcher(display.DisplayName());
    watcher.Follow(-1);
    ChildProcess child(
        BenchChild(executable, {}, {"DISPLAY=" + display.DisplayName(), bus.EnvironmentEntry()}));
    watcher.Follow(child.Pid());
    const auto giveUp = child.Started() + std::chrono::seconds(15);
    if (!watcher.WaitForMap(giveUp))
        return std::nullopt;
    // Both far corners: the whole screen is covered.
    while (!(watcher.Pixel(0, 0) == kWhite && watcher.Pixel(screenWidth - 1, screenHeight - 1) == kWhite)) {
        if (Clock::now() > giveUp || !child.Running())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto shown = Clock::now();
    child.Stop();
    return std::chrono::duration<double, std::milli>(shown - child.Started()).count();
}

} // namespace bench
