// Loading one report period (a day, a month or a year) of the selected meters from the hourly
// table into a table of slots, with unit conversion, month and year aggregation and the stacked
// total.
#pragma once

#include "energy/report/EnergySettings.h"
#include "shared/remote/sql/AbstractSQL.h"

#include <array>

namespace Energy {

constexpr double NoValue = -999999;
constexpr int SlotCount = 32;
constexpr int ValueRows = 17;

// Row 0 the stacked total, rows 1 to 16 the meters in list order; slot = hour, day - 1 or
// month - 1.
using TPeriodTable = std::array<std::array<double, SlotCount>, ValueRows>;

struct TPeriodRequest {
    int ReportType = rtDay;
    // 0 measured values, 1 to 4 the conversion targets 101 to 104.
    int Conversion = 0;
    TDateTime Date = 0;
};

// What the loader found out besides the values.
struct TPeriodResult {
    TPeriodTable Values;
    // Per meter: its data type, or 100 + conversion when it was converted.
    std::array<int, ValueRows> EffectiveType{};
    TDateTime Start = 0, End = 0;
    // The first statement of the period that failed, as passed on to the holding program; empty
    // when every site loaded.
    std::string Problem;
};

// Meters of a data type 1 to 9 or a conversion target 101 to 104 stack; other types do not.
bool IsStackingType(int type);

// The first day of the period of a request, compare entry k moved (0 the current period).
TDateTime PeriodStart(const TEnergySettings &settings, const TPeriodRequest &request, int k);
// The statement for one site, or empty when none of the meters belongs to it.
std::string PeriodStatement(const TEnergySettings &settings, int site, TDateTime start, TDateTime end);

// The current period (k = 0) or compare entry k (1 to 6) of the report type. Failing
// statements leave what was loaded.
TPeriodResult LoadPeriodValues(TAbstractSQL &connection, const TEnergySettings &settings,
                               const TPeriodRequest &request, int k);

} // namespace Energy
