// Grid and formula limits of the file format in force: the current (xlsx) limits, or the old binary
// (xls) limits while OldFormatLimitsMode is 1. The engine reads them through these calls only.
#pragma once

#include <atomic>

#include "sheet/model/values/FormatLimits.h"

namespace sheet {

// Process-wide: 1 while the old-format limits are in force, else 0.
extern std::atomic<int> OldFormatLimitsMode;

inline bool OldLimits() {
    return OldFormatLimitsMode.load(std::memory_order_relaxed) == 1;
}
inline int ActiveMaxRowIndex() {
    return OldLimits() ? 65535 : MaxRowIndex;
}
inline int ActiveMaxColIndex() {
    return OldLimits() ? 255 : MaxColIndex;
}
inline int ActiveMaxRowCount() {
    return ActiveMaxRowIndex() + 1;
}
inline int ActiveMaxColCount() {
    return ActiveMaxColIndex() + 1;
}
inline int ActiveMaxFormulaLength() {
    return OldLimits() ? MaxFormulaLength97 : MaxFormulaLength;
}

} // namespace sheet
