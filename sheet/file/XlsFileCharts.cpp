// Charts of the active sheet: the chart of a chart sheet and the charts embedded in a drawing. A
// chart object reads a copy of the chart's records and, after each change it makes, puts its
// records back where the workbook keeps them, so that they are saved; an embedded chart's own
// drawing objects are read from its substream and written back into it with the records. New
// charts are made as records and embedded as a drawing object.
#include "sheet/file/XlsFile.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/charts/ChartSubstream.h"
#include "sheet/workbook/charts/NewChart.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/FontListFonts.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {

namespace {

// Loads a chart's records into a TChartSubstream and wraps it in a TXlsChart whose callbacks write
// the records back; charts kept as a chart space go to XlsxChartOf instead. The callbacks hold the
// sheet's GUID, and for embedded charts the object id, and look both up again at each store, so a
// sheet that has moved is still found and one that has gone raises an error. New charts take the
// opposite path: records or a chart space are built and checked first, and the sheet's drawing is
// touched last. Series formulas are evaluated through ChartContext, which flattens the referenced
// cells into a TChartRangeValues.
constexpr int BofId = 0x0809, EofId = 0x000A, ContinueId = 0x003C;
constexpr int ChartSubstreamKind = 0x0020;

// The embedded chart of a drawing object, nil for any other object.
TEmbeddedChart *ChartOfObject(TEscherContainerRecord *container) {
    // Each link of the chain may be absent, so a group, a shape without client data and an object
    // without a chart all end in nil. The pointer is borrowed: the TMsObj keeps ownership.
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(container);
    TEscherClientDataRecord *data = shape ? shape->ClientData() : nullptr;
    TMsObj *obj = data ? data->MsObj() : nullptr;
    return obj ? obj->Chart.get() : nullptr;
}

constexpr int MsoDrawingId = 0x00EC, ObjId = 0x005D, TxoId = 0x01B6;

// The records of the drawing inside a chart: its MSODRAWING, OBJ and TXO records, whose
// CONTINUE records carry their own parts (a text's characters and runs).
bool IsChartDrawingRecord(int id) {
    return id == MsoDrawingId || id == ObjId || id == TxoId;
}

// The chart's records; the drawing's records in them are written again from its model, so they
// need not keep their CONTINUE records apart.
std::vector<TRawChartRecord> EmbeddedRecords(const TEmbeddedChart &chart) {
    std::vector<TRawChartRecord> records;
    for (const TBiffRecordRead &r : chart.Records) {
        TBytes body = r.Body;
        for (const TBytes &part : r.Continues)
            body.insert(body.end(), part.begin(), part.end());
        records.push_back({r.Id, std::move(body)});
    }
    return records;
}

// Hands collected records to TDrawing::LoadRecord one at a time. ReadRecord moves the record out,
// so a record can be read once; NextRecordId looks ahead without consuming and gives -1 at the
// end, which stops the loading loop.
class TChartDrawingSource : public IClientDataSource {
public:
    explicit TChartDrawingSource(std::vector<TBiffRecordRead> records) : FRecords(std::move(records)) {}
    int NextRecordId() override { return FAt < FRecords.size() ? FRecords[FAt].Id : -1; }
    TBiffRecordRead ReadRecord() override { return std::move(FRecords.at(FAt++)); }

private:
    std::vector<TBiffRecordRead> FRecords;
    std::size_t FAt = 0;
};

// The drawing inside an embedded chart, read from the drawing records before its CHART record,
// with the fonts its texts name.
struct TChartDrawing {
    TChartDrawing(TWorkbookGlobals &globals, const std::vector<TBiffRecordRead> &records)
        : Fonts(globals.Fonts), Globals(globals) {
        // Collects the drawing's records up to CHART. A CONTINUE joins the collected record only
        // while inDrawing is set, which also guarantees that own has a last element; one that
        // follows some other record is passed over.
        std::vector<TBiffRecordRead> own;
        bool inDrawing = false;
        for (const TBiffRecordRead &r : records) {
            if (r.Id == ChartRecordId)
                break;
            if (r.Id == ContinueId && inDrawing) {
                own.back().Continues.push_back(r.Body);
                continue;
            }
            inDrawing = IsChartDrawingRecord(r.Id);
            if (inDrawing)
                own.push_back(r);
        }
        if (own.empty())
            return;
        // Reading leaves the drawing group as it is; only new objects need its defaults.
        TDrawingGroup *group = globals.SheetDrawingGroup(false);
        // The drawing needs a group to refer to even when the workbook has none yet, so only in
        // that case is one created here.
        Drawing = NewDrawing(group ? *group : *globals.SheetDrawingGroup(true));
        TChartDrawingSource source(std::move(own));
        while (source.NextRecordId() >= 0) {
            // A run has to open with MSODRAWING; LoadRecord is given the source as well, so that
            // it can draw the records that follow from it. Any other record at this point means
            // the sequence is broken, and loading stops with an error.
            if (source.NextRecordId() != MsoDrawingId)
                RaiseXlsAdapterError(4);
            Drawing->LoadRecord(source.ReadRecord(), source);
        }
        Drawing->FinishLoad();
    }
    // The drawing stays in the chart's records: only this view of it goes, so it keeps its
    // place in the drawing group.
    ~TChartDrawing() {
        if (Drawing)
            Drawing->Cache().Dg = nullptr;
    }
    // The drawing holds a pointer to this object's Fonts, and the destructor detaches the drawing,
    // so a copy would leave a pointer into the wrong object. Owners share one instance through a
    // shared_ptr instead.
    TChartDrawing(const TChartDrawing &) = delete;
    TChartDrawing &operator=(const TChartDrawing &) = delete;
    std::unique_ptr<TDrawing> NewDrawing(TDrawingGroup &group) {
        auto drawing = std::make_unique<TDrawing>(&group.GroupCache(), nullptr);
        drawing->SetFonts(&Fonts);
        drawing->Cache().ChartCoords = true;
        return drawing;
    }
    // The chart's records with the drawing's records, as written now, in place of the old ones:
    // where they stood, or before UNITS.
    std::vector<TBiffRecordRead> WithDrawing(const std::vector<TBiffRecordRead> &records) const {
        // For records BOF, MSODRAWING, OBJ, UNITS, CHART the result is BOF, the new drawing,
        // UNITS, CHART. With no old drawing the new records go in at UNITS, or at CHART if UNITS
        // is absent. With an empty or missing drawing the old records are dropped and nothing
        // takes their place.
        constexpr int UnitsId = 0x1001;
        std::vector<TBiffRecordRead> drawing;
        if (Drawing && !Drawing->Empty()) {
            MemOle2 out;
            Drawing->Write(out, nullptr);
            for (TRawChartRecord &r : SplitChartRecords(out.GetBytes())) {
                // SplitChartRecords yields a flat list, while TBiffRecordRead keeps continuations
                // inside their record, so they are folded in here.
                if (r.Id == ContinueId && !drawing.empty()) {
                    drawing.back().Continues.push_back(std::move(r.Data));
                    continue;
                }
                TBiffRecordRead read;
                read.Id = r.Id;
                read.Body = std::move(r.Data);
                drawing.push_back(std::move(read));
            }
        }
        std::vector<TBiffRecordRead> result;
        bool placed = false, inChart = false, inDrawing = false;
        for (const TBiffRecordRead &r : records) {
            // Once CHART has been seen the flag stays set, and all that follows is copied
            // unchanged, including records with a drawing id inside the chart block.
            inChart = inChart || r.Id == ChartRecordId;
            // The first match decides the place; the placed flag keeps later drawing records,
            // UNITS or CHART from inserting the drawing a second time.
            if (!inChart && (IsChartDrawingRecord(r.Id) || r.Id == UnitsId || r.Id == ChartRecordId) && !placed) {
                result.insert(result.end(), drawing.begin(), drawing.end());
                placed = true;
            }
            // An old drawing record goes together with the CONTINUE records right behind it. A
            // CONTINUE behind a kept record belongs to that record and stays.
            if (!inChart && (IsChartDrawingRecord(r.Id) || (inDrawing && r.Id == ContinueId))) {
                inDrawing = true;
                continue;
            }
            inDrawing = false;
            result.push_back(r);
        }
        return result;
    }

