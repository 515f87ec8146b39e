/*
 * Takes one program through a measured run, from launch to stop, and gathers what it showed in a
 * RunResult. Go fixes the order of the phases, and each builds on what the one before left behind:
 * the start panel, the started game, the ticks the probe has collected. A phase that fails throws;
 * Go turns the exception into a problem text, skips the later phases and still returns the figures
 * gathered so far. The functions after the class keep no state between calls, and the class uses
 * them for its own waiting and pressing.
 */
#include "run_once.h"

#include "bench_child.h"
#include "elf_symbol.h"
#include "pluffel_layout.h"
#include "process_stats.h"
#include "process_status.h"
#include "tick_probe.h"

#include <exception>
#include <memory>
#include <signal.h>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using harness::PluffelLayout;

// Shorter than the default tick interval of 50 ms, so a program that ticks evenly puts at most one
// tick into it; more than one means that it is catching up.
constexpr auto kStallWindow = std::chrono::milliseconds(40);

// StallFiguresOf compares these numbers with the probe's tick times, so both have to count from
// the same epoch.
std::int64_t Ns(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct CpuClocks {
    std::chrono::nanoseconds program;
    std::chrono::nanoseconds server;
    Clock::time_point at;
};

// A braced list is evaluated from left to right: the wall time comes last at both ends of a
// window, so the small delay of the readings is alike at both.
CpuClocks ReadClocks(pid_t program, pid_t server) {
    return {ProcessCpuTime(program), ProcessCpuTime(server), Clock::now()};
}

// In percent of one core: 250 ms of CPU time in a window of 10 s gives 2.5, and several busy
// threads can pass 100. The two readings must lie apart in time, as the wall time between them is
// the divisor.
CpuShare ShareBetween(const CpuClocks& from, const CpuClocks& to) {
    const double wall = std::chrono::duration<double>(to.at - from.at).count();
    const auto percent = [wall](std::chrono::nanoseconds used) {
        return 100 * std::chrono::duration<double>(used).count() / wall;
    };
    return {percent(to.program - from.program), percent(to.server - from.server)};
}

// One object serves one run, because result_ only gathers. The program, the X client, the faces
// and the settings are held by reference and must outlive it.
class Run {
public:
    Run(const MeasuredProgram& program, harness::XClient& x, const Faces& faces, const RunSettings& settings)
        : program_(program), x_(x), faces_(faces), settings_(settings), layout_{x.ScreenSize()} {}

    RunResult Go() {
        try {
            Start();
            MeasureIdle();
            StartGame();
            MeasurePlaying();
            PressFaces();
            Stall();
            // Looked up by process id, so it has to happen before the child is released below. The
            // value is in KiB, hence the division by 1024.
            const auto peakKib = harness::PeakResidentKib(child_->Pid());
            if (!peakKib)
                throw std::runtime_error("no VmHWM for process " + std::to_string(child_->Pid()));
            result_.peakMemoryMb = static_cast<double>(*peakKib) / 1024;
            if (settings_.xConnectionsOf)
                result_.xConnections = settings_.xConnectionsOf(child_->Pid());
            result_.tickFigures = TickFiguresOf(result_.ticks, settings_.ticks, settings_.tickIntervalMs);
            if (!result_.tickFigures)
                Problem("only " + std::to_string(result_.ticks.size()) + " ticks");
        } catch (const std::exception& error) {
            Problem(error.what());
        }
        // Asked after a failed phase as well, so that an early end of the program stands beside
        // the error it caused.
        if (child_ && !child_->Running())
            Problem("the program ended by itself");
        // The probe is attached to the child's process and goes first.
        probe_.reset();
        child_.reset();
        return result_;
    }

private:
    void Problem(const std::string& text) { result_.problems.push_back(text); }

    void Start() {
        // Searching the executable for the symbol is done before the launch and so adds nothing to
        // the startup time.
        const std::uint64_t tickOffset = FunctionFileOffset(program_.executable, program_.tickFunction);
        // The X client listens before the program exists, so that no map event can slip by.
        x_.CountMapsOf(0);
        child_ = std::make_unique<ChildProcess>(
            BenchChild(program_.executable, program_.arguments,
                       {"DISPLAY=" + settings_.displayName, "SDL_AUDIODRIVER=dummy", settings_.sessionBus}));
        x_.CountMapsOf(child_->Pid());
        AwaitStartPanel(x_, *child_);
        // Taken before the probe is attached, which keeps the cost of attaching out of the figure.
        result_.startupMs = MsBetween(child_->Started(), Clock::now());
        probe_ = std::make_unique<TickProbe>(child_->Pid(), program_.executable, tickOffset);
    }

    // perf ends by itself with the window; its data is read with `perf report -i FILE`.
    std::unique_ptr<ChildProcess> StartProfile(const std::string& state) const {
        // A null pointer stands for no profiling, and AwaitProfile passes straight over it.
        if (settings_.profileFolder.empty())
            return nullptr;
        const auto file = settings_.profileFolder / (program_.label + "_" + state + ".perf.data");
        // perf records for as long as the sleep command it is given runs; a window of 10000 ms
        // becomes "10.000000".
        const auto seconds = std::to_string(std::chrono::duration<double>(settings_.cpuWindow).count());
        return std::make_unique<ChildProcess>(
            BenchChild(harness::FindExecutable("perf").string(),
                       {"record", "-q", "-F", "20000", "--call-graph", "dwarf", "-p",
                        std::to_string(child_->Pid()), "-o", file.string(), "--", "sleep", seconds},
                       {}));
    }

    static void AwaitProfile(std::unique_ptr<ChildProcess>& profile) {
        // The 30 seconds count from this call, when the CPU window is already over, and give perf
        // time to write its data. After that the process is let go, finished or not.
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (profile && profile->Running() && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        profile.reset();
    }

    void MeasureIdle() {
        // Lets the work of starting up die down before the first reading.
        std::this_thread::sleep_for(settings_.settle);
        const CpuClocks from = ReadClocks(child_->Pid(), settings_.serverPid);
        auto profile = StartProfile("idle");
        std::this_thread::sleep_for(settings_.cpuWindow);
        // The closing reading comes before the wait for perf, so that wait is not part of the
        // window.
        result_.idle = ShareBetween(from, ReadClocks(child_->Pid(), settings_.serverPid));
        AwaitProfile(profile);
        result_.mapEvents = x_.MapsCounted();
        probe_->Drain();
        if (!probe_->Times().empty())
            Problem("it ticked while idle");
    }

    void StartGame() {
        // The pointer moves before the clocks are read, so the playing window begins with the
        // press itself and holds no cost of the move.
        x_.MovePointer(layout_.NewGameButton().Centre());
        playingFrom_ = ReadClocks(child_->Pid(), settings_.serverPid);
        x_.Press(harness::MouseButton::left);
        x_.Release(harness::MouseButton::left);
    }

    // No X request from the benchmark in this window: the X server's CPU is the program's doing.
    void MeasurePlaying() {
        auto profile = StartProfile("playing");
        // Counted from the reading before the press, so the time spent on starting perf does not
        // lengthen the window.
        const auto end = playingFrom_.at + settings_.cpuWindow;
        while (Clock::now() < end) {
            // The loop may overrun the end by one sleep. The share stays right, as it is divided
            // by the wall time that really passed.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            probe_->Drain();
        }
        result_.playing = ShareBetween(playingFrom_, ReadClocks(child_->Pid(), settings_.serverPid));
        AwaitProfile(profile);
        result_.music = harness::HasThreadNamed(child_->Pid(), "SDLAudio");
        // The phases after this one need a ticking game, so the run ends here.
        if (probe_->Times().empty())
            throw std::runtime_error("the press on the start button started no game");
    }

    bool EnoughTicks() {
        probe_->Drain();
        // Strictly more: with 400 asked for, the 401st must have come, so the ticks behind the
        // figures all precede the stall.
        return probe_->Times().size() > settings_.ticks;
    }

    // EnoughTicks stands first so that each call drains the probe, even when presses are still
    // lacking.
    bool EnoughPresses() { return EnoughTicks() && result_.pressToPictureMs.size() >= settings_.presses; }

    void PressFaces() {
        // A face jumps at least every two seconds.
        const auto giveUp = Clock::now() +
                            std::chrono::milliseconds(static_cast<long long>(
                                static_cast<double>(settings_.ticks) * settings_.tickIntervalMs * 2)) +
                            std::chrono::seconds(4 * settings_.presses);
        while (!EnoughPresses()) {
            if (Clock::now() > giveUp || !child_->Running())
                throw std::runtime_error("the ticks stopped");
            // Nothing is found while no normal face is on the screen; the search then starts again
            // after a short sleep.
            const auto face = faces_.normal.Find(x_.CaptureScreen());
            if (!face) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // A press that the face escaped by jumping gives no time and does not count towards
            // the number wanted.
            if (const auto ms = PressFaceAt(x_, faces_, *face))
                result_.pressToPictureMs.push_back(*ms);
            // The hit face stays until the face jumps on.
            const auto shown = Clock::now();
            // Ends early once the last tick needed has come; the three seconds bound the wait if
            // the hit face stays.
            while (HitFaceAt(x_, faces_, *face) && Clock::now() - shown < std::chrono::seconds(3) &&
                   !EnoughPresses())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Stall() {
        const auto stopped = Clock::now();
        child_->SendSignal(SIGSTOP);
        std::this_thread::sleep_for(settings_.stall);
        // Read before SIGCONT is sent, so a tick of the resumed program cannot carry an earlier
        // time.
        const auto continued = Clock::now();
        child_->SendSignal(SIGCONT);
        // Far longer than the stall window, so the ticks that belong in it have happened before
        // the last drain.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        probe_->Drain();
        result_.ticks = probe_->Times();
        // A tick that was on its way when SIGSTOP was sent is no tick of the stopped program.
        result_.stall =
            StallFiguresOf(result_.ticks, Ns(stopped + std::chrono::milliseconds(5)), Ns(continued),
                           std::chrono::duration_cast<std::chrono::nanoseconds>(kStallWindow).count());
        // Lost records would look like long periods between ticks, so the run reports them along
        // with its figures.
        if (probe_->Lost() > 0)
            Problem(std::to_string(probe_->Lost()) + " probe records lost");
    }

    const MeasuredProgram& program_;
    harness::XClient& x_;
    const Faces& faces_;
    const RunSettings& settings_;
    const PluffelLayout layout_;
    // Members are destroyed in reverse order, so the probe, declared after the child, also goes
    // first when Go has not released them.
    std::unique_ptr<ChildProcess> child_;
    std::unique_ptr<TickProbe> probe_;
    CpuClocks playingFrom_{};
    RunResult result_;
};

} // namespace

// The deadline counts from the program's launch, not from this call, and covers both the window
// and the panel.
void AwaitStartPanel(harness::XClient& x, ChildProcess& program) {
    const auto giveUp = program.Started() + std::chrono::seconds(15);
    if (!x.WaitForMap(giveUp))
        throw std::runtime_error("no window was mapped");
    // Two opposite corners of the bevel stand for the whole panel. Right and Bottom lie one past
    // the last pixel, hence the minus one.
    const harness::Rect panel = PluffelLayout{x.ScreenSize()}.Panel();
    const auto pixel = [&x](int left, int top) { return x.Capture({left, top, 1, 1}).At(0, 0); };
    while (!(pixel(panel.x, panel.y) == harness::kWhite &&
             pixel(panel.Right() - 1, panel.Bottom() - 1) == harness::kBevelShadow)) {
        if (Clock::now() > giveUp || !program.Running())
            throw std::runtime_error("the start panel never appeared");
        // The pause between looks limits how finely the startup time can be told.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool HitFaceAt(harness::XClient& x, const Faces& faces, Point topLeft) {
    const harness::Size face = PluffelLayout::FaceSize();
    // Only the face's own rectangle is captured, so the face is looked for at the origin of that
    // small picture.
    return faces.hit.ShownAt(x.Capture({topLeft.x, topLeft.y, face.width, face.height}), {0, 0});
}

std::optional<double> PressFaceAt(harness::XClient& x, const Faces& faces, Point face) {
    // Moved before the clock starts, so the time holds the press alone.
    x.MovePointer({face.x + PluffelLayout::kNose.x, face.y + PluffelLayout::kNose.y});
    const auto pressed = Clock::now();
    x.Press(harness::MouseButton::left);
    // Only the hit face where the face was pressed counts: a jump also changes that spot.
    bool hit = false;
    // There is no sleep between captures, since one would be long against the fraction of a
    // millisecond being measured.
    while (!(hit = HitFaceAt(x, faces, face)) && Clock::now() - pressed < std::chrono::seconds(1)) {
    }
    // The time is read before the release, which also follows a miss so that the button never
    // stays down.
    const auto shown = Clock::now();
    x.Release(harness::MouseButton::left);
    return hit ? std::optional(MsBetween(pressed, shown)) : std::nullopt;
}

RunResult RunOnce(const MeasuredProgram& program, harness::XClient& x, const Faces& faces,
                  const RunSettings& settings) {
    return Run(program, x, faces, settings).Go();
}

} // namespace bench
