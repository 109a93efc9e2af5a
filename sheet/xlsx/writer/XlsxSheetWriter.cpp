// The sheet parts of the XLSX writer: each sheet's part name and root by its kind, the root's
// children from sheetPr to sheetData (rows and cells), and the running relationship counter that
// the sheet XML and the sheet's side parts share.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include <algorithm>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/shapes/DefaultColWidth.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/storage/package/XlsxCellRefs.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/workbook/formats/RleList.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/writer/XlsxSheetCharts.h"

namespace sheet {

namespace {

// Writes each sheet of the workbook as a package part, from the root element through properties,
// views, columns and cells to the closing extensions. WriteSheetParts prepares the date-format
// table and the file counters, then WriteSheetPart runs once per sheet: it opens the part, lets
// WriteWorksheetElements write the children in order, closes the root and only then starts the
// side parts. The relationship counter starts at zero for each sheet, while the file counters run
// on through the workbook. Rows and columns are held from zero and written from one, and records
// may be absent, in which case defaults stand in.
constexpr int MaxXlsxColumn = 16384;

std::u16string CellRef(int row, int col) {
    return XlsxCellRef(row, col);
}
std::u16string RangeRef(int top, int left, int bottom, int right) {
    return XlsxRangeRef(top, left, bottom, right);
}

// Pane 3 has no case of its own and gets topLeft from the default branch, as would any number
// outside 0 to 2.
std::u16string PaneName(int pane) {
    switch (pane) {
    case 0:
        return u"bottomRight";
    case 1:
        return u"topRight";
    case 2:
        return u"bottomLeft";
    default:
        return u"topLeft";
    }
}

} // namespace

// FDateFormats holds one entry per cell format, at the same index, so that WriteSheetData can look
// it up by a cell's format index. It is filled only for a strict package and stays empty
// otherwise, which makes every lookup there false. The counters live outside the loop because part
// names are unique in the package: if the first sheet writes table1 and table2, the next sheet's
// first table is table3.
void TXlsxRecordWriter::WriteSheetParts() {
    FDateFormats.clear();
    if (Strict()) {
        const TXFRecordList &xfs = Globals().CellXFs;
        for (int i = 0; i < xfs.Count(); ++i)
            FDateFormats.push_back(IsDateTimeFormat(Globals().Formats.FormatString(xfs.ItemAt(i)->FormatIndex)));
    }
    TSheetFileCounters counters;
    for (int i = 0; i < FWorkbook.Sheets().Count(); ++i)
        WriteSheetPart(i, counters);
}

// The sheet part must be complete before its side parts begin, because both go through the same
// writer and each new part is opened on it. The workbook's relationship to the sheet uses the id
// that FIds holds for this index.
void TXlsxRecordWriter::WriteSheetPart(int index, TSheetFileCounters &counters) {
    TSheet &sheet = FWorkbook.Sheets().Item(index);
    const int kind = sheet.SheetKind();
    TOpenXmlWriter &w = FWriter;
    const TSheetRelationship part = w.NewSheetPart(kind, sheet.HasIntlRecord());
    w.CreateXmlPart(part.PartName, part.ContentType);
    w.AddRelationship(u"/xl/workbook.xml", part.RelationshipType, FIds->Sheet(index));
    // A macro sheet's root lies in another namespace and carries the prefix xm, so the main
    // namespace is declared as the default one for the children, which are written without a
    // prefix. The r prefix is declared by hand as well, for the relationship ids.
    if (kind == skMacro) {
        w.WriteStartRootNs(u"macrosheet", u"xm", OfficeUri(u"excel/2006/main"));
        w.WriteAttrTextNs(u"xmlns", u"", w.Namespaces().MainNamespace());
        w.WriteAttrPrefixed(u"xmlns", u"r", w.Namespaces().RelationshipsNamespace(), u"");
    } else {
        w.WriteStartRoot(part.RootElement, true);
    }
    // Cleared for every sheet, so that the chart object of an earlier chart sheet is not held
    // while a later sheet is written.
    FChartSheetChart.reset();
    if (kind == skChart) {
        // Decided before the sheet XML, which names the drawing only when there is one.
        const int kept = FFile.ActiveSheet();
        FFile.SetActiveSheet(index + 1);
        try {
            FChartSheetChart = ChartSheetObject(sheet, FFile);
        } catch (...) {
            FFile.SetActiveSheet(kept);
            throw;
        }
        FFile.SetActiveSheet(kept);
    }
    // The final value is not handed to WriteSheetSideParts, which counts again by itself. The two
    // runs agree only as long as both take numbers for the same things in the same order.
    int counter = 0;
    WriteWorksheetElements(sheet, index, kind, counter);
    w.WriteEndRoot();
    WriteSheetSideParts(sheet, index, part.PartName, counters);
}

// The order of the calls is the order of elements that the worksheet schema prescribes, so a new
// element has to go in at its schema place and not at the end. The calls that receive the counter
// may take relationship numbers, which makes their order matter for the side parts too. Worksheets
// and macro sheets get the cell elements; a dialog sheet gets the sheet format but no columns or
// cells, and a chart sheet gets neither.
void TXlsxRecordWriter::WriteWorksheetElements(TSheet &sheet, int index, int kind, int &counter) {
    const bool cells = kind == skWorksheet || kind == skMacro;
    WriteSheetProperties(sheet, kind);
    if (cells)
        WriteDimension(sheet);
    WriteSheetViews(sheet, kind);
    if (cells || kind == skDialog)
        WriteSheetFormat(sheet);
    if (cells) {
        WriteColumns(sheet);
        WriteSheetData(sheet, index);
    }
    WriteSheetProtection(sheet);
    if (cells) {
        WriteProtectedRanges(sheet);
        WriteAutoFilter(sheet, index);
        WriteMergedCells(sheet);
        WriteConditionalFormatsAndValidations(sheet, index, false);
        WriteHyperlinks(sheet, counter);
    }
    WritePrintOptions(sheet);
    WritePageMargins(sheet);
    WritePageSetup(sheet, counter);
    WriteHeaderFooter(sheet);
    if (cells) {
        WritePageBreaks(sheet, true);
        WritePageBreaks(sheet, false);
    }
    if (cells || kind == skChart)
        WriteDrawing(sheet, counter);
    WriteLegacyDrawing(sheet, counter);
    WriteLegacyDrawingHF(sheet, counter);
    WriteBackgroundPicture(sheet, counter);
    WriteOleObjects(sheet, index, counter);
    if (cells) {
        WriteControls(sheet, index, counter);
        WriteTableParts(sheet, counter);
    }
    WriteSheetExtensions(sheet, index, counter);
}

void TXlsxRecordWriter::WriteSheetProperties(TSheet &sheet, int kind) {
    TOpenXmlWriter &w = FWriter;
    const TXlsxSheetKept &kept = sheet.XlsxKept;
    // A sheet made here has no flags record: its flags are the defaults of the file.
    const bool hasFlags = sheet.SingleRecord(ssWsBool) != nullptr;
    const int wsBool = sheet.GetWsBoolFlags();
    w.OpenElementEx(u"sheetPr", true);
    // A sync record in the sheet wins over the reference text kept from an XLSX file; the text is
    // used only when there is no such record.
    if (const auto *sync = dynamic_cast<const TSyncRecord *>(sheet.SingleRecord(ssSync)))
        w.WriteAttrText(u"syncRef", CellRef(sync->Row, sync->Col));
    else
        w.WriteAttrText(u"syncRef", kept.SyncRef);
    w.WriteAttrBoolIfNotDefault(u"syncHorizontal", (wsBool & 0x1000) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"syncVertical", (wsBool & 0x2000) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"transitionEntry", (wsBool & 0x8000) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"transitionEvaluation", (wsBool & 0x4000) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"published", kept.Published, true);
    w.WriteAttrBoolIfNotDefault(u"enableFormatConditionsCalculation", kept.FormatConditionsCalculation, true);
    if (kind != skDialog)
        w.WriteAttrText(u"codeName", sheet.GetCodeName());
    w.WriteAttrBoolIfNotDefault(u"filterMode", kept.FilterMode, false);
    const TExcelColor tab = sheet.GetTabColor();
    if (!tab.IsAutomatic()) {
        w.OpenElement(u"tabColor");
        WriteXlsxColor(&FFile, w, tab, FIndexedColorsAsRgb);
        w.CloseElement();
    }
    // A chart sheet has no outline and no fit to pages of its own.
    if (kind == skChart) {
        // Closes sheetPr itself, since the return skips the closing call at the end of the method.
        w.CloseElement();
        return;
    }
    w.OpenElementEx(u"outlinePr", true);
    w.WriteAttrBoolIfNotDefault(u"applyStyles", (wsBool & WsBoolApplyStyles) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"summaryBelow", (wsBool & WsBoolSummaryBelow) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"summaryRight", (wsBool & WsBoolSummaryRight) != 0, true);
    // Without a flags record the outline bit of wsBool says nothing about the sheet, so the window
    // record's own bit is used. With neither record the attribute is left out and readers assume
    // true.
    if (hasFlags)
        w.WriteAttrBoolIfNotDefault(u"showOutlineSymbols", (wsBool & 0x0400) != 0, true);
    else if (const auto *window = dynamic_cast<const TWindow2Record *>(sheet.SingleRecord(ssWindow2)))
        w.WriteAttrBoolIfNotDefault(u"showOutlineSymbols",
                                    (window->OptionFlags() & TWindow2Record::ShowOutlineBit) != 0, true);
    w.CloseElement();
    w.OpenElementEx(u"pageSetUpPr", true);
    // A missing flags record counts as automatic page breaks being on; testing the bit alone would
    // depend on what GetWsBoolFlags returns for such a sheet.
    w.WriteAttrBoolIfNotDefault(u"autoPageBreaks", !hasFlags || (wsBool & 0x0001) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"fitToPage", (wsBool & WsBoolFitToPage) != 0, false);
    w.CloseElement();
    w.CloseElement();
}

// Finds the smallest rectangle around the rows that hold cells; a row with only a row record does
// not count. With cells in columns 2 to 5 of row 1 and column 0 of row 4, counted from zero, the
// result is top 1, left 0, bottom 4, right 5, written as A2:F5.
void TXlsxRecordWriter::WriteDimension(TSheet &sheet) {
    const TCellList &cells = sheet.Cells();
    // A top of -1 means that no row with cells has been found yet, and left starts beyond the last
    // column index, 16383, so that the first cell found replaces it.
    int top = -1, left = MaxXlsxColumn, bottom = 0, right = 0;
    for (int row = 0; row < cells.RowCount(); ++row) {
        const TCellAndRowRecordList *list = cells.CellRow(row);
        if (!list || list->Count() == 0)
            continue;
        if (top < 0)
            top = row;
        bottom = row;
        // Only the first and last cell of a row are looked at, which relies on the list being
        // sorted by column.
        left = std::min(left, list->ItemAt(0).Column());
        right = std::max(right, list->ItemAt(list->Count() - 1).Column());
    }
    // A sheet without cells is given the range of its first cell. Left must be reset too, because
    // it still holds its starting value of 16384.
    if (top < 0)
        top = left = 0;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"dimension");
    w.WriteAttrText(u"ref", RangeRef(top, left, bottom, right));
    w.CloseElement();
}