    // Declared before Drawing, so it is destroyed after it: the drawing points at these fonts for
    // as long as it exists.
    TFontListFonts Fonts;
    TWorkbookGlobals &Globals;
    std::unique_ptr<TDrawing> Drawing;
};

// The substream's records as the writer splits them, CONTINUE records with the record before.
std::vector<TBiffRecordRead> WrittenRecords(TChartSubstream &substream) {
    // Writing to memory and splitting again gives the same record form that an embedded chart
    // stores. A CONTINUE with no record before it is kept as a record of its own.
    MemOle2 out;
    substream.WriteRecords(out, nullptr);
    const TBytes bytes = out.GetBytes();
    std::vector<TBiffRecordRead> records;
    for (TRawChartRecord &r : SplitChartRecords(bytes)) {
        if (r.Id == ContinueId && !records.empty()) {
            records.back().Continues.push_back(std::move(r.Data));
            continue;
        }
        TBiffRecordRead read;
        read.Id = r.Id;
        read.Body = std::move(r.Data);
        records.push_back(std::move(read));
    }
    return records;
}

// Flattens a formula result into one list of values, row by row, with Columns giving the width
// needed to find the rows again. For cells B2:C4 that is Columns 2, three HiddenRows, two
// HiddenColumns and six Values with six matching Texts. Arrays and plain values have no cells
// behind them, so their hidden flags and texts stay empty.
TChartRangeValues RangeValues(TXlsFile &book, const TFormulaValue &value) {
    TChartRangeValues area;
    std::vector<TCellValue> &values = area.Values;
    int format = 0;
    if (value.IsArray()) {
        for (const TSingleFormulaValueArray &row : *value.AsArray()) {
            // An empty row still counts as one column, so the width never becomes 0.
            area.Columns = std::max(1, static_cast<int>(row.size()));
            for (const TSingleFormulaValue &v : row)
                values.push_back(SingleFormulaValueToCellValue(v));
        }
        return area;
    }
    const TSingleFormulaValue single = value.ToSingle();
    if (single.IsCellAddress() || single.IsCellRange()) {
        // A single address is both front and back here, which makes it a 1 by 1 range. Corners may
        // come in either order, hence abs, min and max: C5:A2 gives |1 - 3| + 1 = 3 columns and
        // rows 2 to 5.
        const std::vector<TAddress> &a = single.Addresses;
        const TAddress &first = a.front(), &last = a.back();
        area.Columns = std::abs(last.Col - first.Col) + 1;
        for (int row = std::min(first.Row, last.Row); row <= std::max(first.Row, last.Row); ++row)
            area.HiddenRows.push_back(book.RowHiddenOnSheet(first.Sheet, row));
        for (int col = std::min(first.Col, last.Col); col <= std::max(first.Col, last.Col); ++col)
            area.HiddenColumns.push_back(book.ColHiddenOnSheet(first.Sheet, col));
        for (int row = std::min(first.Row, last.Row); row <= std::max(first.Row, last.Row); ++row)
            for (int col = std::min(first.Col, last.Col); col <= std::max(first.Col, last.Col); ++col) {
                values.push_back(book.ReadCellOnSheet(first.Sheet, row, col, format));
                TUIColor color;
                area.Texts.push_back(book.ReadCellAsDisplayText(first.Sheet, row, col, color, -1).Text);
            }
        return area;
    }
    if (single.IsRange3D()) {
        // Sheets are stacked below each other: A1:B3 over two sheets gives Columns 2, six
        // HiddenRows and twelve Values. Row flags are added per sheet, but the columns are shared
        // by the whole stack, so their flags are taken from the first sheet alone.
        const TXls3DRange range = single.AsRange3D();
        area.Columns = range.Right - range.Left + 1;
        for (int sheet = range.Sheet1; sheet <= range.Sheet2; ++sheet) {
            for (int row = range.Top; row <= range.Bottom; ++row)
                area.HiddenRows.push_back(book.RowHiddenOnSheet(sheet, row));
            if (sheet == range.Sheet1)
                for (int col = range.Left; col <= range.Right; ++col)
                    area.HiddenColumns.push_back(book.ColHiddenOnSheet(sheet, col));
        }
        // The order sheet, row, column has to match the order in which HiddenRows was filled
        // above, or the flags would fall on the wrong rows.
        for (int sheet = range.Sheet1; sheet <= range.Sheet2; ++sheet)
            for (int row = range.Top; row <= range.Bottom; ++row)
                for (int col = range.Left; col <= range.Right; ++col) {
                    values.push_back(book.ReadCellOnSheet(sheet, row, col, format));
                    TUIColor color;
                    area.Texts.push_back(book.ReadCellAsDisplayText(sheet, row, col, color, -1).Text);
                }
        return area;
    }
    values.push_back(SingleFormulaValueToCellValue(single));
    return area;
}

// The series a range holds: down its columns unless it is wider than tall. A first row (or
// column) of texts names the series; a first column (or row) of texts gives the categories, and
// for scatter charts the first column (or row) always holds the x values.
std::vector<IChartSeries> SeriesOfRange(TXlsFile &book, const TXls3DRange &data, int chartType) {
    std::vector<IChartSeries> series;
    // A sheet number of 0 or less stands for the active sheet. The corners are then put in order,
    // since the range may have been given from any corner.
    const int sheet = data.Sheet1 > 0 ? data.Sheet1 : book.ActiveSheet();
    const int top = std::min(data.Top, data.Bottom), bottom = std::max(data.Top, data.Bottom);
    const int left = std::min(data.Left, data.Right), right = std::max(data.Left, data.Right);
    // Compares the spans: A1:C5 has 4 >= 2 and goes by columns, A1:E3 has 2 >= 4 false and goes by
    // rows. A square range goes by columns.
    const bool byColumns = bottom - top >= right - left;
    // Along: the places of one series' points; across: one place per series.
    const int alongFirst = byColumns ? top : left, alongLast = byColumns ? bottom : right;
    const int acrossFirst = byColumns ? left : top, acrossLast = byColumns ? right : bottom;
    // Maps along and across back to row and column, so that the tests below are written once for
    // both directions.
    auto cell = [&](int along, int across) {
        int format = 0;
        return byColumns ? book.ReadCellOnSheet(sheet, along, across, format)
                         : book.ReadCellOnSheet(sheet, across, along, format);
    };
    // Empty cells are tolerated but do not count as texts: the block needs at least one string and
    // nothing but strings and empties. A block with no cells, or with only empty ones, gives
    // false.
    auto allTexts = [&](int fromAlong, int toAlong, int fromAcross, int toAcross) {
        bool any = false;
        for (int a = fromAlong; a <= toAlong; ++a)
            for (int c = fromAcross; c <= toAcross; ++c) {
                const TCellValue v = cell(a, c);
                if (!v.IsEmpty() && !v.IsString())
                    return false;
                any = any || v.IsString();
            }
        return any;
    };
    // The corner cell is left out of the test, as it may be blank or head the categories. There
    // must be a place left for points after the names, and a range only one series wide has no
    // cells to test, so it gets no names.
    const bool names = alongLast > alongFirst && allTexts(alongFirst, alongFirst, acrossFirst + 1, acrossLast);
    const int pointsFirst = names ? alongFirst + 1 : alongFirst;
    // Taking categories uses up one series place, so at least two are needed. Besides the scatter
    // and text cases, an empty corner next to names marks the first place as categories, which
    // covers numeric ones such as years under a blank heading.
    const bool categories = acrossLast > acrossFirst &&
                            (chartType == ctScatter || allTexts(pointsFirst, alongLast, acrossFirst, acrossFirst) ||
                             (names && cell(alongFirst, acrossFirst).IsEmpty()));
    const std::u16string prefix = u"=" + QuoteSheetName(book.SheetNameAt(sheet)) + u"!";
    auto place = [&](int along, int across) {
        const int row = byColumns ? along : across, col = byColumns ? across : along;
        return u"$" + ColumnLetters(col) + u"$" + IntToString(row);
    };
    // With names and categories found in A1:C5, the loop makes two series: titles $B$1 and $C$1,
    // values $B$2:$B$5 and $C$2:$C$5, and $A$2:$A$5 as categories of both, each behind the sheet
    // prefix.
    auto run = [&](int across) { return prefix + place(pointsFirst, across) + u":" + place(alongLast, across); };
    for (int across = categories ? acrossFirst + 1 : acrossFirst; across <= acrossLast; ++across) {
        IChartSeries s = NewChartSeries();
        if (names)
            s->SetTitleFormula(prefix + place(alongFirst, across));
        s->SetValuesFormula(run(across));
        if (categories)
            s->SetCategoriesFormula(run(acrossFirst));
        // The size is read before the push, so index and plot order count 0, 1, 2 in the order of
        // the range.
        s->SetSeriesIndex(static_cast<int>(series.size()));
        s->SetPlotOrder(static_cast<int>(series.size()));
        series.push_back(std::move(s));
    }
    return series;
}

// A chart whose series data the file gave damaged is written back as it came, as before.
void CompleteKeepingDamage(std::vector<TBiffRecordRead> &records) {
    // Only the adapter's own exception is held back here; any other still reaches the caller.
    try {
        CompleteSeriesData(records);
    } catch (const EZoduVerXlsAdapterException &) {
    }
}

// The chart as a new object on top of the drawing: its 0-based index; core error 0 when the
// drawing did not grow by one object.
int EmbedChart(TDrawing &drawing, TChartSubstream &substream, const TClientAnchor &anchor) {
    // The count is taken before adding, as the check below compares against it. The substream is
    // written out to records, so the embedded chart keeps no tie to it and the caller may let it
    // go.
    const int before = drawing.ObjectCount();
    auto embedded = std::make_unique<TEmbeddedChart>();
    embedded->Records = WrittenRecords(substream);
    const int object = drawing.AddChart(std::move(embedded), anchor.ToZeroBased(), u"", {});
    if (drawing.ObjectCount() != before + 1)
        RaiseCoreError(0);
    return object;
}

} // namespace

