// Cells for table tests: texts, numbers and formulas parsed as a package file stores them, with
// structured references resolved by their written names.
#pragma once

#include <map>
#include <memory>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/workbook/tables/TableCells.h"

namespace sheet {

// The references of a file's formulas, resolved without the workbook's tables.
inline void ResolveByWrittenNames(const TPendingStructRefList &pending) {
    for (const TPendingStructRef &p : pending)
        p.Token->Args = TStructRefToken::ParseSpecifier(p.BracketText, nullptr, p.Token->TableName);
}

class TTestCells : public ITableCells {
public:
    TTestCells() { RegisterWorksheetFunctions(); }
    void Set(int row, int col, TCellValue value) {
        FFormulas.erase({row, col});
        FValues[{row, col}] = std::move(value);
    }
    void SetFormula(int row, int col, const std::u16string &text) {
        TPendingStructRefList pending;
        TFormulaConvertTextToInternal parser(&FBook, 1, text);
        parser.SetBaseCell(row, col);
        parser.UseFileTextMode(&pending);
        parser.Parse();
        ResolveByWrittenNames(pending);
        FFormulas[{row, col}] = parser.DetachResult();
        FValues[{row, col}] = TCellValue::FromNumber(0);
    }
    TCellValue CellValue(int row, int col) override {
        const auto at = FValues.find({row, col});
        return at == FValues.end() ? TCellValue::Empty() : at->second;
    }
    const TParsedTokenList *CellFormula(int row, int col) override {
        const auto at = FFormulas.find({row, col});
        return at == FFormulas.end() ? nullptr : at->second.get();
    }

private:
    TMemoryWorkbook FBook;
    std::map<std::pair<int, int>, TCellValue> FValues;
    std::map<std::pair<int, int>, std::unique_ptr<TParsedTokenList>> FFormulas;
};

} // namespace sheet