// Writes a single view, always for workbook view 0. The window, page-layout and pane records are
// each optional, so attributes that come from a missing record are skipped, apart from the option
// flags, which have a fallback value.
void TXlsxRecordWriter::WriteSheetViews(TSheet &sheet, int kind) {
    TOpenXmlWriter &w = FWriter;
    const auto *window = dynamic_cast<const TWindow2Record *>(sheet.SingleRecord(ssWindow2));
    const auto *plv = dynamic_cast<const TPlvRecord *>(sheet.SingleRecord(ssPlv));
    w.OpenElementEx(u"sheetViews", true);
    w.OpenElementEx(u"sheetView", true);
    const TWorkbookProtection &protection = Globals().Protection();
    w.WriteAttrBoolIfNotDefault(u"windowProtection", protection.WindowProtect && protection.WindowProtect->IsSet(),
                                false);
    // This value replaces the option flags when the sheet has no window record, so the tests below
    // need no null check of their own.
    const int options = window ? window->OptionFlags() : 0x00B6;
    if (kind == skChart) {
        // A chart sheet's view has no cells: selected, zoom and the window only.
        w.WriteAttrBoolIfNotDefault(u"tabSelected", (options & TWindow2Record::SelectedBit) != 0, false);
        w.WriteAttrIntIfNotDefault(u"zoomScale", sheet.GetZoom(), 100);
        w.WriteAttrBoolIfNotDefault(u"zoomToFit", sheet.XlsxKept.ZoomToFit, false);
        w.WriteAttrText(u"workbookViewId", u"0");
        for (const std::u16string &xml : sheet.XlsxKept.WindowStorage)
            w.WriteRawXml(xml);
        w.CloseElement();
        w.CloseElement();
        return;
    }
    w.WriteAttrBoolIfNotDefault(u"showFormulas", (options & TWindow2Record::ShowFormulasBit) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"showGridLines", (options & TWindow2Record::ShowGridLinesBit) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"showRowColHeaders", (options & TWindow2Record::ShowHeadersBit) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"showZeros", (options & TWindow2Record::ShowZerosBit) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"rightToLeft", (options & TWindow2Record::RightToLeftBit) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"tabSelected", (options & TWindow2Record::SelectedBit) != 0, false);
    if (plv)
        w.WriteAttrBoolIfNotDefault(u"showRuler", plv->RulerVisible(), true);
    w.WriteAttrBoolIfNotDefault(u"showOutlineSymbols", (options & TWindow2Record::ShowOutlineBit) != 0, true);
    w.WriteAttrBoolIfNotDefault(u"defaultGridColor", (options & TWindow2Record::DefaultHeaderColorBit) != 0, true);
    if (plv)
        w.WriteAttrBoolIfNotDefault(u"showWhiteSpace", plv->WhitespaceVisible(), true);
    // The page break preview is tested first, so it wins when the page-layout flag is set as well.
    // With neither, no view is written and readers take the normal one.
    if (options & TWindow2Record::PageBreakPreviewBit)
        w.WriteAttrText(u"view", u"pageBreakPreview");
    else if (plv && plv->PageLayoutView())
        w.WriteAttrText(u"view", u"pageLayout");
    // A damaged .xls can place the view past the sheet, where no cell reference reaches.
    if (window && kind != skChart && (window->TopRow > 0 || window->LeftCol > 0) && window->TopRow <= MaxRowIndex &&
        window->LeftCol <= MaxColIndex)
        w.WriteAttrText(u"topLeftCell", CellRef(window->TopRow, window->LeftCol));
    if (window)
        w.WriteAttrIntIfNotDefault(
            u"colorId", ExcelColorToBiffIndex(window->StoredHeaderColor(), &FFile, ackDefaultForeground), 64);
    w.WriteAttrIntIfNotDefault(u"zoomScale", sheet.GetZoom(), 100);
    if (window) {
        w.WriteAttrIntIfNotDefault(u"zoomScaleNormal", window->NormalZoom(), 0);
        if (plv)
            w.WriteAttrIntIfNotDefault(u"zoomScalePageLayoutView", plv->Zoom(), 0);
        w.WriteAttrIntIfNotDefault(u"zoomScaleSheetLayoutView", window->PageBreakZoom(), 0);
    }
    w.WriteAttrText(u"workbookViewId", u"0");
    if (const auto *pane = dynamic_cast<const TPaneRecord *>(sheet.SingleRecord(ssPane))) {
        w.OpenElement(u"pane");
        w.WriteAttrIntIfNotDefault(u"xSplit", pane->HorizontalSplit, 0);
        w.WriteAttrIntIfNotDefault(u"ySplit", pane->VerticalSplit, 0);
        // The pane itself is still written when its first visible cell lies outside the sheet;
        // only the reference is dropped.
        if (pane->TopRow <= MaxRowIndex && pane->LeftCol <= MaxColIndex)
            w.WriteAttrText(u"topLeftCell", CellRef(pane->TopRow, pane->LeftCol));
        // Pane 3, the top left one, is the schema's default and goes unsaid, and a number out of
        // range is left out in the same way.
        if (pane->ActivePane >= 0 && pane->ActivePane <= 2)
            w.WriteAttrText(u"activePane", PaneName(pane->ActivePane));
        if (window && window->Frozen())
            w.WriteAttrText(u"state", u"frozen");
        else if (window && window->FrozenNoSplit())
            w.WriteAttrText(u"state", u"frozenSplit");
        w.CloseElement();
    }
    const TMiscRecordList &selections = sheet.Slot(ssSelection);
    // Going through the panes by number writes the selections in pane order, however the records
    // are stored. The break at the end of the inner loop limits each pane to its first usable
    // record, since the ranges for the pane are fetched together by GetSelection.
    for (int pane = 0; pane < 4; ++pane) {
        for (int i = 0; i < selections.Count(); ++i) {
            const auto *record = dynamic_cast<const TxBaseRecord *>(selections[i]);
            // The pane number is byte 0, followed by 16-bit values for the active row at 1, the
            // active column at 3 and the active range at 5. The length test comes first, so a
            // short record is passed over before any of these are read.
            if (!record || record->DataLength() < 9 || record->Data[0] != pane)
                continue;
            const std::vector<TXlsCellRange> ranges = sheet.GetSelection(pane);
            w.OpenElement(u"selection");
            if (pane != 3)
                w.WriteAttrText(u"pane", PaneName(pane));
            // An old file's selection may point past the sheet: readers refuse such a cell, and
            // the attribute may be left out.
            const int activeRow = record->UInt16At(1), activeCol = record->UInt16At(3);
            if (activeRow <= MaxRowIndex && activeCol <= MaxColIndex)
                w.WriteAttrText(u"activeCell", CellRef(activeRow, activeCol));
            w.WriteAttrIntIfNotDefault(u"activeCellId", record->UInt16At(5), 0);
            // The ranges are joined with single spaces, the list form of sqref; the separator is
            // added only before the second and later ranges.
            std::u16string sqref;
            for (const TXlsCellRange &r : ranges) {
                if (!sqref.empty())
                    sqref += u' ';
                sqref += RangeRef(r.Top, r.Left, r.Bottom, r.Right);
            }
            w.WriteAttrText(u"sqref", sqref);
            w.CloseElement();
            break;
        }
    }
    for (const std::u16string &xml : sheet.XlsxKept.WindowStorage)
        w.WriteRawXml(xml);
    w.CloseElement();
    w.CloseElement();
}