// Turns the workbook's 0-based position into the 1-based sheet index used throughout. Callers
// treat a result below 1 as a sheet that no longer exists.
int TXlsFile::SheetIndexOfGuid(const TGuid &guid) const {
    return FWorkbook->Sheets().IndexOfGuid(guid) + 1;
}

// Bundles what series formulas need to be parsed and evaluated. The context points into this
// workbook, and its Evaluate callback captures this, so it must not outlive the file object. The
// sheet is captured by GUID and resolved at each evaluation, because its index changes when sheets
// are moved, added or deleted.
TChartFormulaContext TXlsFile::ChartContext(const TGuid &sheet) {
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TChartFormulaContext context;
    context.Names = &globals.Names;
    context.FunctionCache = globals.FunctionCache.get();
    context.Workbook = this;
    context.Evaluate = [this, sheet](const TParsedTokenList &tokens) {
        const int index = SheetIndexOfGuid(sheet);
        // Series formulas name cells: evaluated as references, not as their values.
        TWorkbookInfo info(this, index > 0 ? index : 1, 0, 0, 1, 1, 0, 0, false);
        TCalcState state;
        TFormulaValue value;
        try {
            const_cast<TParsedTokenList &>(tokens).EvalFormulaRef(&info, &state, value, 0);
        } catch (const std::exception &) {
            // A formula that cannot be evaluated becomes a single #N/A value, so one bad series
            // does not stop the whole chart from loading.
            value = TFormulaValue::FromError(ErrNA);
        }
        return RangeValues(*this, value);
    };
    return context;
}

