// The report kinds the report core chooses and the loader widens into time ranges.
#pragma once

namespace sheet {

enum TRepType { repDaily, repMonthly, repAnnual, repQuery, repNone };

} // namespace sheet
