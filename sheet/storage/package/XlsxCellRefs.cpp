/*
 * Turns 0-based row and column indexes into A1 text, with a range built from two cell references.
 * Both digit loops produce the last character first and are then copied out in reverse.
 */
#include "sheet/storage/package/XlsxCellRefs.h"

#include <cstdint>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

std::u16string XlsxCellRef(int row, int col) {
    // Widened before adding 1, so the 1-based number in the message cannot overflow.
    if (row > MaxRowIndex)
        RaiseXlsAdapterError(49, {static_cast<std::int64_t>(row) + 1, MaxRowIndex + 1});
    if (col > MaxColIndex)
        RaiseXlsAdapterError(50, {static_cast<std::int64_t>(col) + 1, MaxColIndex + 1});
    // Written for every cell of a sheet, so built in one buffer.
    char16_t buffer[16];
    int n = 0;
    char16_t letters[4];
    int k = 0;
    // Letters have no zero digit, hence the c - 1 in each step. Column 27 gives c = 28: 27 % 26 =
    // 1 is B, then c = 1 gives A, so "AB".
    for (int c = col + 1; c > 0 && k < 4; c = (c - 1) / 26)
        letters[k++] = static_cast<char16_t>(u'A' + (c - 1) % 26);
    while (k > 0)
        buffer[n++] = letters[--k];
    char16_t digits[12];
    int d = 0;
    for (unsigned r = static_cast<unsigned>(row) + 1; r > 0 && d < 12; r /= 10)
        digits[d++] = static_cast<char16_t>(u'0' + r % 10);
    while (d > 0)
        buffer[n++] = digits[--d];
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

std::u16string XlsxRangeRef(int top, int left, int bottom, int right) {
    if ((top == bottom && left == right) || bottom < top || right < left)
        return XlsxCellRef(top, left);
    return XlsxCellRef(top, left) + u":" + XlsxCellRef(bottom, right);
}

} // namespace sheet
