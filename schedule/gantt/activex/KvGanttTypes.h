// The type library of the Gantt chart control: its class identity.
#pragma once

#include <cstdint>

inline constexpr const char *KvGanttClassId = "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}";
inline constexpr const char *KvGanttProgId = "KvTimeline.KvGantt";

// The enumerations its interface uses are the form's (platform/com/FormControl.h).
