#include "summary.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::CpuShare;
using bench::FigureRow;
using bench::RunResult;

const FigureRow& RowNamed(const std::vector<FigureRow>& rows, const std::string& name) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const FigureRow& row) { return row.name == name; });
    if (found == rows.end())
        throw std::runtime_error("no row " + name);
    return *found;
}

// Four different shares, so a row that reads the wrong window or the wrong share shows another number.
TEST(Summary, EachCpuRowReadsItsOwnWindowAndShare) {
    RunResult game;
    game.idle = CpuShare{1, 2};
    game.playing = CpuShare{4, 8};
    RunResult floor = game;
    floor.idle = CpuShare{1, 1};
    floor.playing = CpuShare{2, 2};
    const auto rows = bench::Summarise({game}, {floor}, {}, {}, 50);
    const struct {
        const char* name;
        double game;
        double floor;
    } expected[] = {{"CPU idle: program", 1, 1},
                    {"CPU idle: X server", 2, 1},
                    {"CPU idle: program + X server", 3, 2},
                    {"CPU playing: program", 4, 2},
                    {"CPU playing: X server", 8, 2},
                    {"CPU playing: program + X server", 12, 4}};
    for (const auto& row : expected) {
        const FigureRow& figures = RowNamed(rows, row.name);
        ASSERT_TRUE(figures.game && figures.floor) << row.name;
        EXPECT_EQ(figures.game->median, row.game) << row.name;
        EXPECT_EQ(figures.floor->median, row.floor) << row.name;
    }
}

// A run whose playing window failed leaves the playing rows empty, not zero.
TEST(Summary, AFailedCpuWindowLeavesItsRowsEmpty) {
    RunResult game;
    game.idle = CpuShare{1, 2};
    const auto rows = bench::Summarise({game}, {game}, {}, {}, 50);
    EXPECT_TRUE(RowNamed(rows, "CPU idle: program").game.has_value());
    EXPECT_FALSE(RowNamed(rows, "CPU playing: program").game.has_value());
    EXPECT_FALSE(RowNamed(rows, "CPU playing: X server").game.has_value());
}

// Press to picture pools the presses: two runs of the game with medians 1 and 3 of their own, against a
// floor of three equal presses, give the median of all five, not of the two run medians.
TEST(Summary, PressToPictureIsTheMedianOfEveryPress) {
    RunResult first;
    first.pressToPictureMs = {1, 1, 1};
    RunResult second;
    second.pressToPictureMs = {3, 3};
    RunResult floor;
    floor.pressToPictureMs = {0.5, 0.5, 0.5};
    const auto rows = bench::Summarise({first, second}, {floor}, {}, {}, 50);
    const FigureRow& presses = RowNamed(rows, "press to picture (every press of every run)");
    ASSERT_TRUE(presses.game && presses.floor && presses.ratio);
    EXPECT_EQ(presses.game->median, 1);
    EXPECT_EQ(*presses.ratio, 2);
    EXPECT_EQ(presses.met, false);
}

RunResult Presses(std::vector<double> ms) {
    RunResult run;
    run.pressToPictureMs = std::move(ms);
    return run;
}

// Runs 1 and 3 against runs 2 and 4, each half pooling its presses; a half without presses has no ratio.
TEST(Summary, PressRatioByHalvesSplitsOddAndEvenRuns) {
    const std::vector<RunResult> game{Presses({2, 2}), Presses({6}), Presses({2}), Presses({6, 6})};
    const std::vector<RunResult> floor{Presses({1}), Presses({2, 2}), Presses({1, 1}), Presses({2})};
    const auto halves = bench::PressRatioByHalves(game, floor);
    EXPECT_EQ(halves.oddRuns, 2);
    EXPECT_EQ(halves.evenRuns, 3);

    const auto one = bench::PressRatioByHalves({Presses({2})}, {Presses({1})});
    EXPECT_EQ(one.oddRuns, 2);
    EXPECT_FALSE(one.evenRuns.has_value());
}

