/*
 * Boils the results of repeated benchmark runs down to table rows that set the game beside the
 * floor and judge it against a goal. For most figures a Pick reads one optional value per run,
 * Over gathers the values into a Spread, and Row adds the ratio of medians and then the verdict.
 * Press times take another way: they are pooled across runs or rounds before the median is taken,
 * and PressRow judges them. A missing figure travels through as an empty optional, so a row
 * without data ends up without a verdict instead of failing.
 */
#include "summary.h"

#include <cmath>
#include <limits>

namespace bench {

namespace {

using Pick = std::function<std::optional<double>(const RunResult&)>;

// Runs whose pick is empty are left out, so the count in the result may be smaller than the number
// of runs. If no run has the figure, the result is empty as well.
std::optional<Spread> Over(const std::vector<RunResult>& runs, const Pick& pick) {
    std::vector<double> values;
    for (const RunResult& run : runs)
        if (const auto value = pick(run))
            values.push_back(*value);
    return SpreadOf(values);
}

// The test dereferences row.ratio unchecked, so it belongs only in rows built with ratio = true,
// where Row holds the test back until a ratio exists. The limit and its text are passed separately
// and have to be changed together.
GoalTest RatioAtMost(double limit, const char* text) {
    return {std::string("ratio ") + text, [limit](const FigureRow& row) { return *row.ratio <= limit; }};
}

// The empty function is the mark of a row without a goal: Row checks it before calling, since
// calling an empty std::function throws.
GoalTest NoGoal() {
    return {"", {}};
}

// A floor that used nothing at all leaves any use by the game infinitely far above it.
std::optional<double> MedianRatio(const FigureRow& row) {
    if (!row.game || !row.floor)
        return std::nullopt;
    // A zero floor median must not become a divisor. A game at 0.2 over a floor at 0 gives
    // infinity and misses any finite limit; 0 over 0 counts as equal, 1.0, and so still meets a
    // limit of 1.0.
    return row.floor->median > 0  ? row.game->median / row.floor->median
           : row.game->median > 0 ? std::numeric_limits<double>::infinity()
                                  : 1.0;
}

FigureRow Row(std::string name, std::string unit, const std::vector<RunResult>& game,
              const std::vector<RunResult>& floor, const Pick& pick, const GoalTest& goal, bool ratio) {
    FigureRow row{std::move(name), std::move(unit), Over(game, pick), Over(floor, pick), {}, goal.text, {}};
    if (ratio)
        row.ratio = MedianRatio(row);
    // The ratio has to be in place before the goal is tested, because the ratio goals read it.
    // Without a game figure, or without a ratio in a row that needs one, met stays empty, which
    // differs from false.
    if (goal.met && row.game && (!ratio || row.ratio))
        row.met = goal.met(row);
    return row;
}

// Adding within each run makes the row a median of sums, which need not equal the sum of the two
// separate medians. Program and server shares of (1, 5), (2, 1) and (3, 1) give the sums 6, 3 and
// 4 with median 4, while the separate medians are 2 and 1.
std::optional<double> Total(const std::optional<CpuShare>& share) {
    if (!share)
        return std::nullopt;
    return share->programPercent + share->serverPercent;
}

// One share of one of the two CPU windows (idle, playing); empty where that window failed.
Pick CpuFigure(std::optional<CpuShare> RunResult::*window, double CpuShare::*share) {
    return [window, share](const RunResult& r) {
        const std::optional<CpuShare>& measured = r.*window;
        return measured ? std::optional((*measured).*share) : std::nullopt;
    };
}

// A figure of the game set against another program's, whose figures fill the floor column.
FigureRow AgainstReference(std::string name, std::string unit, const std::vector<RunResult>& game,
                           std::optional<Spread> reference, const Pick& pick, double limit,
                           std::string goal) {
    // Row gets no floor runs, no goal and no ratio, so it fills just the game's side; the rest is
    // set here from the reference.
    FigureRow row = Row(std::move(name), std::move(unit), game, {}, pick, NoGoal(), false);
    row.floor = reference;
    row.goal = std::move(goal);
    // Unlike MedianRatio, a reference median of 0 yields neither ratio nor verdict.
    if (row.game && row.floor && row.floor->median > 0) {
        row.ratio = row.game->median / row.floor->median;
        row.met = *row.ratio <= limit;
    }
    return row;
}

// Every press of every run: the runs' own medians of a few presses each scatter more than the goal
// allows.
std::optional<Spread> AllPresses(const std::vector<RunResult>& runs, std::size_t from = 0,
                                 std::size_t step = 1) {
    std::vector<double> presses;
    // Run indices from, from + step, and so on: 0 and 2 take the runs at 0, 2, 4. A run with more
    // presses weighs more in the pooled median.
    for (std::size_t run = from; run < runs.size(); run += step)
        presses.insert(presses.end(), runs[run].pressToPictureMs.begin(), runs[run].pressToPictureMs.end());
    return SpreadOf(presses);
}

// A floor median of 0 leaves the ratio empty, not infinite: unlike CPU use, a press time of 0 is
// no figure to compare with.
std::optional<double> PressRatio(const std::optional<Spread>& game, const std::optional<Spread>& floor) {
    if (!game || !floor || floor->median <= 0)
        return std::nullopt;
    return game->median / floor->median;
}

FigureRow PressRow(std::string name, std::optional<Spread> game, std::optional<Spread> floor) {
    FigureRow row{std::move(name), "ms", game, floor, PressRatio(game, floor), "ratio <= 1.1", {}};
    // The limit stands here and in the goal text above; both have to change together.
    if (row.ratio)
        row.met = *row.ratio <= 1.1;
    return row;
}

} // namespace

std::vector<FigureRow> Summarise(const std::vector<RunResult>& game, const std::vector<RunResult>& floor,
                                 const std::vector<RunResult>& silentFloor,
                                 const std::vector<double>& bareStartupMs, double tickIntervalMs) {
    // For 50 ms ticks this is 50 × 0.0005 = 0.025 ms, the tolerance named in the goal of the mean
    // period.
    const double meanTolerance = tickIntervalMs * 0.0005;
    std::vector<FigureRow> rows;
    const auto add = [&](std::string name, std::string unit, const Pick& pick, const GoalTest& goal,
                         bool ratio) {
        rows.push_back(Row(std::move(name), std::move(unit), game, floor, pick, goal, ratio));
    };
    add(
        "start-up: exec to the complete start panel", "ms", [](const RunResult& r) { return r.startupMs; },
        RatioAtMost(1.2, "<= 1.2"), true);
    rows.push_back(AgainstReference(
        "start-up against the bare window (floor column: bare window)", "ms", game, SpreadOf(bareStartupMs),
        [](const RunResult& r) { return r.startupMs; }, 1.1, "ratio <= 1.1"));
    // mapEvents is a plain number that cannot say "not measured", so the start-up figure decides
    // whether a run counts. Testing min and max instead of the median lets a single run with 2
    // events miss the goal.
    add(
        "map events of the window", "count",
        [](const RunResult& r) { return r.startupMs ? std::optional<double>(r.mapEvents) : std::nullopt; },
        {"exactly 1", [](const FigureRow& row) { return row.game->min == 1 && row.game->max == 1; }}, false);
    // The floor has only the connections of SDL's video.
    add(
        "X connections opened over the run", "count",
        [](const RunResult& r) {
            return r.xConnections ? std::optional<double>(*r.xConnections) : std::nullopt;
        },
        RatioAtMost(1.0, "<= 1.0"), true);
    add("CPU idle: program", "% core", CpuFigure(&RunResult::idle, &CpuShare::programPercent), NoGoal(),
        true);
    add("CPU idle: X server", "% core", CpuFigure(&RunResult::idle, &CpuShare::serverPercent), NoGoal(),
        true);
    add(
        "CPU idle: program + X server", "% core", [](const RunResult& r) { return Total(r.idle); },
        RatioAtMost(1.0, "<= 1.0"), true);
    add("CPU playing: program", "% core", CpuFigure(&RunResult::playing, &CpuShare::programPercent), NoGoal(),
        true);
    add("CPU playing: X server", "% core", CpuFigure(&RunResult::playing, &CpuShare::serverPercent), NoGoal(),
        true);
    add(
        "CPU playing: program + X server", "% core", [](const RunResult& r) { return Total(r.playing); },
        RatioAtMost(1.1, "<= 1.1"), true);
    // The median of ones and zeros: 1 when more than half of the measured runs had music, 0.5 when
    // exactly half did.
    add(
        "music playing (SDL audio thread)", "yes=1",
        [](const RunResult& r) { return r.playing ? std::optional<double>(r.music ? 1 : 0) : std::nullopt; },
        NoGoal(), false);
    add(
        "peak memory (VmHWM)", "MB", [](const RunResult& r) { return r.peakMemoryMb; },
        {"ratio <= 1.1, game < 36 MB",
         [](const FigureRow& row) { return *row.ratio <= 1.1 && row.game->median < 36; }},
        true);
    rows.push_back(AgainstReference(
        "peak memory against the floor without music (floor column)", "MB", game,
        Over(silentFloor, [](const RunResult& r) { return r.peakMemoryMb; }),
        [](const RunResult& r) { return r.peakMemoryMb; }, 1.3, "ratio <= 1.3"));
    add(
        "tick period: mean of 400", "ms",
        [](const RunResult& r) {
            return r.tickFigures ? std::optional(r.tickFigures->meanPeriodMs) : std::nullopt;
        },
        {"|mean - 50| <= 0.025",
         [=](const FigureRow& row) { return std::abs(row.game->median - tickIntervalMs) <= meanTolerance; }},
        false);
    add(
        "tick drift over 400 ticks", "ms",
        [](const RunResult& r) {
            return r.tickFigures ? std::optional(r.tickFigures->driftMs) : std::nullopt;
        },
        {"|drift| <= 2", [](const FigureRow& row) { return std::abs(row.game->median) <= 2; }}, false);
    // The floor's ratio is added through rows.back() right after this call, so no other row may be
    // pushed in between. The verdict is already settled by then and does not depend on that ratio.
    add(
        "tick p99 of |period - 50 ms|", "ms",
        [](const RunResult& r) {
            return r.tickFigures ? std::optional(r.tickFigures->p99DeviationMs) : std::nullopt;
        },
        {"<= 1", [](const FigureRow& row) { return row.game->median <= 1; }}, false);
    // The goal is the game's own; the floor's figure of the same runs shows what the machine's load left.
    rows.back().ratio = MedianRatio(rows.back());
    // Judged by min and max, so each run with a figure has to show exactly one tick; a median
    // would hide a single burst.
    add(
        "ticks in 40 ms after a 300 ms stall", "count",
        [](const RunResult& r) {
            return r.stall ? std::optional<double>(r.stall->ticksRightAfter) : std::nullopt;
        },
        {"exactly 1", [](const FigureRow& row) { return row.game->min == 1 && row.game->max == 1; }}, false);
    // A count cannot be negative, so a maximum of 0 means that every measured run had none.
    add(
        "ticks while stopped", "count",
        [](const RunResult& r) {
            return r.stall ? std::optional<double>(r.stall->ticksWhileStopped) : std::nullopt;
        },
        {"0", [](const FigureRow& row) { return row.game->max == 0; }}, false);
    rows.push_back(
        PressRow("press to picture (every press of every run)", AllPresses(game), AllPresses(floor)));
    return rows;
}

FigureRow PressTurnsRow(const std::vector<PressTurns>& rounds) {
    std::vector<double> game;
    std::vector<double> floor;
    for (const PressTurns& round : rounds) {
        game.insert(game.end(), round.gameMs.begin(), round.gameMs.end());
        floor.insert(floor.end(), round.floorMs.begin(), round.floorMs.end());
    }
    return PressRow("press to picture (both programs at once, pressed in turn)", SpreadOf(game),
                    SpreadOf(floor));
}

std::optional<double> PressTurnsRatio(const PressTurns& round) {
    return PressRatio(SpreadOf(round.gameMs), SpreadOf(round.floorMs));
}

PressHalves PressRatioByHalves(const std::vector<RunResult>& game, const std::vector<RunResult>& floor) {
    // Indices start at 0 while runs are numbered from 1, so half(0) holds runs 1, 3, 5 and half(1)
    // runs 2, 4, 6. With a single run the even half has no presses and stays empty.
    const auto half = [&](std::size_t from) {
        return PressRatio(AllPresses(game, from, 2), AllPresses(floor, from, 2));
    };
    return {half(0), half(1)};
}

} // namespace bench
