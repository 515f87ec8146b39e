#pragma once

#include "run_once.h"

#include <optional>
#include <string>

namespace bench {

// A RunResult as lines of text, so that a run can happen in a process of its own and hand back what
// it measured through a pipe.
std::string ToRecord(const RunResult& result);
// Empty when the text is not a whole record (the run's process died before it had written it all).
std::optional<RunResult> FromRecord(const std::string& record);

} // namespace bench
