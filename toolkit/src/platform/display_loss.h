#pragma once

#include <string>

namespace toolkit {

// When the connection to the display breaks, the program ends at once with a line on standard error
// and exit code 1: nothing can be shown any more, and tidying up would only talk to the lost display.
void EndWhenTheDisplayIsLost(const std::string& programName);

} // namespace toolkit
