#pragma once

#include <functional>
#include <string>

namespace toolkit {

// Runs the program's entry as the runtime does: an exception that escapes it gets the
// "Anwendungsfehler" box (or, with no display, a line on standard error) and exit code 1. `name` is
// the program's own name: an installation keeps its data in <prefix>/share/<name>, and the toolkit's
// lines on standard error start with it where the program file's name is unknown.
int RunProgram(std::string name, const std::function<void()>& entry);

} // namespace toolkit
