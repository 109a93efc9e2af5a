// The type library of the Gantt chart control: its class identity and the enumerations its
// interface uses, with the values hosts store.
#pragma once

#include <cstdint>

inline constexpr const char *KvGanttClassId = "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}";
inline constexpr const char *KvGanttProgId = "KvTimeline.KvGantt";

enum TxActiveFormBorderStyle : std::int32_t { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };
enum TxPrintScale : std::int32_t { poNone = 0, poProportional = 1, poPrintToFit = 2 };
enum TxPopupMode : std::int32_t { pmNone = 0, pmAuto = 1, pmExplicit = 2 };
