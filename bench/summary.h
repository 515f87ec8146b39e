#pragma once

#include "press_turns.h"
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

// Press to picture, game median ÷ floor median over every press of the odd-numbered runs (1, 3, …) and
// of the even-numbered ones: a verdict that repeats lies on the same side of its goal for both halves.
// Empty for a half that lacks presses of either program.
struct PressHalves {
    std::optional<double> oddRuns;
    std::optional<double> evenRuns;
};
PressHalves PressRatioByHalves(const std::vector<RunResult>& game, const std::vector<RunResult>& floor);

// Press to picture over every press of every round in turns, against the same goal as the runs' row.
FigureRow PressTurnsRow(const std::vector<PressTurns>& rounds);
// Game median ÷ floor median of one round in turns; empty without presses of both.
std::optional<double> PressTurnsRatio(const PressTurns& round);

} // namespace bench
