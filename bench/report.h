#pragma once

#include "summary.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

void PrintTable(std::ostream& out, const std::vector<FigureRow>& rows);
void WriteCsv(const std::filesystem::path& file, const std::vector<FigureRow>& rows);
// Every timed press, one a line: program, run or round in turns (from 1), press to picture in ms.
void WritePresses(const std::filesystem::path& file, const std::vector<RunResult>& game,
                  const std::vector<RunResult>& floor, const std::vector<PressTurns>& turns);

// Writes the periods of one run of each program as data and, when gnuplot is there, as a PNG picture.
// Returns false when no picture could be made.
bool WriteTickPlot(const std::filesystem::path& folder, const std::vector<double>& gamePeriodsMs,
                   const std::vector<double>& floorPeriodsMs);

} // namespace bench
