// The template engine's value: a cell value, with the array that ARRAY and LOOKUP keys give and
// the bytes of an image when a tag yields one.
#pragma once

#include <optional>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

struct TReportValue {
    TCellValue Value;
    std::optional<std::vector<TCellValue>> Array;
    std::optional<TBytes> Image;

    static TReportValue Empty() { return {}; }
    static TReportValue FromCellValue(TCellValue value) { return {std::move(value), std::nullopt, std::nullopt}; }
    bool IsEmpty() const { return Value.IsEmpty() && !Array && !Image; }
    void Clear() { *this = TReportValue(); }
};

} // namespace sheet
