/*
 * Turns finished benchmark figures into a text table, CSV files and a gnuplot picture. PrintTable
 * and WriteCsv take the same rows, but the table rounds its values through Number while the CSV
 * streams the doubles directly and splits each spread into columns. WritePresses and WriteTickPlot
 * put out single samples instead of summaries.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace bench {

namespace {

// Three decimals below 100 and one from there on: 12.3456 gives 12.346 and 250.04 gives 250.0. The
// choice falls before rounding, so 99.9996 gives 100.000.
std::string Number(double value) {
    if (std::isinf(value))
        return "inf";
    char text[32];
    std::snprintf(text, sizeof text, std::abs(value) >= 100 ? "%.1f" : "%.3f", value);
    return text;
}

std::string WithSpread(const std::optional<Spread>& spread) {
    if (!spread)
        return "-";
    return Number(spread->median) + " (" + Number(spread->min) + "-" + Number(spread->max) + ")";
}

// An unset value leaves the cell empty, so a row with no verdict is not taken for a missed goal.
std::string Verdict(const std::optional<bool>& met) {
    return met ? (*met ? "met" : "MISSED") : "";
}

} // namespace

void PrintTable(std::ostream& out, const std::vector<FigureRow>& rows) {
    const std::vector<std::string> head{
        "figure", "unit", "game median (min-max)", "floor median (min-max)", "game/floor", "goal", ""};
    // The head is the first row of cells, so its titles count towards the column widths too.
    std::vector<std::vector<std::string>> cells{head};
    // The order here has to follow the head, whose last, untitled column holds the verdict.
    for (const FigureRow& row : rows)
        cells.push_back({row.name, row.unit, WithSpread(row.game), WithSpread(row.floor),
                         row.ratio ? Number(*row.ratio) : "", row.goal, Verdict(row.met)});
    std::vector<std::size_t> widths(head.size(), 0);
    for (const auto& line : cells)
        for (std::size_t column = 0; column < line.size(); ++column)
            widths[column] = std::max(widths[column], line[column].size());
    for (std::size_t index = 0; index < cells.size(); ++index) {
        // setw holds for one output only, so it is set again for each cell, after the separator.
        for (std::size_t column = 0; column < head.size(); ++column)
            out << (column ? " | " : "") << std::left << std::setw(static_cast<int>(widths[column]))
                << cells[index][column];
        out << '\n';
        if (index == 0) {
            // The joint is three characters wide like the separator above, which keeps the rule in
            // line with the columns.
            for (std::size_t column = 0; column < head.size(); ++column)
                out << (column ? "-|-" : "") << std::string(widths[column], '-');
            out << '\n';
        }
    }
}

void WriteCsv(const std::filesystem::path& file, const std::vector<FigureRow>& rows) {
    std::ofstream out(file);
    out << "figure,unit,game_median,game_min,game_max,floor_median,floor_min,floor_max,runs,ratio,goal,met\n";
    // A missing spread still writes its three commas, so the columns after it stay in place.
    const auto spread = [&out](const std::optional<Spread>& value) {
        if (value)
            out << value->median << ',' << value->min << ',' << value->max << ',';
        else
            out << ",,,";
    };
    for (const FigureRow& row : rows) {
        // The quotes keep a comma inside the name or the goal from starting a new column.
        out << '"' << row.name << "\"," << row.unit << ',';
        spread(row.game);
        spread(row.floor);
        // The runs column holds the game's count; the floor's own count is not written.
        out << (row.game ? std::to_string(row.game->count) : "") << ',';
        if (row.ratio)
            out << *row.ratio;
        out << ",\"" << row.goal << "\"," << Verdict(row.met) << '\n';
    }
}

void WritePresses(const std::filesystem::path& file, const std::vector<RunResult>& game,
                  const std::vector<RunResult>& floor, const std::vector<PressTurns>& turns) {
    std::ofstream out(file);
    out << "program,run,press_ms\n";
    const auto write = [&out](const char* label, std::size_t run, const std::vector<double>& presses) {
        for (const double press : presses)
            out << label << ',' << run + 1 << ',' << Number(press) << '\n';
    };
    for (std::size_t run = 0; run < game.size(); ++run)
        write("game", run, game[run].pressToPictureMs);
    for (std::size_t run = 0; run < floor.size(); ++run)
        write("floor", run, floor[run].pressToPictureMs);
    // A round gives rows under two labels with the same number, so its two programs can be matched
    // afterwards.
    for (std::size_t round = 0; round < turns.size(); ++round) {
        write("game in turn", round, turns[round].gameMs);
        write("floor in turn", round, turns[round].floorMs);
    }
}

bool WriteTickPlot(const std::filesystem::path& folder, const std::vector<double>& gamePeriodsMs,
                   const std::vector<double>& floorPeriodsMs) {
    const auto data = folder / "tick_periods.dat";
    {
        // The block closes the stream, so the data is flushed before gnuplot opens the file.
        std::ofstream out(data);
        out << "# tick game_period_ms floor_period_ms\n";
        // The longer series sets the number of rows. With 399 and 390 periods, rows 391 to 399
        // hold NaN for the shorter one, which gnuplot leaves undrawn.
        for (std::size_t i = 0; i < std::max(gamePeriodsMs.size(), floorPeriodsMs.size()); ++i) {
            out << i + 1 << ' ';
            out << (i < gamePeriodsMs.size() ? Number(gamePeriodsMs[i]) : "NaN") << ' ';
            out << (i < floorPeriodsMs.size() ? Number(floorPeriodsMs[i]) : "NaN") << '\n';
        }
    }
    const auto script = folder / "tick_periods.gnuplot";
    {
        std::ofstream out(script);
        // The empty file name in the second half of the plot command is gnuplot's way to name the
        // same data file again.
        out << "set terminal pngcairo size 1200,500\n"
            << "set output '" << (folder / "tick_periods.png").string() << "'\n"
            << "set title 'Tick periods (first run of each, 50 ms grid)'\n"
            << "set xlabel 'tick'\nset ylabel 'period (ms)'\nset grid\n"
            << "plot '" << data.string() << "' using 1:2 with lines title 'game', "
            << "'' using 1:3 with lines title 'floor'\n";
    }
    // The shell's own message about a missing gnuplot is dropped; its non-zero status then makes
    // the result false.
    const std::string command = "gnuplot '" + script.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace bench
