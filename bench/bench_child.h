#pragma once

#include "child_process.h"

#include <string>
#include <vector>

namespace bench {

using harness::ChildProcess;
using harness::Clock;

// A program the benchmark starts: the driver's own environment with `extra` added (an entry of it
// replacing one of the same name), writing to the driver's own output, in a process group of its own
// so that stopping it ends whatever it started too.
inline harness::ChildOptions BenchChild(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& extra) {
    harness::ChildOptions options;
    options.arguments = {program};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = harness::MergedEnvironment(extra);
    options.unnamed_output = harness::UnnamedOutput::shared;
    options.group = harness::ProcessGroup::own;
    return options;
}

} // namespace bench
