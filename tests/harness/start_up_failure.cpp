/*
 * Starts the game without awaiting its start screen, since this start is meant to fail, and looks
 * for the error box when the caller asks.
 */
#include "start_up_failure.h"

namespace harness {

StartWithoutItsMusic::StartWithoutItsMusic(const Desktop& desktop)
    : game_(GameSessionOptions{.executable = PluffelWithoutItsMusic(folder_.Path()),
                               .start = StartScreen::dont_await,
                               .desktop = desktop}) {}

std::optional<MessageBox> StartWithoutItsMusic::ErrorBox(XClient& x, std::chrono::milliseconds timeout) {
    return WaitForMessageBox(x, "Anwendungsfehler", {}, timeout);
}

} // namespace harness
