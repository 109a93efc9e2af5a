// The conditional formats bound to the active sheet, 1-based at this interface, and the format a
// cell shows with them.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/condfmt/PublicConditionalFormats.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

// Keeps the active sheet's conditional formats by 1-based index, converting between the public
// form and the model's on the way in and out. Writers check the ranges before they convert and
// store, so a refused range leaves the list unchanged. The conversion works with a context that
// ties the file and sheet number to the sheet's differential formats and the workbook's format
// list. EffectiveCellFormat applies the stored formats to one cell's base format.
void TXlsFile::CheckRangeList(const std::vector<TXlsCellRange> &ranges) const {
    RequireActiveSheet();
    for (const TXlsCellRange &range : ranges) {
        // Null is tested first because such a range has no corners to check.
        if (range.IsNull())
            RaiseCoreError(28, {u"nil"});
        CheckRowCol(range.Top, range.Left);
        CheckRowCol(range.Bottom, range.Right);
    }
}

TCondFmtPublicContext TXlsFile::ConditionalFormatContext(int sheet) {
    TSheet &model = SheetModel(sheet);
    // The context holds pointers into the sheet and the workbook, so it is built anew for each
    // conversion and not kept.
    return {this, sheet, &model.ConditionalFormatDxfs, &FWorkbook->Globals().Formats};
}

int TXlsFile::ConditionalFormatCount() {
    RequireActiveSheet();
    return ActiveModel().ConditionalFormats.Count();
}

void TXlsFile::AddConditionalFormat(const TConditionalFormat &format) {
    CheckRangeList(format.Ranges);
    ActiveModel().ConditionalFormats.Add(ConditionalFormatFromPublic(format, ConditionalFormatContext(FActiveSheet)));
}

void TXlsFile::SetConditionalFormat(int index, const TConditionalFormat &format) {
    RequireActiveSheet();
    TConditionalFormatDXFList &formats = ActiveModel().ConditionalFormats;
    // An empty list gives the range 1 to 0, so no index passes.
    EnsureInRange(index, 1, formats.Count(), zpConditionalFormatIndex);
    CheckRangeList(format.Ranges);
    formats.SetItem(index - 1, ConditionalFormatFromPublic(format, ConditionalFormatContext(FActiveSheet)));
}

TConditionalFormat TXlsFile::ConditionalFormatAt(int index) {
    RequireActiveSheet();
    TConditionalFormatDXFList &formats = ActiveModel().ConditionalFormats;
    EnsureInRange(index, 1, formats.Count(), zpConditionalFormatIndex);
    return ConditionalFormatToPublic(formats.Items(index - 1), ConditionalFormatContext(FActiveSheet));
}

void TXlsFile::DeleteConditionalFormat(int index) {
    RequireActiveSheet();
    TConditionalFormatDXFList &formats = ActiveModel().ConditionalFormats;
    EnsureInRange(index, 1, formats.Count(), zpConditionalFormatIndex);
    formats.Delete(index - 1);
}

void TXlsFile::ClearConditionalFormats() {
    RequireActiveSheet();
    ActiveModel().ConditionalFormats.Clear();
}

int TXlsFile::ConditionalFormatStyleCount() {
    RequireActiveSheet();
    // Counts the sheet's differential formats, which is a separate list from the conditional
    // formats counted above.
    return ActiveModel().ConditionalFormatDxfs.Count();
}

// This object carries no tables, so only the conditional formats change the base format.
TZvFormat TXlsFile::EffectiveCellFormat(const TZvFormat &baseFormat, int row, int col, bool withTableStyles) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    // The table's style lies under the conditional formats.
    const TZvFormat format = withTableStyles ? TableStyledFormat(baseFormat, row, col) : baseFormat;
    TCellConditionalFormat applied =
        ActiveModel().ApplyConditionalFormats(*this, FActiveSheet, format, row - 1, col - 1);
    // Without an applied format the result is the format that went in, table style included, and
    // not the bare baseFormat.
    return applied.HasFormat ? applied.Format : format;
}

} // namespace sheet
