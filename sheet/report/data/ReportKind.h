// The report kinds the report core chooses and the loader widens into time ranges.
#pragma once

#include <cstdint>

namespace sheet {

// Streamed as a 32-bit number by the report data table.
enum TRepType : std::int32_t { repDaily = 0, repMonthly = 1, repAnnual = 2, repQuery = 3, repNone = 4 };

} // namespace sheet
