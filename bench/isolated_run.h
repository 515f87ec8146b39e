#pragma once

#include "face_finder.h"
#include "run_once.h"

#include <functional>
#include <optional>
#include <string>

namespace bench {

// RunOnce in a process of its own with an Xvfb of its own. Whatever ends that X server or that process
// (a program elsewhere on the machine that ends every Xvfb by name, say) costs this run only: it comes
// back empty and can be repeated.
std::optional<RunResult> RunIsolated(const MeasuredProgram& program, const Faces& faces, RunSettings settings,
                                     int screenWidth, int screenHeight);

// What `work` returns, run in a process of its own; empty when that process ended before it was done.
std::string OutputOfIsolated(const std::function<std::string()>& work);

} // namespace bench