// Returns the chart sheet's own chart when the path is empty and the active sheet is a chart
// sheet; objectIndex is not looked at then. Otherwise objectIndex is the 1-based number of a
// drawing object, or the path selects it. The result is nil when that object holds no chart, so
// callers have to test it.
std::shared_ptr<TXlsBaseChart> TXlsFile::GetChart(int objectIndex, std::u16string_view objectPath) {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    const TGuid guid = sheet.Guid;
    auto sheetIndex = [this, guid] { return SheetIndexOfGuid(guid); };
    auto substream = std::make_unique<TChartSubstream>();
    if (objectPath.empty() && sheet.IsChartKind()) {
        // A chart sheet read from a package shows the chart its definition keeps.
        if (const TEmbeddedChart *kept = sheet.XlsxChart())
            if (auto space = std::dynamic_pointer_cast<TXlsxChartSpaceRecord>(kept->XlsxSpace))
                return XlsxChartOf(std::move(space), guid);
        // The sheet keeps its records without the enclosing BOF and EOF, but the loader gets a
        // complete substream, so both are put round them here and taken off again in store.
        std::vector<TRawChartRecord> records{{BofId, TBytes{0, 6, ChartSubstreamKind, 0}}};
        for (TRawChartRecord &r : sheet.ChartSheetRecords())
            records.push_back(std::move(r));
        records.push_back({EofId, {}});
        TChartRecordVector source(std::move(records));
        substream->Load(source, ChartContext(guid));
        // Runs after each change the chart object makes, possibly long after GetChart returned, so
        // it looks the sheet up again and raises an error if it was deleted meanwhile.
        auto store = [this, guid](TChartSubstream &chart) {
            const int index = SheetIndexOfGuid(guid);
            if (index < 1)
                RaiseXlsAdapterError(29);
            std::vector<TRawChartRecord> records;
            for (TBiffRecordRead &r : WrittenRecords(chart)) {
                // Raw chart records have no separate continuation parts, so these are joined onto
                // the body.
                TBytes body = std::move(r.Body);
                for (const TBytes &part : r.Continues)
                    body.insert(body.end(), part.begin(), part.end());
                records.push_back({r.Id, std::move(body)});
            }
            // The substream's own BOF and EOF belong to the sheet.
            records.erase(records.begin());
            records.pop_back();
            SheetModel(index).SetChartSheetRecords(std::move(records));
            Changed();
        };
        auto chart = std::make_shared<TXlsChart>(std::move(substream), ChartContext(guid), sheetIndex, store);
        // Objects on a chart sheet live in the sheet's own drawing, so a change to them needs no
        // write-back, only the changed mark. Without create the callback may return nil, and
        // looking at the objects does not add a drawing to the sheet.
        chart->SetChartObjects({[this, guid](bool create) -> TDrawing * {
                                    const int index = SheetIndexOfGuid(guid);
                                    if (index < 1)
                                        return nullptr;
                                    return create ? &SheetModel(index).EnsuredDrawing() : SheetModel(index).Drawing();
                                },
                                [this] { Changed(); }, StorablePicture, this});
        return chart;
    }
    EnsureInRangeUnlessPath(objectPath, objectIndex, 1, ObjectCount(), zpObjectIndex);
    TEscherContainerRecord *container = ActiveDrawing().FindObjectByPath(objectIndex - 1, std::u16string(objectPath));
    TEmbeddedChart *embedded = ChartOfObject(container);
    if (!embedded)
        return nullptr;
    // A chart kept as a chart space is served from that record directly; the substream prepared
    // above is not used for it.
    if (embedded->HasXlsxSpace()) {
        auto space = std::dynamic_pointer_cast<TXlsxChartSpaceRecord>(embedded->XlsxSpace);
        return space ? XlsxChartOf(std::move(space), guid) : nullptr;
    }
    // The cast holds because ChartOfObject returns a chart only for a shape that has client data.
    // The object id is remembered rather than a pointer, since the object may be deleted while the
    // chart is still in use.
    auto *shape = static_cast<TEscherSpContainerRecord *>(container);
    const int objId = shape->ClientData()->ObjId();
    TChartRecordVector source(EmbeddedRecords(*embedded));
    substream->Load(source, ChartContext(guid));
    // Both the chart's records and the drawing inside it go back into the object's substream.
    auto drawing = std::make_shared<TChartDrawing>(FWorkbook->Globals(), embedded->Records);
    // Writes back in two cases: with records after a change to the chart, and with an empty list
    // after a change to the inner drawing alone. In the second case the records now stored in the
    // object are reused and just their drawing part is replaced.
    auto put = [this, guid, objId, drawing](std::vector<TBiffRecordRead> records) {
        const int index = SheetIndexOfGuid(guid);
        TDrawing *sheetDrawing = index > 0 ? SheetModel(index).Drawing() : nullptr;
        TEscherClientDataRecord *data = sheetDrawing ? FindByObjId(sheetDrawing->Cache(), objId) : nullptr;
        TMsObj *obj = data ? data->MsObj() : nullptr;
        // The chart's object went since the chart was handed out.
        if (!obj || !obj->Chart)
            RaiseXlsAdapterError(29);
        obj->Chart->Records = drawing->WithDrawing(records.empty() ? obj->Chart->Records : records);
        Changed();
    };
    auto chart = std::make_shared<TXlsChart>(std::move(substream), ChartContext(guid), sheetIndex,
                                             [put](TChartSubstream &records) { put(WrittenRecords(records)); });
    chart->SetChartObjects({[drawing](bool create) -> TDrawing * {
                                // The inner drawing is made when the first object is about to be
                                // added. Until then a chart without one returns nil, and
                                // WithDrawing adds nothing to its records.
                                if (create) {
                                    TDrawingGroup &group = *drawing->Globals.SheetDrawingGroup(true);
                                    if (!drawing->Drawing)
                                        drawing->Drawing = drawing->NewDrawing(group);
                                    drawing->Drawing->EnsureRoot();
                                }
                                return drawing->Drawing.get();
                            },
                            [put] { put({}); }, StorablePicture, this});
    return chart;
}

