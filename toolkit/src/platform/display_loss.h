#pragma once

#include <string>

namespace toolkit {

// When the connection to the display breaks, the program ends at once with a line on standard error
// and exit code 1: nothing can be shown any more, and tidying up would only talk to the lost display.
// Prepared once, before anything can break.
void PrepareForDisplayLoss(const std::string& programName);
// Safe inside the window system's callbacks and in signal handlers: it only writes and ends.
[[noreturn]] void EndForLostDisplay();

} // namespace toolkit
