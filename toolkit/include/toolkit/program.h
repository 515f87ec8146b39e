#pragma once

#include <functional>

namespace toolkit {

// Runs the program's entry as the runtime does: an exception that escapes it gets the
// "Anwendungsfehler" box (or, with no display, a line on standard error) and exit code 1.
int RunProgram(const std::function<void()>& entry);

} // namespace toolkit