// The rounds in turns pool their presses into one row; each round keeps a ratio of its own.
TEST(Summary, PressTurnsPoolTheirRounds) {
    const std::vector<bench::PressTurns> rounds{{{1, 1, 1}, {0.5, 0.5}, {}}, {{3, 3}, {0.5}, {}}};
    const FigureRow row = bench::PressTurnsRow(rounds);
    ASSERT_TRUE(row.game && row.floor && row.ratio);
    EXPECT_EQ(row.game->median, 1);
    EXPECT_EQ(row.game->count, 5);
    EXPECT_EQ(*row.ratio, 2);
    EXPECT_EQ(row.met, false);
    EXPECT_EQ(bench::PressTurnsRatio(rounds[1]), 6);
    EXPECT_EQ(bench::PressTurnsRow({{{1.05}, {1}, {}}}).met, true);
    EXPECT_FALSE(bench::PressTurnsRatio({{1}, {}, {}}).has_value()) << "no floor presses";
    EXPECT_FALSE(bench::PressTurnsRow({}).ratio.has_value());
}

// The game's peak memory is set against the floor without music, which fills the floor column.
TEST(Summary, PeakMemoryStandsAgainstTheSilentFloor) {
    RunResult game;
    game.peakMemoryMb = 39;
    RunResult floor;
    floor.peakMemoryMb = 34;
    RunResult silent;
    silent.peakMemoryMb = 30;
    const auto rows = bench::Summarise({game}, {floor}, {silent}, {}, 50);
    const FigureRow& memory = RowNamed(rows, "peak memory against the floor without music (floor column)");
    ASSERT_TRUE(memory.floor && memory.ratio);
    EXPECT_EQ(memory.floor->median, 30);
    EXPECT_DOUBLE_EQ(*memory.ratio, 1.3);
    EXPECT_EQ(memory.met, true);
}

// A connection of the game's own beside SDL's, as the floor has only SDL's, misses the goal.
TEST(Summary, XConnectionsStandAgainstTheFloors) {
    const struct {
        int game;
        int floor;
        bool met;
    } cases[] = {{2, 2, true}, {3, 2, false}};
    for (const auto& figures : cases) {
        RunResult game;
        game.xConnections = figures.game;
        RunResult floor;
        floor.xConnections = figures.floor;
        const auto rows = bench::Summarise({game}, {floor}, {}, {}, 50);
        const FigureRow& connections = RowNamed(rows, "X connections opened over the run");
        ASSERT_TRUE(connections.game && connections.floor && connections.ratio) << figures.game;
        EXPECT_EQ(connections.game->median, figures.game);
        EXPECT_EQ(connections.met, figures.met) << figures.game << " against " << figures.floor;
    }
}

// The tick p99's goal is the game's own, met or missed whatever the floor shows; the ratio beside it
// sets the game against the floor of the same runs.
TEST(Summary, TickDeviationIsJudgedOnTheGameAndSetAgainstTheFloor) {
    const struct {
        double game;
        std::optional<double> floor;
        std::optional<double> ratio;
        bool met;
    } cases[] = {{0.5, 1.0, 0.5, true}, {1.5, 0.75, 2.0, false}, {0.8, std::nullopt, std::nullopt, true}};
    for (const auto& figures : cases) {
        RunResult game;
        game.tickFigures = bench::TickFigures{50, 0, figures.game};
        RunResult floor;
        if (figures.floor)
            floor.tickFigures = bench::TickFigures{50, 0, *figures.floor};
        const auto rows = bench::Summarise({game}, {floor}, {}, {}, 50);
        const FigureRow& deviation = RowNamed(rows, "tick p99 of |period - 50 ms|");
        EXPECT_EQ(deviation.ratio, figures.ratio) << figures.game;
        EXPECT_EQ(deviation.met, figures.met) << figures.game;
    }
}

} // namespace