// Widths are held in 1/256 of a character and heights in twentieths of a point. A default width of
// 2560 is thus written as 10, and a default height of 255 as 12.75.
void TXlsxRecordWriter::WriteSheetFormat(TSheet &sheet) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"sheetFormatPr", true);
    const int width = std::clamp(sheet.Columns.DefaultWidth(), 0, 65535);
    // The width a sheet of the standard base has goes unsaid, as spreadsheet programs leave it:
    // LibreOffice reads a stated width as that many characters without the padding, wider.
    double digit = 7;
    try {
        digit = CharWidth(File(), true);
    } catch (const Exception &) {
        // No font to measure: the standard font's digit, as the reader takes it.
    }
    if (width != static_cast<int>(DefaultColWidthOfBase(8, digit) * 256))
        w.WriteAttrDouble(u"defaultColWidth", width / 256.0);
    int height = sheet.DefaultRowHeightValue();
    // Zero or a negative height means that none is stored, and 255, or 12.75 points, takes its
    // place. WriteSheetData uses the same fallback, and the two must agree, because a row's height
    // is left out when it equals this default. The clamp below ends at 8190, which is 409.5
    // points.
    if (height <= 0)
        height = 255;
    w.WriteAttrDouble(u"defaultRowHeight", std::clamp(height, 0, 8190) / 20.0);
    const int flags = sheet.DefaultRowHeightFlags();
    w.WriteAttrBoolIfNotDefault(u"customHeight", (flags & 1) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"zeroHeight", (flags & 2) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"thickTop", (flags & 4) != 0, false);
    w.WriteAttrBoolIfNotDefault(u"thickBottom", (flags & 8) != 0, false);
    // The deepest outline level over all rows and columns is collected here, because this element
    // comes before the cols and row elements that carry the single levels.
    int rowLevels = 0, colLevels = 0;
    const TCellList &cells = sheet.Cells();
    for (int row = 0; row < cells.RowCount(); ++row)
        if (const TCellAndRowRecordList *list = cells.CellRow(row); list && list->RowRecord)
            rowLevels = std::max(rowLevels, list->RowRecord->OutlineLevel());
    for (int i = 0; i < sheet.Columns.ItemCount(); ++i)
        colLevels = std::max(colLevels, sheet.Columns.ItemAt(i)->OutlineLevel());
    w.WriteAttrIntIfNotDefault(u"outlineLevelRow", rowLevels, 0);
    w.WriteAttrIntIfNotDefault(u"outlineLevelCol", colLevels, 0);
    w.CloseElement();
}

