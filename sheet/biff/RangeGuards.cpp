// The record layer's range guards.
#include "sheet/biff/RangeGuards.h"

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Read with relaxed order throughout, as no other data is published through it.
std::atomic<bool> ExactLimits{false};

void CheckRange0To65535(int value) {
    if (value < 0 || value > 65535)
        RaiseXlsAdapterError(49, {static_cast<std::int64_t>(value) + 1, 65536});
}

void CheckRange0To255(int value) {
    if (value < 0 || value > 255)
        RaiseXlsAdapterError(50, {static_cast<std::int64_t>(value) + 1, 256});
}

int CheckXfIndex(int value) {
    if (value < 0 || value > 4000)
        RaiseXlsAdapterError(74);
    return value;
}

// Only the exact last row of the large grid is mapped; any other row past 65535 raises, and with
// ExactLimits set that one does too.
int ToBiffRow(int value) {
    if (value == MaxRowIndex && !ExactLimits.load(std::memory_order_relaxed))
        return 65535;
    CheckRange0To65535(value);
    return value;
}

int ToBiffCol(int value) {
    if (value == MaxColIndex && !ExactLimits.load(std::memory_order_relaxed))
        return 255;
    CheckRange0To255(value);
    return value;
}

std::uint16_t CheckSigned16(int value) {
    if (value < -32768 || value > 32766)
        RaiseXlsAdapterError(49, {value, 65536});
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

std::uint8_t CheckSigned8(int value) {
    if (value < -128 || value > 126)
        RaiseXlsAdapterError(50, {value, 256});
    return static_cast<std::uint8_t>(value & 0xFF);
}

int MaxXfIndex() {
    return OldLimits() ? 4000 : 65535;
}

// Counterpart of ToBiffRow: 65535 widens to the last row of the active grid, other values pass
// unchecked.
int FromBiffRow(int value) {
    if (value == 65535 && !ExactLimits.load(std::memory_order_relaxed))
        return ActiveMaxRowIndex();
    return value;
}

int FromBiffCol(int value) {
    if (value == 255 && !ExactLimits.load(std::memory_order_relaxed))
        return ActiveMaxColIndex();
    return value;
}

// The flag is never set to true here, so the caller sets it first and can share it over several
// calls. 5000 gives 4000, -3 gives 0.
int ClampXfIndex(int value, bool &flag) {
    if (value < 0 || value > 4000) {
        flag = false;
        return value < 0 ? 0 : 4000;
    }
    return value;
}

} // namespace sheet
