// Equality, order and hash of the workbook colour record as the cell-format records key on it, and
// the conversion hook by which a format's colours move to another workbook's palette.
#pragma once

#include <functional>

#include "sheet/model/core/Hash.h"
#include "sheet/model/values/ZvFont.h"

namespace sheet {

inline int ExcelColorHash(const TExcelColor &c) {
    return HashArguments({c.ColorType, static_cast<std::int64_t>(c.Value), c.Tint});
}

inline int ExcelColorCompare(const TExcelColor &a, const TExcelColor &b) {
    if (a.ColorType != b.ColorType)
        return a.ColorType < b.ColorType ? -1 : 1;
    if (a.Value != b.Value)
        return a.Value < b.Value ? -1 : 1;
    if (a.Tint != b.Tint)
        return a.Tint < b.Tint ? -1 : 1;
    return 0;
}

// A colour of the source workbook as the destination workbook names it.
using TColorConversion = std::function<TExcelColor(const TExcelColor &)>;

// 0 when equal within the math library's same-value tolerance; -1 when a is the greater (or either
// is not a number); 1 when a is the smaller.
int CompareDoubleReversed(double a, double b);

} // namespace sheet
