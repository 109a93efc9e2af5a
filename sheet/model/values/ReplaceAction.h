// What search-and-replace hands to the caller's callback for each cell it is about to change: the
// callback may change the value and format that will be written, or write the cell itself and say
// so with Handled.
#pragma once

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

class TReplaceAction : public TZoduVerObject {
public:
    TReplaceAction(int row, int col, int replacementNumber, int formatIndex, const TCellValue &value)
        : Row(row), Col(col), FormatIndex(formatIndex), ReplacementNumber(replacementNumber), Value(value) {}
    std::u16string ClassName() const override { return u"TReplaceAction"; }

    int Row; // 1-based
    int Col;
    int FormatIndex;
    int ReplacementNumber; // 1 for the first cell of a replace run
    TCellValue Value;
    bool Handled = false;
};

} // namespace sheet
