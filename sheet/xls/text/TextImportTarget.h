// Where imported fields go: cells of the active sheet, written by their column's kind, or, in
// virtual mode, the workbook's cell-read event in place of the cells.
#pragma once

#include <string>
#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

// Column kinds of an import: text without conversion, skipped, or (any other value, and columns
// beyond the kinds given) the workbook's conversion of typed text.
enum TColumnImportKind : int { cikGeneral = 0, cikText = 1, cikSkip = 2 };

class TTextImportTarget {
public:
    TTextImportTarget(TExcelFile &workbook, const std::vector<std::u16string> *dateFormats,
                      const std::vector<int> &columnKinds);
    // False when a virtual-mode reader chose another sheet: nothing is to be imported.
    bool Start();
    static bool Skips(const std::vector<int> &columnKinds, std::size_t index) {
        return index < columnKinds.size() && columnKinds[index] == cikSkip;
    }
    // The field of the kind at kindIndex into (row, col); false when a virtual-mode reader asks to stop.
    bool Put(int row, int col, std::size_t kindIndex, const std::u16string &field);

private:
    TExcelFile &FWorkbook;
    const std::vector<std::u16string> *FDateFormats;
    const std::vector<int> &FKinds;
    int FSheet = 0;
    std::u16string FSheetName;
};

} // namespace sheet
