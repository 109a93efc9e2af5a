// The parts of the XLSX writer that follow the sheet XML: the conditional-format writer of the
// sheet and, once the sheet part is closed, its side parts, which repeat the sheet's relationship
// numbering in the same order.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"
#include "sheet/xlsx/writer/ConditionalFormatWriter.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/xlsx/writer/XlsxSheetNotes.h"
#include "sheet/xlsx/writer/XlsxSheetPictures.h"

namespace sheet {

// Builds the conditional-format writer on first use and, once a sheet's XML is finished, writes
// the package parts that the XML refers to by number. The writer is kept for later sheets, and its
// callback looks up the format list through FCurrentSheet at the time of the call, so
// ConditionalFormats sets the sheet before handing the writer out. WriteSheetSideParts gets no
// counter from the sheet XML: it counts again from the hyperlinks and gives each part the next
// number. A condition or order changed here must therefore change in WriteWorksheetElements too,
// or the XML would name the wrong part.
TXlsxConditionalFormatWriter &TXlsxRecordWriter::ConditionalFormats(int sheetIndex) {
    if (!FConditionalFormats)
        FConditionalFormats = std::make_unique<TXlsxConditionalFormatWriter>(
            FWriter, FFile, FIndexedColorsAsRgb, FGuids, [this](int dxfIndex) {
                const TDXFRecordList &dxfs = FWorkbook.Sheets().Item(FCurrentSheet).ConditionalFormatDxfs;
                if (dxfIndex >= 0 && dxfIndex < dxfs.Count())
                    WriteDxf(*dxfs.ItemAt(dxfIndex));
            });
    FCurrentSheet = sheetIndex;
    return *FConditionalFormats;
}

// The writer is asked for only when there is something to write, so a sheet with neither formats
// nor validations does not cause it to be built. It takes the sheet number from one, hence index +
// 1, while ConditionalFormats and SheetDxfIds take the index from zero.
void TXlsxRecordWriter::WriteConditionalFormatsAndValidations(TSheet &sheet, int index, bool x14) {
    if (TXlsxConditionalFormatWriter::HasConditionalFormats(sheet, x14))
        ConditionalFormats(index).WriteConditionalFormats(sheet, index + 1, x14, SheetDxfIds(index));
    if (TXlsxConditionalFormatWriter::HasDataValidations(sheet, x14))
        ConditionalFormats(index).WriteDataValidations(sheet, index + 1, x14);
}

void TXlsxRecordWriter::WriteSheetSideParts(TSheet &sheet, int index, const std::u16string &partName,
                                            TSheetFileCounters &counters) {
    // The same sequence as the sheet XML: hyperlinks first, then each related part in turn.
    int counter = sheet.Hyperlinks.Count();
    // With three hyperlinks, printer settings and a drawing, the links hold numbers 1 to 3, the
    // settings get 4 and the drawing 5. Without printer settings the drawing gets 4, so a skipped
    // part must not use up a number.
    if (const TPrinterDriverSettings printer = sheet.GetPrinterDriverSettings(); sheet.Setup() && printer.HasData()) {
        counter = CheckedAdd(counter, 1);
        const std::vector<std::uint8_t> &bytes = printer.Data();
        WriteFully(
            FWriter.CreatePartStream(u"/xl/printerSettings/printerSettings" + IntToString(index + 1) + u".bin",
                                     u"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"),
            bytes.data(), static_cast<std::int64_t>(bytes.size()));
        FWriter.AddRelationship(partName, FWriter.Namespaces().Uri(TOfficeNamespace::PrinterSettingsRel), counter);
    }
    if ((sheet.SheetKind() == skWorksheet || sheet.SheetKind() == skMacro) && SheetHasDrawing(sheet)) {
        counter = CheckedAdd(counter, 1);
        // Anchors are measured in the sheet's own rows and columns.
        const int kept = FFile.ActiveSheet();
        // The active sheet counts from one and belongs to the whole file, so the earlier one is
        // put back on both ways out: after the drawing is written, and in the catch block before
        // the exception goes on.
        FFile.SetActiveSheet(index + 1);
        try {
            TXlsxDrawingSheet drawing = SheetPictures(sheet, FFile);
            if (Strict())
                drawing.Notes = SheetNoteShapes(sheet, FFile);
            FDrawing->WriteDrawingPart(counter, drawing, partName, index + 1);
        } catch (...) {
            FFile.SetActiveSheet(kept);
            throw;
        }
        FFile.SetActiveSheet(kept);
    }
    // WriteSheetPart stored this chart object before the sheet XML was written. Testing the stored
    // pointer, rather than looking for the chart again, keeps the part in step with the XML; when
    // it is empty, no number is taken.
    if (sheet.SheetKind() == skChart && FChartSheetChart) {
        counter = CheckedAdd(counter, 1);
        TXlsxDrawingSheet drawing;
        drawing.Kind = skChart;
        drawing.ChartSheetObject = FChartSheetChart;
        const int kept = FFile.ActiveSheet();
        FFile.SetActiveSheet(index + 1);
        // These callbacks pass only the file and a column or row, no sheet, so the drawing has to
        // be written while this sheet is still the active one.
        drawing.ColumnWidthPx = [this](int col) { return ColWidthPx(FFile, col); };
        drawing.RowHeightPx = [this](int row) { return RowHeightPx(FFile, row); };
        try {
            FDrawing->WriteDrawingPart(counter, drawing, partName, index + 1);
        } catch (...) {
            FFile.SetActiveSheet(kept);
            throw;
        }
        FFile.SetActiveSheet(kept);
    }
    TXlsxCommentsWriter comments(FWriter, FFile, *FDrawing, FIndexedColorsAsRgb, 100);
    if (TXlsxCommentsWriter::NeedsObjectVml(sheet, Strict()))
        comments.WriteVmlDrawingPart(sheet, index + 1, counter, partName, counters.VmlDrawings);
    if (TXlsxCommentsWriter::NeedsHeaderFooterVml(sheet, Strict()))
        comments.WriteHeaderFooterVmlPart(sheet, counter, partName, counters.VmlDrawings, SheetPictureCount());
    // The picture's relationship went with the sheet part; only its number is taken here.
    if (HasBackgroundPicture(sheet))
        counter = CheckedAdd(counter, 1);
    // OLE objects, controls and tables come in the order in which WriteWorksheetElements writes
    // their elements. The one counter runs through all of them, and WriteSheetTables raises it
    // once for each table.
    WriteOleObjectParts(partName, counter);
    WriteControlParts(index, partName, counter, counters);
    WriteSheetTables(sheet, index, partName, counter, counters);
    WriteKeptSheetSideParts(sheet, partName, counters, counter);
    // A strict package names each comment's box by its shape id instead of a legacy drawing.
    if (SheetHasNotes(sheet) && (Strict() || TXlsxCommentsWriter::NeedsObjectVml(sheet, false))) {
        // The comments take their number after the tables and the kept parts; taking it earlier
        // would shift the numbers that the tableParts element has already given out.
        WriteSheetComments(comments, sheet, index + 1, counter, partName);
    }
    if (sheet.Xlsx.SingleCells.Count() > 0)
        TXlsxPackagePartsWriter(FWriter, FWorkbook, FFile, FClock)
            .WriteSingleCellTablePart(sheet.Xlsx.SingleCells, partName, counters.Package, counter);
}

} // namespace sheet
