// The game on Wayland (Weston nested in an Xvfb) beside the same game on X11 (an Xvfb alone), run
// after run in turns: start-up to the complete start panel, peak memory, CPU while playing, each
// as Wayland ÷ X11 of medians measured in this run.
#include "child_process.h"
#include "nested_weston.h"
#include "pluffel_layout.h"
#include "process_stats.h"
#include "process_status.h"
#include "program_environment.h"
#include "statistics.h"
#include "x_client.h"
#include "x_server.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Both desktops get the same screen, so the game is measured at one size.
constexpr harness::Size kScreen{1280, 1024};
constexpr auto kPlaying = 10s;
constexpr auto kIdle = 5s;

// The figures of one run. CPU is in percent of one core, so several busy threads can exceed 100.
struct Figures {
    double startupMs = 0;
    double peakMb = 0;
    double idleCpuPercent = 0;        // the game at its start screen
    double cpuPercent = 0;            // the game alone, playing
    double cpuWithServersPercent = 0; // and its display servers
};

// A running total, so callers take the difference of two readings.
double CpuSeconds(pid_t pid) {
    return std::chrono::duration<double>(bench::ProcessCpuTime(pid)).count();
}

// One run of the game on a desktop: `servers` are the display servers' processes to charge with it.
Figures Measure(const std::string& executable, const harness::Desktop& desktop,
                const std::vector<pid_t>& servers) {
    harness::XClient x(desktop.x_display);
    const harness::PluffelLayout layout{kScreen};
    // Parks the pointer in the last pixel, (1279, 1023), before the game starts, so each run
    // begins with it in the same place.
    x.MovePointer({kScreen.width - 1, kScreen.height - 1});
    harness::ChildProcess game(
        {.arguments = {executable},
         .environment = harness::ProgramEnvironment({.desktop = desktop.client_environment})});
    const auto shown =
        x.WaitForScreen([&](const harness::Picture& s) { return layout.StartPanelShown(s); }, 30s);
    if (!shown.satisfied)
        throw std::runtime_error("no start screen: " + game.StderrText());
    Figures figures;
    // Runs from the start of the process to the moment the wait has seen the complete panel, so it
    // includes the time taken to notice it. It is read first, before the pauses below could add to
    // it.
    figures.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - game.Started()).count();
    // Keeps the tail of the start-up work out of the idle window.
    std::this_thread::sleep_for(1s);
    const double idleBefore = CpuSeconds(game.Pid());
    std::this_thread::sleep_for(kIdle);
    // 0.25 s of CPU over the 5 s window gives 5 %.
    figures.idleCpuPercent =
        100 * (CpuSeconds(game.Pid()) - idleBefore) / std::chrono::duration<double>(kIdle).count();
    x.Click(layout.NewGameButton().Centre());
    // The click left the pointer on the button; it goes back to the corner, and the next second
    // stays out of the playing window.
    x.MovePointer({kScreen.width - 1, kScreen.height - 1});
    std::this_thread::sleep_for(1s);
    // Sums the running totals of the servers; called before and after the window, like
    // CpuSeconds().
    const auto serversCpu = [&] {
        double total = 0;
        for (const pid_t pid : servers)
            total += CpuSeconds(pid);
        return total;
    };
    const double gameBefore = CpuSeconds(game.Pid());
    const double serversBefore = serversCpu();
    const auto from = Clock::now();
    std::this_thread::sleep_for(kPlaying);
    // Measured rather than taken as kPlaying, because a sleep may last longer than asked.
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const double gameCpu = CpuSeconds(game.Pid()) - gameBefore;
    figures.cpuPercent = 100 * gameCpu / seconds;
    // With 1 s of CPU for the game and 0.5 s for the servers in 10 s, the game alone shows 10 %
    // and this figure 15 %.
    figures.cpuWithServersPercent = 100 * (gameCpu + serversCpu() - serversBefore) / seconds;
    // Read before Stop(), while the process still exists, so the peak covers start-up and play. An
    // unreadable peak counts as 0.
    figures.peakMb = static_cast<double>(harness::PeakResidentKib(game.Pid()).value_or(0)) / 1000;
    game.Stop();
    return figures;
}