// A chart sheet counts as one chart itself, plus those embedded in its drawing: with two embedded
// charts the result is 3. Entries in the object list may be nil and are passed over.
int TXlsFile::ActiveSheetChartCount() {
    RequireActiveSheet();
    TSheet &sheet = ActiveModel();
    int count = sheet.IsChartKind() ? 1 : 0;
    if (TDrawing *drawing = sheet.Drawing())
        for (TEscherClientDataRecord *object : drawing->Cache().Objects)
            if (TMsObj *obj = object ? object->MsObj() : nullptr; obj && obj->Chart)
                ++count;
    return count;
}

// Builds a chart substream for a chart kept as a chart space: a new chart of the first group's
// kind is loaded, then the series are converted and inserted one by one. Formulas, names and order
// of the series carry over through their definitions. The result is empty when there is no group
// or its kind cannot be made, and callers have to expect that.
std::vector<TBiffRecordRead> TXlsFile::SubstreamOfXlsxChart(std::shared_ptr<TXlsxChartSpaceRecord> space,
                                                           const TGuid &sheet) {
    const std::shared_ptr<TXlsxChart> xlsx = XlsxChartOf(std::move(space), sheet);
    const std::vector<IChartOptions> groups = xlsx->ChartOptions();
    // The first group's kind carries every series, the way a chart is made here.
    const int kind = groups.empty() || !groups.front() ? ctUnknown : groups.front()->ChartType();
    if (!CanMakeChart(kind))
        return {};
    const TChartFormulaContext context = ChartContext(sheet);
    TChartSubstream substream;
    TChartRecordVector source(NewChartRecords(kind));
    substream.Load(source, context);
    TChartDef &chart = substream.Chart();
    TChartRecordList &block = *chart.ChartRecord()->Children();
    int at = NewChartSeriesPlace(block);
    // The formulas come without the leading equals sign that the record definitions are given
    // elsewhere, so Sheet1!$A$1 becomes =Sheet1!$A$1. An empty formula stays empty, as a lone
    // equals sign would be no formula.
    const auto withEquals = [](const std::u16string &formula) { return formula.empty() ? formula : u"=" + formula; };
    // GetSeries counts from 1 while index and plot order count from 0. The insert position moves
    // on with each series, which keeps them in order; a fixed position would reverse them.
    for (int i = 1; i <= xlsx->SeriesCount(); ++i) {
        IChartSeries series = xlsx->GetSeries(i, true, false, false);
        series->SetTitleFormula(withEquals(series->TitleFormula()));
        series->SetValuesFormula(withEquals(series->ValuesFormula()));
        series->SetCategoriesFormula(withEquals(series->CategoriesFormula()));
        series->SetSeriesIndex(i - 1);
        series->SetPlotOrder(i - 1);
        block.InsertRecord(at++, TChartSeriesRecord::CreateFromDefinition(*series, context, &chart.Cache()));
    }
    return WrittenRecords(substream);
}

