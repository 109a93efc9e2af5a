// Calculation context and the evaluation trace.
#include "sheet/formula/calc/WorkbookInfo.h"

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

// Holds the context in which a formula is calculated and renders the trace of evaluated
// expressions. Date1904 is read from the file when a context is built or given another file, so it
// is a snapshot and not a live lookup. TDebugStack stamps each item with the level current at
// AddItem, and RenderTrace turns that level into indentation, writing the items in the order they
// were added.
TWorkbookInfo::TWorkbookInfo(TExcelFile *file, int sheet, int row, int col, int arrayRows, int arrayCols, int rowOffset,
                             int colOffset, bool isArrayFormula)
    : File(file), Sheet(sheet), Row(row), Col(col), ArrayRows(arrayRows), ArrayCols(arrayCols), RowOffset(rowOffset),
      ColOffset(colOffset), IsArrayFormula(isArrayFormula) {
    Date1904 = file && file->Dates1904();
}

std::unique_ptr<TWorkbookInfo> TWorkbookInfo::CopyInfo() const {
    auto copy = std::make_unique<TWorkbookInfo>(File, Sheet, Row, Col, ArrayRows, ArrayCols, RowOffset, ColOffset,
                                                IsArrayFormula);
    // The constructor takes no array depth, and it reads the date system from the file; both are
    // copied so that a value changed on this context carries over.
    copy->ArrayDepth = ArrayDepth;
    copy->Date1904 = Date1904;
    return copy;
}

void TWorkbookInfo::SetFile(TExcelFile *file) {
    File = file;
    Date1904 = file && file->Dates1904();
}

void TWorkbookInfo::ReportUnsupported(int kind, const std::u16string &text) {
    if (File)
        File->AddUnsupportedFormula(kind, text);
}

TDebugItem *TDebugStack::AddItem(std::u16string label, TCellValue value) {
    // Items are held by pointer, so the returned address stays valid when the vector grows.
    Items.push_back(std::make_unique<TDebugItem>(std::move(label), std::move(value), Level));
    return Items.back().get();
}

void TDebugStack::RenderTrace(const TZvFont &font, TRichString &richText) const {
    TZvFont labelFont = font, valueFont = font;
    labelFont.Style = 1; // bold only
    valueFont.Style = 2; // italic only
    richText = TRichString();
    // A run starts at the current text length, so it must be added before its text.
    auto run = [&](const TZvFont &f) { richText.Runs.push_back({static_cast<int>(richText.Text.size()), f}); };
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TDebugItem &item = *Items[i];
        if (i > 0)
            richText.Text += u'\n';
        run(labelFont);
        // Level 2 indents by six spaces; a negative level counts as 0.
        richText.Text += std::u16string(3 * std::max(item.Level, 0), u' ') + item.Label + u": ";
        TFormulaValue value;
        CellValueToFormulaValue(item.Value, value);
        if (value.IsEmpty()) {
            richText.Text += u"null";
            continue;
        }
        if (value.IsArray())
            continue;
        TZvFont f = valueFont;
        if (value.IsString()) {
            f.Color = TExcelColor::FromArgb(0xFF993300);
            run(f);
            richText.Text += u"\u201C" + value.AsString() + u"\u201D";
            continue;
        }
        if (value.IsBoolean())
            f.Color = TExcelColor::FromArgb(0xFF0000FF);
        else if (value.IsError())
            f.Color = TExcelColor::FromArgb(0xFFFF0000);
        run(f);
        richText.Text += value.ToString();
    }
}

} // namespace sheet
