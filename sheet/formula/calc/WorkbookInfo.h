// The context of one calculation: which workbook, sheet and cell the formula belongs to, how far
// relative references are shifted, and whether it is evaluated as an array formula. Also the trace
// of evaluated expressions that the report engine keeps and renders as rich text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/CellValue.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TExcelFile;

class TWorkbookInfo : public TZoduVerObject {
public:
    TWorkbookInfo(TExcelFile *file, int sheet, int row, int col, int arrayRows, int arrayCols, int rowOffset,
                  int colOffset, bool isArrayFormula);
    std::u16string ClassName() const override { return u"TWorkbookInfo"; }

    TExcelFile *File;
    int Sheet;
    int Row, Col; // 0-based
    int ArrayRows, ArrayCols;
    int RowOffset, ColOffset;
    int ArrayDepth = 0;
    bool IsArrayFormula;
    bool Date1904 = false;

    virtual std::unique_ptr<TWorkbookInfo> CopyInfo() const;
    void SetFile(TExcelFile *file);
    void ReportUnsupported(int kind, const std::u16string &text);
    bool InArrayMode() const { return IsArrayFormula || ArrayDepth > 0; }
};

class TDebugItem : public TZoduVerObject {
public:
    TDebugItem(std::u16string label, TCellValue value, int level)
        : Label(std::move(label)), Value(std::move(value)), Level(level) {}
    std::u16string Label;
    TCellValue Value;
    int Level;
};

class TDebugStack : public TZoduVerObject {
public:
    TDebugStack() { Items.reserve(4); }
    std::vector<std::unique_ptr<TDebugItem>> Items;
    int Level = 0;

    TDebugItem *AddItem(std::u16string label, TCellValue value);
    void Indent() { ++Level; }
    void Unindent() { --Level; }
    // Labels in the font made bold, values in the font made italic; texts in 0x993300 between
    // typographic quotes, Booleans blue, errors red.
    void RenderTrace(const TZvFont &font, TRichString &richText) const;
};

} // namespace sheet