// Goes through all sheets and completes the series data of chart sheets and of embedded charts.
// Charts kept as a chart space are left out. Each chart is handled on its own, so a damaged one
// does not keep the others from being completed.
void TXlsFile::CompleteChartsSeriesData() {
    for (int sheet = 1; sheet <= SheetCount(); ++sheet) {
        TSheet &model = SheetModel(sheet);
        if (model.IsChartKind()) {
            std::vector<TBiffRecordRead> records;
            for (TRawChartRecord &r : model.ChartSheetRecords()) {
                records.emplace_back();
                records.back().Id = r.Id;
                records.back().Body = std::move(r.Data);
            }
            CompleteKeepingDamage(records);
            std::vector<TRawChartRecord> completed;
            for (TBiffRecordRead &r : records)
                completed.push_back({r.Id, std::move(r.Body)});
            // A chart sheet without records is left as it is rather than given an empty list.
            if (!completed.empty())
                model.SetChartSheetRecords(std::move(completed));
        }
        if (TDrawing *drawing = model.Drawing())
            for (TEscherClientDataRecord *object : drawing->Cache().Objects)
                if (TMsObj *obj = object ? object->MsObj() : nullptr; obj && obj->Chart && !obj->HasXlsxChart())
                    CompleteKeepingDamage(obj->Chart->Records);
    }
}

