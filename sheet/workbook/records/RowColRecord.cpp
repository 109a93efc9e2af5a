// Checked index shifts.
#include "sheet/workbook/records/RowColRecord.h"

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

void OffsetIndexChecked(int &index, int delta, int maxIndex, int errorCode) {
    int result;
    if (__builtin_add_overflow(index, delta, &result))
        throw EIntOverflow();
    // Both numbers are reported 1-based: with maxIndex 65535, index 65535 and delta 1 give 65537
    // against 65536, and index keeps its old value.
    if (result < 0 || result > maxIndex)
        RaiseXlsAdapterError(errorCode, {static_cast<std::int64_t>(result) + 1, static_cast<std::int64_t>(maxIndex) + 1});
    index = result;
}

} // namespace sheet
