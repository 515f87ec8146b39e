#include "app/end_signals.h"

#include "app/app_internals.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace toolkit {

namespace {

using namespace std::chrono_literals;

// Long enough for a clean end under load, short enough that a signal ends the program within a second.
constexpr auto kDeadline = 750ms;

// Reached from threads that outlive main: never destroyed.
struct EndSignals {
    sigset_t signals{};
    std::atomic<int> exitCode{0};
    std::atomic<bool> ended{false};
    std::mutex wakeable;
    bool loopWakeable = false;
    bool endAsked = false;
};

EndSignals& State() {
    static EndSignals* const state = new EndSignals;
    return *state;
}

void EndByTheDeadline() {
    std::this_thread::sleep_for(kDeadline);
    if (!State().ended)
        _exit(State().exitCode);
}

// Under the lock of `wakeable`.
void PushQuit() {
    detail::PostQuit();
}

void WakeTheLoop() {
    EndSignals& state = State();
    const std::lock_guard lock(state.wakeable);
    state.endAsked = true;
    if (state.loopWakeable)
        PushQuit();
}

void TakeSignals() {
    EndSignals& state = State();
    bool deadlineRuns = false;
    while (true) {
        int signal = 0;
        if (sigwait(&state.signals, &signal) != 0)
            continue;
        // The deadline runs on a thread of its own: waking the loop may block on the display server.
        if (!deadlineRuns) {
            std::thread(EndByTheDeadline).detach();
            deadlineRuns = true;
        }
        WakeTheLoop();
    }
}

} // namespace

void TakeEndSignals() {
    static std::once_flag taken;
    std::call_once(taken, [] {
        EndSignals& state = State();
        sigemptyset(&state.signals);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&state.signals, signal);
        pthread_sigmask(SIG_BLOCK, &state.signals, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        std::thread(TakeSignals).detach();
    });
    EndSignals& state = State();
    state.ended = false;
    state.exitCode = 0;
    const std::lock_guard lock(state.wakeable);
    state.endAsked = false;
}

void SetExitCodeOnEndSignal(int exitCode) {
    State().exitCode = exitCode;
}

void ProgramEnded() {
    State().ended = true;
}

// A signal taken while start-up had no loop to wake ends the loop as soon as there is one.
void SetLoopWakeable(bool wakeable) {
    EndSignals& state = State();
    const std::lock_guard lock(state.wakeable);
    state.loopWakeable = wakeable;
    if (wakeable && state.endAsked)
        PushQuit();
}

} // namespace toolkit