// Fills in substream records for embedded charts that have only a chart space, and returns the
// charts it treated so that the caller knows which records were made here. Charts that already
// have records are skipped. The pointers are borrowed from the drawings' objects and hold only
// while those exist. A chart whose kind cannot be made is still listed, with its records empty.
std::vector<TEmbeddedChart *> TXlsFile::MakeXlsxChartSubstreams() {
    std::vector<TEmbeddedChart *> made;
    for (int sheet = 1; sheet <= SheetCount(); ++sheet) {
        TSheet &model = SheetModel(sheet);
        TDrawing *drawing = model.Drawing();
        if (!drawing)
            continue;
        for (TEscherClientDataRecord *object : drawing->Cache().Objects) {
            TMsObj *obj = object ? object->MsObj() : nullptr;
            auto space = obj && obj->HasXlsxChart() && obj->Chart->Records.empty()
                             ? std::dynamic_pointer_cast<TXlsxChartSpaceRecord>(obj->Chart->XlsxSpace)
                             : nullptr;
            if (!space)
                continue;
            made.push_back(obj->Chart.get());
            made.back()->Records = SubstreamOfXlsxChart(std::move(space), model.Guid);
        }
    }
    return made;
}

// Adds a chart made as records and returns its 1-based object index. The anchor, sheet kind and
// chart kind are checked and the substream is built in full before the drawing is touched, so a
// refused call leaves the sheet without a new object. Without a data range the chart starts with
// no series.
int TXlsFile::AddChart(const TClientAnchor &anchor, int chartKind, const TXls3DRange &data) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    if (ActiveModel().SheetKind() != skWorksheet)
        RaiseCoreError(209);
    if (!CanMakeChart(chartKind))
        RaiseCoreError(5, {u"chartKind", IntToString(chartKind), IntToString(ctArea), IntToString(ctScatter)});
    const TGuid guid = ActiveModel().Guid;
    const TChartFormulaContext context = ChartContext(guid);
    TChartSubstream substream;
    TChartRecordVector source(NewChartRecords(chartKind));
    substream.Load(source, context);
    TChartDef &chart = substream.Chart();
    TChartRecordList &block = *chart.ChartRecord()->Children();
    if (data.HasValue) {
        // Each series goes in right behind the one before it, so the records stand in the order of
        // SeriesOfRange and match the indexes it gave them.
        int at = NewChartSeriesPlace(block);
        for (const IChartSeries &series : SeriesOfRange(*this, data, chartKind))
            block.InsertRecord(at++, TChartSeriesRecord::CreateFromDefinition(*series, context, &chart.Cache()));
    }
    const int object = EmbedChart(ActiveModel().EnsuredDrawing(), substream, anchor);
    Changed();
    return object + 1;
}

