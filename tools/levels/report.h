#pragma once

// What `simulate` writes: a table per level for people, the same figures as CSV (one row
// per level and bot) and as JSON (one object per level, its bots inside).

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/levels/simulation.h"

namespace glimmerly::levels {

void writeTable(std::ostream& out, const SimulationReport& report);

// The CSV's header row; every row after it has these columns.
extern const char* const kCsvHeader;
void writeCsv(std::ostream& out, const SimulationReport& report);

nlohmann::json toJson(const SimulationReport& report);

}  // namespace glimmerly::levels
