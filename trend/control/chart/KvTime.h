// Conversions between the suite's date-times and the millisecond x values of the trend chart.
#pragma once

#include "platform/system/DateTime.h"

#include <cmath>
#include <cstdint>

// Whole-second time stamp, as the chart uses for the current time, axis ends and dated points.
inline std::int64_t DtToMs(TDateTime dt) {
    return static_cast<std::int64_t>(std::trunc(dt * 86400 + 0.5)) * 1000;
}

inline std::int64_t DtToMsExact(TDateTime dt) {
    return static_cast<std::int64_t>(std::trunc(dt * 86400000 + 0.5));
}

// Drops the milliseconds.
inline TDateTime MsToDt(std::int64_t ms) {
    return static_cast<double>(ms / 1000) / 86400;
}