// Adds a chart kept as a chart space instead of records and returns its chart object ready for
// use. Series are not set here: the plot area starts with one empty definition of the given type.
std::shared_ptr<TXlsBaseChart> TXlsFile::AddChart(const TClientAnchor &anchor, int chartType, int chartStyle,
                                                  int option) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    if (ActiveModel().SheetKind() != skWorksheet)
        RaiseCoreError(209);
    auto space = std::make_shared<TXlsxChartSpaceRecord>();
    space->SheetIndex = ActiveSheet();
    space->Date1904 = FWorkbook->Globals().Date1904;
    // Styles 1 to 48 and 101 to 148 are kept. Others fall back by range: 100 or 200 becomes 102,
    // while 0 or 60 becomes 2.
    const bool known = (chartStyle >= 1 && chartStyle <= 48) || (chartStyle >= 101 && chartStyle <= 148);
    space->Style = known ? chartStyle : chartStyle >= 100 ? 102 : 2;
    space->Option = option;
    space->Chart = TOwned<TXlsxChartChartRecord>(std::make_unique<TXlsxChartChartRecord>());
    space->Chart->PlotArea = TOwned<TXlsxChartPlotArea>(std::make_unique<TXlsxChartPlotArea>());
    // An unknown family is refused before the sheet changes.
    space->Chart->PlotArea->AddChartDefinition(chartType, 0);
    TDrawing &drawing = ActiveModel().EnsuredDrawing();
    // Counted before adding, so that the check below can tell whether exactly one object was
    // added.
    const int before = drawing.ObjectCount();
    drawing.AddChart(std::make_unique<TEmbeddedChart>(std::move(space)), anchor.ToZeroBased(), u"", {});
    if (drawing.ObjectCount() != before + 1)
        RaiseCoreError(0);
    Changed();
    // The new object is the last one, so the object count is also its 1-based index.
    return GetChart(ObjectCount());
}

// Adds a chart from the bytes of a chart substream and returns its 1-based object index. The bytes
// are not stored as given: they are loaded into a substream, and EmbedChart keeps the records
// written from it.
int TXlsFile::AddChartObject(const TClientAnchor &anchor, const TBytes &chartPart) {
    if (anchor.IsNull())
        RaiseCoreError(170, {u"anchor"});
    RequireActiveSheet();
    if (ActiveModel().SheetKind() != skWorksheet)
        RaiseCoreError(209);
    // The substream is read whole first, so that a damaged one is refused before anything changes.
    TChartSubstream substream;
    TChartRecordVector source(SplitChartRecords(chartPart));
    substream.Load(source, ChartContext(ActiveModel().Guid));
    const int object = EmbedChart(ActiveModel().EnsuredDrawing(), substream, anchor);
    Changed();
    return object + 1;
}

} // namespace sheet
