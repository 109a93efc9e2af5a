// The series references of a sheet's charts (the chart of a chart sheet, the charts embedded in
// its drawing, binary or read from a package) following the range edits and sheet copies of
// the workbook. The binary charts keep their records as read; a reference is parsed when it has to
// change and written back at once.
#include "sheet/workbook/document/Sheet.h"

#include "sheet/workbook/charts/ChartDef.h"
#include "sheet/workbook/charts/ChartReferences.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/SheetReferenceAdjust.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {

namespace {

// Two walkers carry the work: one hands each raw chart record, from the chart slot and from the
// charts in the drawing, to a callback by reference, and the other does the same for charts held
// as an XlsxSpace. The Adjust methods run both, so the two kinds of chart follow the same edit.
// Binary references pass through UpdateChartReferences, which supplies the workbook's names and
// function cache for parsing. Copying to another workbook is different: it renumbers font and
// number format indexes in the binary records and leaves references alone.
TChartFormulaContext ChartContext(TWorkbookGlobals &globals) {
    TChartFormulaContext context;
    context.Names = &globals.Names;
    context.FunctionCache = globals.FunctionCache.get();
    return context;
}

} // namespace

// The callback gets the stored bytes themselves, so what it writes changes the sheet directly. It
// must not add or remove records, since both loops walk the live lists.
template <class F> void TSheet::ForEachChartRecord(F &&visit) {
    TMiscRecordList &chart = *FSlots[ssChartDef];
    for (int i = 0; i < chart.Count(); ++i)
        if (auto *record = dynamic_cast<TxBaseRecord *>(chart[i]))
            visit(record->Id, record->Data);
    if (!FDrawing)
        return;
    for (TEscherClientDataRecord *object : FDrawing->Cache().Objects) {
        // Cached entries can be null, and an object need not be a chart; both are passed over.
        TMsObj *obj = object ? object->MsObj() : nullptr;
        if (!obj || !obj->Chart)
            continue;
        for (TBiffRecordRead &record : obj->Chart->Records)
            visit(record.Id, record.Body);
    }
}

// Narrows the walk to ChartAIId records, the ones that carry a reference formula.
template <class F> void TSheet::ForEachChartReference(F &&visit) {
    ForEachChartRecord([&](int id, TBytes &data) {
        if (id == ChartAIId)
            visit(data);
    });
}

void TSheet::SetXlsxChart(std::unique_ptr<TEmbeddedChart> chart) { FXlsxChart = std::move(chart); }

void TSheet::ForEachXlsxChartSpace(const std::function<void(TXlsxChartSpace &)> &visit) {
    if (FXlsxChart && FXlsxChart->XlsxSpace)
        visit(*FXlsxChart->XlsxSpace);
    if (!FDrawing)
        return;
    for (TEscherClientDataRecord *object : FDrawing->Cache().Objects)
        if (TMsObj *obj = object ? object->MsObj() : nullptr; obj && obj->HasXlsxChart())
            visit(*obj->Chart->XlsxSpace);
}

// Bounds are held in two places, the cell formula cache and the package charts, and both have to
// be dropped or one would keep using old ones.
void TSheet::DropExternalBounds() {
    Cells().FormulaCache().FreeBounds();
    ForEachXlsxChartSpace([](TXlsxChartSpace &chart) { chart.ClearBoundsToExternalSheets(); });
}

// One context serves the whole walk. It only borrows pointers into Globals, so it must not outlive
// this call.
template <class F> void TSheet::UpdateChartReferences(F &&update) {
    const TChartFormulaContext context = ChartContext(*Globals);
    ForEachChartReference([&](TBytes &data) { TChartAIRecord::UpdateKept(data, context, update); });
}

// Each reference is parsed into a temporary that is discarded at once; the callback writes nothing
// back.
void TSheet::CheckChartReferences() {
    const TChartFormulaContext context = ChartContext(*Globals);
    ForEachChartReference([&](TBytes &data) { TChartAIRecord(data, context); });
}

