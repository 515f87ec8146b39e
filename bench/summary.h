#pragma once

#include "run_once.h"
#include "statistics.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One line of the table: a figure of the game beside the same figure of the floor.
struct FigureRow {
    std::string name;
    std::string unit;
    std::optional<Spread> game;
    std::optional<Spread> floor;
    // Game median ÷ floor median, where the goal is a ratio.
    std::optional<double> ratio;
    std::string goal;
    // Empty where the figures are missing or the row has no goal.
    std::optional<bool> met;
};

struct GoalTest {
    std::string text;
    std::function<bool(const FigureRow&)> met;
};

// bareStartupMs: the start-ups of the bare window program, the stack's physical limit; the game's
// start-up is set against them in a row of its own, whose floor column holds them. silentFloor: runs of
// the floor without music, whose peak memory the game's is set against the same way.
std::vector<FigureRow> Summarise(const std::vector<RunResult>& game, const std::vector<RunResult>& floor,
                                 const std::vector<RunResult>& silentFloor,
                                 const std::vector<double>& bareStartupMs, double tickIntervalMs);

} // namespace bench
