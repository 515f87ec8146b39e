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

// Writes the periods of one run of each program as data and, when gnuplot is there, as a PNG picture.
// Returns false when no picture could be made.
bool WriteTickPlot(const std::filesystem::path& folder, const std::vector<double>& gamePeriodsMs,
                   const std::vector<double>& floorPeriodsMs);

} // namespace bench
