#pragma once

#include "face_finder.h"
#include "run_once.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct PressTurns {
    std::vector<double> gameMs;
    std::vector<double> floorMs;
    std::vector<std::string> problems;
};

// Press to picture with both programs running at once, each on an Xvfb and a session bus of its own,
// their faces pressed in turn as each shows one: a spell of load on the shared machine falls on the
// presses of both alike, which runs one after the other cannot promise. `presses` of each, in a process
// of its own; empty when that process or an X server was ended.
std::optional<PressTurns> PressInTurns(const MeasuredProgram& game, const MeasuredProgram& floor,
                                       const Faces& faces, std::size_t presses, int screenWidth,
                                       int screenHeight);

} // namespace bench