// Each stored column range becomes one col element, its bounds moved from zero-based to one-based:
// First 2 and Last 4 give min 3 and max 5.
void TXlsxRecordWriter::WriteColumns(TSheet &sheet) {
    TOpenXmlWriter &w = FWriter;
    const int defaultWidth = sheet.Columns.DefaultWidth();
    w.OpenElementEx(u"cols", true);
    for (int i = 0; i < sheet.Columns.ItemCount(); ++i) {
        const TColInfo &info = *sheet.Columns.ItemAt(i);
        const int min = info.First + 1;
        // A range running past the last column is cut at 16384. One that begins past it, such as
        // First 16384 with min 16385, ends up with max below min and is skipped.
        const int max = std::min(info.Last + 1, MaxXlsxColumn);
        if (max < min)
            continue;
        w.OpenElement(u"col");
        w.WriteAttrInt(u"min", min);
        w.WriteAttrInt(u"max", max);
        // A column marked as having the default width may hold another number in Width, so the
        // sheet's default is used for it. The result is capped at 255 characters.
        const int stored = info.IsDefaultWidth() ? defaultWidth : info.Width;
        w.WriteAttrDouble(u"width", std::min(stored / 256.0, 255.0));
        w.WriteAttrIntIfNotDefault(u"style", info.XF, 0);
        w.WriteAttrBoolIfNotDefault(u"hidden", (info.Options & 0x0001) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"bestFit", (info.Options & 0x0004) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"customWidth", (info.Options & 0x0002) != 0, false);
        w.WriteAttrBoolIfNotDefault(u"phonetic", (info.Options & 0x0008) != 0, false);
        w.WriteAttrIntIfNotDefault(u"outlineLevel", info.OutlineLevel(), 0);
        w.WriteAttrBoolIfNotDefault(u"collapsed", (info.Options & 0x1000) != 0, false);
        w.CloseElement();
    }
    w.CloseElement();
}