// Chart records come before series data, the order SetChartSheetRecords relies on to split the
// list again. The bytes are copied, so the caller may change them freely.
std::vector<TRawChartRecord> TSheet::ChartSheetRecords() const {
    std::vector<TRawChartRecord> records;
    for (TSheetSlot slot : {ssChartDef, ssSeriesData}) {
        const TMiscRecordList &list = *FSlots[slot];
        for (int i = 0; i < list.Count(); ++i)
            if (const auto *record = dynamic_cast<const TxBaseRecord *>(list[i]))
                records.push_back({record->Id, record->Data});
    }
    return records;
}

void TSheet::SetChartSheetRecords(std::vector<TRawChartRecord> records) {
    FSlots[ssChartDef]->ClearRecords();
    FSlots[ssSeriesData]->ClearRecords();
    // The CHART block ends with the END that closes its BEGIN; the series data follows.
    int depth = 0;
    // For BEGIN, BEGIN, END, END the depth runs 1, 2, 1, 0, and the flag turns on at the last END.
    // It is never turned off, so later BEGIN and END pairs stay with the series data.
    bool seriesData = false;
    for (TRawChartRecord &r : records) {
        const int id = r.Id;
        // Placed before the depth is updated, so the closing END still lands in the chart slot.
        Place(seriesData ? ssSeriesData : ssChartDef, std::make_unique<TxBaseRecord>(id, std::move(r.Data)));
        if (id == ChartBeginId)
            ++depth;
        else if (id == ChartEndId && --depth == 0)
            seriesData = true;
    }
}

void TSheet::AdjustChartsForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                   int colCount) {
    const TRangeEditTokens tokens(sheetInfo);
    // The chart code takes one-based cells while the sheet's ranges are zero-based, so row 4 here
    // is row 5 there.
    const TXlsCellRange block = range.ToOneBased();
    UpdateChartReferences([&](TChartAIRecord &reference) {
        reference.InsertRowsOrColumns(block, rowCount, colCount, tokens.Info(), &Globals->Names);
    });
    ForEachXlsxChartSpace(
        [&](TXlsxChartSpace &chart) { chart.ArrangeInsertRange(block, rowCount, colCount, tokens.Info()); });
}

void TSheet::AdjustChartsForMove(const TXlsCellRange &range, int newRow, const TSheetInfo *sheetInfo, int newCol) {
    const TRangeEditTokens tokens(sheetInfo);
    const TXlsCellRange block = range.ToOneBased();
    UpdateChartReferences([&](TChartAIRecord &reference) {
        // The target cell is shifted by one as well, to match the one-based block.
        reference.MoveCells(block, newRow + 1, newCol + 1, tokens.Info(), &Globals->Names);
    });
    ForEachXlsxChartSpace(
        [&](TXlsxChartSpace &chart) { chart.ArrangeMoveRange(block, newRow + 1, newCol + 1, tokens.Info()); });
}

void TSheet::AdjustChartsForSheetCopy(const TTokenSheetInfo &info) {
    UpdateChartReferences(
        [&](TChartAIRecord &reference) { reference.AdjustSheetIndexes(info, &Globals->Names); });
    ForEachXlsxChartSpace([&](TXlsxChartSpace &chart) { chart.ArrangeCopySheet(info); });
}

void TSheet::AdjustChartsForWorkbookCopy(const TWorkbookGlobals &source) {
    // Looks the font up in the source workbook and finds or adds an equal one here, returning its
    // index in this workbook.
    const auto font = [&](int index) {
        TZvFont value;
        source.Fonts.GetFont(index, value);
        return Globals->Fonts.AddOrFindFont(value);
    };
    // An index the source does not define stays as it was rather than become an empty format.
    const auto format = [&](int index) {
        const std::u16string text = source.Formats.FormatString(index);
        return text.empty() ? index : Globals->Formats.FormatIndexOf(text);
    };
    // Visits every binary record rather than references alone, because the mapping functions
    // choose by record id which bytes hold an index.
    ForEachChartRecord([&](int id, TBytes &data) {
        MapChartFontIndexes(id, data, font);
        MapChartNumberFormatIndexes(id, data, format);
    });
}

void TSheet::MarkChartDeletedRanges(IDeletedRanges &ranges) {
    UpdateChartReferences([&](TChartAIRecord &reference) { reference.MarkDeletedRanges(ranges, &Globals->Names); });
}

} // namespace sheet