Figures OnX11(const std::string& executable) {
    harness::XServer server(kScreen, {});
    return Measure(executable, server.AsDesktop(), {server.Pid()});
}

Figures OnWayland(const std::string& executable) {
    harness::NestedWeston weston({.screen = kScreen});
    // Connects to the outer Xvfb, on which Weston draws its whole desktop.
    harness::XClient x(weston.Server().DisplayName());
    // Weston fades its desktop in when it starts: the game is timed once that is over.
    harness::Picture previous;
    x.WaitForScreen(
        [&](const harness::Picture& s) {
            // Settled means the centre is no longer black and the picture equals the one before,
            // so neither the black start nor a step of the fade passes.
            const bool settled =
                s.At(kScreen.width / 2, kScreen.height / 2) != harness::kBlack && s == previous;
            previous = s;
            // Spaces the pictures, so that two equal ones show a still screen and not two looks at
            // the same step.
            std::this_thread::sleep_for(100ms);
            return settled;
        },
        30s);
    x.RenewPointerFocus();
    // Weston and the Xvfb beneath it are both charged, since both work to show the game.
    return Measure(executable, weston.AsDesktop(), {weston.Process().Pid(), weston.Server().Pid()});
}

void Row(const char* name, const std::vector<double>& x11, const std::vector<double>& wayland,
         const char* unit, const char* goal) {
    const auto a = bench::SpreadOf(x11);
    const auto b = bench::SpreadOf(wayland);
    // Without a spread on both sides there is nothing to compare, and the row is left out.
    if (!a || !b)
        return;
    // Three places: two would cut 1.152 to 1.15 and hide that a goal of ≤ 1.15 is missed.
    char ratio[32] = "–";
    // A median of 0 on X11 allows no ratio, so the dash stays.
    if (a->median > 0)
        std::snprintf(ratio, sizeof ratio, "%.3f", b->median / a->median);
    std::printf("| %s | %.2f %s (%.2f–%.2f) | %.2f %s (%.2f–%.2f) | %s | %s |\n", name, a->median, unit,
                a->min, a->max, b->median, unit, b->min, b->max, ratio, goal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    // Text that is no number becomes 0 through atoi and so gives one run, as negative numbers do.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    try {
        std::vector<Figures> x11;
        std::vector<Figures> wayland;
        // Alternating the two spreads a slow change in the machine's load over both columns,
        // instead of putting it all on one.
        for (int run = 0; run < runs; ++run) {
            x11.push_back(OnX11(game));
            wayland.push_back(OnWayland(game));
        }
        // Picks one figure out of all runs through a pointer to member, so each row below names
        // its field once for each desktop.
        const auto column = [](const std::vector<Figures>& all, double Figures::*figure) {
            std::vector<double> values;
            for (const Figures& each : all)
                values.push_back(each.*figure);
            return values;
        };
        std::printf("\nWayland (Weston nested in Xvfb) beside X11 (Xvfb), %d runs each, %dx%d:\n\n", runs,
                    kScreen.width, kScreen.height);
        std::printf("| figure | X11 median (min–max) | Wayland median (min–max) | Wayland ÷ X11 | goal |\n");
        std::printf("|---|---|---|---|---|\n");
        Row("start-up, exec to the complete start panel", column(x11, &Figures::startupMs),
            column(wayland, &Figures::startupMs), "ms", "≤ 1.1");
        Row("peak memory (VmHWM)", column(x11, &Figures::peakMb), column(wayland, &Figures::peakMb), "MB",
            "≤ 1.15");
        // The CPU rows pass an empty goal: they are printed for information and judged against
        // nothing.
        Row("CPU idle, game", column(x11, &Figures::idleCpuPercent),
            column(wayland, &Figures::idleCpuPercent), "%", "");
        Row("CPU playing, game", column(x11, &Figures::cpuPercent), column(wayland, &Figures::cpuPercent),
            "%", "");
        Row("CPU playing, game and display servers", column(x11, &Figures::cpuWithServersPercent),
            column(wayland, &Figures::cpuWithServersPercent), "%", "");
    } catch (const std::exception& error) {
        // An exception in any run ends the benchmark before the table is printed, so no medians of
        // fewer runs than asked appear.
        std::fprintf(stderr, "wayland bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