// Writes the rows from top to bottom and the cells of each in list order. One context serves all
// cells: the date system, workbook and sheet number are set once, and only IsDateFormat is set
// again before each cell is written.
void TXlsxRecordWriter::WriteSheetData(TSheet &sheet, int index) {
    TOpenXmlWriter &w = FWriter;
    const TCellList &cells = sheet.Cells();
    TXlsxCellContext context;
    context.Dates1904 = Globals().Date1904;
    context.Workbook = &FFile;
    context.Sheet = index + 1;
    context.SheetMetadata = !Globals().XlsxKept.SheetMetadataText.empty();
    int defaultHeight = sheet.DefaultRowHeightValue();
    if (defaultHeight <= 0)
        defaultHeight = 255;
    w.OpenElementEx(u"sheetData", false);
    for (int row = 0; row < cells.RowCount(); ++row) {
        const TCellAndRowRecordList *list = cells.CellRow(row);
        // A row is written if it has a record or cells, so an empty row keeps its height, format
        // or hidden state. For the same reason a row may have cells but no record, and the record
        // is tested for null at both places where it is used.
        if (!list || (!list->RowRecord && list->Count() == 0))
            continue;
        w.OpenElement(u"row");
        w.WriteAttrInt(u"r", row + 1);
        if (const TRowRecord *record = list->RowRecord.get()) {
            if (record->HasCustomFormat()) {
                w.WriteAttrInt(u"s", record->XF());
                w.WriteAttrBool(u"customFormat", true);
            }
            // An automatic height that is not the default (an autofitted row, a row read with its
            // height) is written too: readers take a row without "ht" at the default height.
            if (record->HasCustomHeight() || record->Height() != defaultHeight)
                w.WriteAttrDouble(u"ht", std::min(record->Height(), 8190) / 20.0);
            // The height may have been written just because it differs from the default, so
            // customHeight is written only when the record itself says that the height was set.
            if (record->HasCustomHeight())
                w.WriteAttrBool(u"customHeight", true);
            w.WriteAttrBoolIfNotDefault(u"hidden", record->IsHidden(), false);
            w.WriteAttrIntIfNotDefault(u"outlineLevel", record->OutlineLevel(), 0);
            w.WriteAttrBoolIfNotDefault(u"collapsed", (record->Options() & TRowRecord::Collapsed) != 0, false);
            w.WriteAttrBoolIfNotDefault(u"thickTop", record->HasFlag(TRowRecord::ThickTop), false);
            w.WriteAttrBoolIfNotDefault(u"thickBot", record->HasFlag(TRowRecord::ThickBottom), false);
            w.WriteAttrBoolIfNotDefault(u"ph", record->HasFlag(TRowRecord::Phonetic), false);
        }
        // Names made once, not once per cell.
        static const std::u16string C = u"c", R = u"r", S = u"s";
        for (int i = 0; i < list->Count(); ++i) {
            const TCell &cell = list->ItemAt(i);
            if (cell.IsEmpty())
                continue;
            w.OpenElement(C);
            w.WriteAttrText(R, CellRef(row, cell.Column()));
            const int xf = cell.FormatIndex();
            w.WriteAttrIntIfNotDefault(S, xf, 0);
            // The bounds test keeps a format index outside the table from being used, and it also
            // covers the table being empty for a package that is not strict; in both cases the
            // cell counts as not a date.
            context.IsDateFormat = xf >= 0 && xf < static_cast<int>(FDateFormats.size()) && FDateFormats[xf];
            cell.WriteXlsx(w, context);
            w.CloseElement();
        }
        // The kept XML of the row goes after its cells, since the schema puts a row's extension
        // content last.
        if (list->RowRecord)
            w.WriteFutureStorage(list->RowRecord->UnknownXml.get());
        w.CloseElement();
    }
    w.CloseElement();
}

} // namespace sheet
