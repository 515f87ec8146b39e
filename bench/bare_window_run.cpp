/*
 * Times a program from its start until the screen is white. It runs on an X server and session bus
 * made for this one call; its window is awaited first, then two corner pixels are polled until
 * both are white.
 */
#include "bare_window_run.h"

#include "bench_child.h"
#include "session_bus.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <thread>

namespace bench {

std::optional<double> BareWindowStartupMs(const std::string& executable, int screenWidth, int screenHeight) {
    const harness::XServer display(harness::XServerOptions{.screen = {screenWidth, screenHeight}});
    const harness::SessionBus bus;
    harness::XClient x(display.DisplayName());
    x.CountMapsOf(0);
    ChildProcess child(
        BenchChild(executable, {}, {"DISPLAY=" + display.DisplayName(), bus.EnvironmentEntry()}));
    x.CountMapsOf(child.Pid());
    // One deadline, counted from the child's start, limits both the wait for the window and the
    // polling below.
    const auto giveUp = child.Started() + std::chrono::seconds(15);
    if (!x.WaitForMap(giveUp))
        return std::nullopt;
    const auto white = [&x](int left, int top) {
        return x.Capture({left, top, 1, 1}).At(0, 0) == harness::kWhite;
    };
    // Both far corners: the whole screen is covered.
    while (!(white(0, 0) && white(screenWidth - 1, screenHeight - 1))) {
        if (Clock::now() > giveUp || !child.Running())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Taken before Stop, so that ending the program is not counted.
    const auto shown = Clock::now();
    child.Stop();
    return std::chrono::duration<double, std::milli>(shown - child.Started()).count();
}

} // namespace bench
