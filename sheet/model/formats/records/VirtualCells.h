// Virtual-mode reading: the events a file reader raises when it starts, for each cell, and when it
// ends, so that the application sees each cell once and chooses the sheets read; plus small core
// helpers (range-check parameter names, the default read flag, column blocks, built-in name codes).
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

class IFormatsWorkbook;

struct TVirtualCellValue {
    int Sheet = 0;
    int Row = 0;    // 1-based
    int Column = 0; // 1-based
    TCellValue Value;
    int FormatIndex = -1;
    static TVirtualCellValue Create(int sheet, int row, int column, TCellValue value, int formatIndex) {
        return {sheet, row, column, std::move(value), formatIndex};
    }
    void Clear() { *this = TVirtualCellValue(); }
};

class TVirtualCellStartReadingEventArgs : public EventArgs {
public:
    explicit TVirtualCellStartReadingEventArgs(const IFormatsWorkbook &workbook);
    std::vector<std::u16string> SheetNames;
    std::u16string NextSheet; // empty: read nothing
};

class TVirtualCellReadEventArgs : public EventArgs {
public:
    TVirtualCellReadEventArgs() = default;
    TVirtualCellReadEventArgs(TVirtualCellValue cell, std::vector<std::u16string> sheetNames, std::u16string nextSheet)
        : Cell(std::move(cell)), NextSheet(std::move(nextSheet)), SheetNames(std::move(sheetNames)) {}
    void SetCell(int sheet, int row, int sheetIndex, int formatIndex, TCellValue value, int column);
    void SelectSheetName(int index); // 0-based; out of range: empty
    void SetSheetNames(std::vector<std::u16string> names) { SheetNames = std::move(names); }

    TVirtualCellValue Cell;
    std::u16string NextSheet;
    std::vector<std::u16string> SheetNames;
    bool LeaveSheet = false;
};

class TVirtualCellEndReadingEventArgs : public EventArgs {};

enum ZvParam : int {
    zpActiveSheet = 0,
    zpSheetFrom,
    zpSheetDest,
    zpSheetCount,
    zpCellMergedIndex,
    zpNamedRangeIndex,
    zpImageIndex,
    zpObjectIndex,
    zpCommentIndex,
    zpSourceSheet,
    zpHyperLinkIndex,
    zpOutlineLevel,
    zpIgnoreCase,
    zpAutoShapeIndex,
    zpChartIndex,
    zpSeriesIndex,
    zpConditionalFormatIndex,
    zpPercentOfUsedSheet,
    zpLevel,
    zpPageScale,
    zpDataValidationIndex,
    zpFormatIndex,
    zpNumberOfThreads,
    zpIndex,
    zpFirstSheetVisible,
    zpScreenScaling,
    zpPosition,
    zpSubchartPos,
    zpAxisIndex
};
std::u16string ZvParamName(int value); // empty outside the enumeration

inline int DefaultReadFlag() {
    return 0;
}

struct TColumnBlock {
    static constexpr int HiddenOption = 1; // the bit of a hidden column in Options
    int FirstColumn = 0, LastColumn = 0, Width = 0, Options = 0, FormatIndex = 0;
    static TColumnBlock Create(int firstColumn, int lastColumn, int width, int formatIndex, int options) {
        return {firstColumn, lastColumn, width, options, formatIndex};
    }
    void Clear() { *this = TColumnBlock(); }
    bool operator==(const TColumnBlock &) const = default;
};

// The one-character codes (0 to 13) by which built-in defined names are stored.
inline bool IsBuiltInNameCode(int value) {
    return value >= 0 && value <= 13;
}

} // namespace sheet
