#pragma once

namespace toolkit {

// SIGTERM, SIGINT and SIGHUP end the program whichever thread they reach and whatever the display
// server does. They are blocked from the start, before any other thread exists, so every thread
// inherits that, and one thread of their own takes them: it asks the message loop to end as the
// close button does and, when the program has not ended within a deadline (a display server that
// stopped answering), ends the process itself with the exit code the program would have ended with.
void TakeEndSignals();

// The exit code a forced end gives: 0, as for the close button, until the program says otherwise.
void SetExitCodeOnEndSignal(int exitCode);

// The program has ended by itself: no deadline ends it any more.
void ProgramEnded();

// Whether the platform takes the wake-up; the application says so once the platform is open and
// before it closes.
void SetLoopWakeable(bool wakeable);

} // namespace toolkit
