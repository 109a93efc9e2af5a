/*
 * Presents the records of an xls chart as series, chart groups, legend, plot area and walls, and
 * puts changes back into those records. Construction runs ReadChart once over the CHART block to
 * fill the fields for fonts, title, labels and empty cells, then CompleteFonts for fonts the
 * records did not give. Series, groups and legend are built from the records on each call, while
 * the plot area and walls are kept after their first reading. Setters that are supported change
 * the records, bring the matching fields in line and end with RecordsChanged, which hands the
 * substream to the store callback; the others throw.
 */
#include "sheet/workbook/charts/XlsChart.h"

#include <climits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/charts/ChartLabels.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Area and line groups: bit 0 stacked, bit 1 as percentages.
int AreaLineGrouping(int flags) {
    // The percentage bit counts only together with stacking: flags 3 give percent stacked, 1
    // stacked, and 2 alone standard.
    if (!(flags & 1))
        return smStandard;
    return flags & 2 ? smPercentStacked : smStacked;
}

// Makes one series name of a reference to several cells: "Sales" and "North" become "Sales North".
// The space goes in by position, so an empty value does not remove it.
std::u16string JoinTexts(const std::vector<TCellValue> &values) {
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += u' ';
        text += CellValueToText(values[i]);
    }
    return text;
}

// A line that stands beside a LINEFORMAT: drawing properties that say no line hide it.
IChartLineOptions LineOfStream(const TChartShapePropsStreamRecord &props) {
    return NewChartLineOptions(NewShapeLineWithStyle(!props.NoLine(), nullptr));
}

// The line a CRTLINE gives: the record right after it.
IChartLineOptions CrtLineLine(const TChartRecordList &block, int index, int kind) {
    const TBaseRecord *next = block.At(index + 1);
    if (const auto *format = dynamic_cast<const TChartLineFormatRecord *>(next))
        return format->LineOptions();
    // Line kinds 0 and 1 go with context kinds 1 and 2, but kind 2 goes with 4, because 3 is the
    // context ReadChart takes for leader lines. Properties of another context belong to something
    // else and give no line.
    if (const auto *props = dynamic_cast<const TChartShapePropsStreamRecord *>(next);
        props && props->ContextKind() == (kind == 2 ? 4 : kind + 1))
        return LineOfStream(*props);
    return nullptr;
}

} // namespace

// This form has neither a substream nor a store callback, so saving a change is left to the
// caller. The series data may be null; cached values are then simply not found.
TXlsChart::TXlsChart(TChartDef &chart, TSeriesData *seriesData, TChartFormulaContext context,
                     const TMiscRecordList *trailing)
    : TXlsBaseChart(nullptr), FChart(chart), FSeriesData(seriesData), FContext(std::move(context)) {
    ReadChart(trailing);
    CompleteFonts();
}

// This form owns the substream, and the chart and series data are taken from it. Members are
// initialized in the order of their declaration, so FSubstream must stay declared before FChart
// and FSeriesData.
TXlsChart::TXlsChart(std::unique_ptr<TChartSubstream> substream, TChartFormulaContext context,
                     std::function<int()> sheetIndex, std::function<void(TChartSubstream &)> store)
    : TXlsBaseChart(std::move(sheetIndex)), FSubstream(std::move(substream)), FStore(std::move(store)),
      FChart(FSubstream->Chart()), FSeriesData(&FSubstream->SeriesData()), FContext(std::move(context)) {
    ReadChart(&FSubstream->Trailing());
    CompleteFonts();
}

// The order matters: the default font is settled before the kind 0 and title fonts copy it, and
// the kind 3 font before the fourth copies that. Fonts read from the records are kept.
void TXlsChart::CompleteFonts() {
    // A chart read from a file: the defaults of a chart that was not made here. The workbook's
    // theme fonts are not reached through the file object, so the default text is 10-point Arial.
    if (ChartFontIsEmpty(FDefaultFont))
        FDefaultFont = ChartFontFrom(TZvFont::InitDefault());
    if (ChartFontIsEmpty(FKind0Font))
        FKind0Font = CopyChartFont(FDefaultFont);
    if (ChartFontIsEmpty(FKind3Font))
        FKind3Font = ChartFontFrom(FContext.Workbook ? FContext.Workbook->FontAt(0) : TZvFont::InitDefault());
    if (ChartFontIsEmpty(FTitleFont))
        FTitleFont = CopyChartFont(FDefaultFont);
    if (ChartFontIsEmpty(FFourthFont))
        FFourthFont = CopyChartFont(FKind3Font);
}

void TXlsChart::RecordsChanged() {
    // The substream is dereferenced only with a callback, since the form made over another owner's
    // chart has none.
    if (FStore)
        FStore(*FSubstream);
}

// One pass in record order, where some records depend on earlier ones: a default text on the
// record just before it, pie leader lines on an axis parent already met. Without a CHART record
// the loop is skipped and the fields keep their initial values.
void TXlsChart::ReadChart(const TMiscRecordList *trailing) {
    TChartChartRecord *root = FChart.ChartRecord();
    const TChartRecordList *block = root ? root->Children() : nullptr;
    const TChartChartFormatRecord *pieFormat = nullptr;
    const TChartPieRecord *pie = nullptr;
    for (int i = 0; block && i < block->Count(); ++i) {
        TBaseRecord *r = block->ItemAt(i);
        if (auto *frt = dynamic_cast<TCrtMlFrtRecord *>(r)) {
            // A negative mode means the record says nothing about empty cells, so an earlier
            // setting is kept.
            if (const int mode = frt->EmptyCellMode(); mode >= 0)
                FEmptyCellSetting = mode;
        } else if (auto *layout = dynamic_cast<TCrtLayout12ARecord *>(r)) {
            // PlotArea uses both fields: once such a record exists, its automatic flag is
            // preferred to the one from SHTPROPS.
            FXYAutomatic = layout->XYAutomatic();
            FHasCrtLayout12A = true;
        } else if (auto *text = dynamic_cast<TChartTextRecord *>(r)) {
            // A text right after a default text record gives a font for its kind and is not a
            // label. It is passed over even when it has no font or a kind not used here; otherwise
            // it would turn up among the data labels.
            if (auto *defaults = dynamic_cast<TChartDefaultTextRecord *>(block->At(i - 1))) {
                if (const auto *fontX = text->Last<TChartFontXRecord>()) {
                    const TZvChartFont font = FontXChartFont(*fontX, FContext);
                    if (defaults->TextKind() == 0)
                        FKind0Font = font;
                    else if (defaults->TextKind() == 2)
                        FDefaultFont = font;
                    else if (defaults->TextKind() == 3)
                        FKind3Font = font;
                }
                continue;
            }
            // Labels are not built once the sheet is gone; the default fonts above do not need it
            // and are still read.
            if (!SheetExists())
                continue;
            IDataLabel label = TextRecordLabel(*text, FContext, true, true);
            // The title is kept apart from the data labels; if there are several, the last one
            // counts.
            if (label->LinkKind() == loChartTitle) {
                FTitle = label;
                continue;
            }
            // Whether leader lines are shown is stored with the pie group, not with the label, so
            // it is copied to labels that stand for a whole series (point -1). pieFormat is set
            // together with pie and so is not null here.
            if (pie && label->LabelPointIndex() == -1) {
                label->SetShowLeaderLines((pie->Flags() & 2) != 0);
                if (label->ShowLeaderLines()) {
                    // The line format is applied first, so that drawing properties of context 3
                    // after it can replace it.
                    if (const auto *line = pieFormat->Last<TChartLineFormatRecord>())
                        label->SetLeaderLines(line->LineOptions());
                    for (auto *props : pieFormat->All<TChartShapePropsStreamRecord>())
                        if (props->ContextKind() == 3)
                            label->SetLeaderLines(LineOfStream(*props));
                }
            }
            FDataLabels.push_back(label);
        } else if (auto *frame = dynamic_cast<TChartFrameRecord *>(r)) {
            FBackground = frame->FrameOptions(FContext.FormatsWorkbook(), true);
        } else if (auto *parent = dynamic_cast<TChartAxisParentRecord *>(r)) {
            // The first pie group found is kept; later axis parents do not replace it.
            if (pie)
                continue;
            if (auto *format = parent->Last<TChartChartFormatRecord>())
                if (auto *type = dynamic_cast<TChartPieRecord *>(format->TypeRecord())) {
                    pieFormat = format;
                    pie = type;
                }
        } else if (auto *props = dynamic_cast<TChartShtPropsRecord *>(r)) {
            FEmptyCellMode = props->EmptyCellMode();
            FShowHiddenData = props->ShowHiddenData();
            FPlotAreaAlwaysAutomatic = props->AlwaysAutomaticPlotArea();
        } else if (auto *growth = dynamic_cast<TChartPlotGrowthRecord *>(r)) {
            FHorizontalGrowth = growth->Horizontal();
            FVerticalGrowth = growth->Vertical();
        }
    }
    // These records are still raw here, so the one with the style is picked by its id and parsed
    // on the spot.
    for (int i = 0; trailing && i < trailing->Count(); ++i)
        if (auto *raw = dynamic_cast<const TxBaseRecord *>(trailing->ItemAt(i)); raw && raw->Id == 0x089E) {
            const TCrtMlFrtRecord frt(raw->Id, raw->Data);
            const int style = frt.ChartStyle(-1);
            // Only a style number that exists is taken.
            if (style >= 0)
                FChartStyle = (style >= 1 && style <= 48) || (style >= 101 && style <= 148) ? style : 2;
        }
}

int TXlsChart::SeriesCount() const {
    return FChart.Cache().SeriesCount();
}

// The 0-based place among the series in the CHART block, found by address. It is also the column
// of the series in the cached data, which is why an index into the series cache must be converted
// through here. A series outside the block gives -1.
int TXlsChart::FileSeriesIndex(const TChartSeriesRecord &series) const {
    const TChartChartRecord *root = FChart.ChartRecord();
    int n = 0;
    for (auto *s : root ? root->All<TChartSeriesRecord>() : std::vector<TChartSeriesRecord *>()) {
        if (s == &series)
            return n;
        ++n;
    }
    return -1;
}

// Gives one value per point, with empty ones for missing cells, so the result has count entries.
// Column -1 finds no cells and yields only empties; without records of this kind the list itself
// is empty.
std::vector<TCellValue> TXlsChart::CachedValues(int kind, int column, int count) const {
    std::vector<TCellValue> values;
    const TChartSIIndexRecord *index = FSeriesData ? FSeriesData->Find(kind) : nullptr;
    if (!index)
        return values;
    for (int row = 0; row < count; ++row)
        values.push_back(index->Cells.Value(row, column));
    return values;
}

IChartSeries TXlsChart::GetSeries(int index, bool withFormulas, bool withOptions, bool withValues) const {
    CheckSeriesIndex(index);
    const TChartSeriesRecord &record = *FChart.Cache().SeriesAt(index - 1);
    IChartSeries series = NewChartSeries();
    // With the sheet gone the references have nothing to point to: title, values and categories
    // each show a reference error, and formulas and options are left out.
    if (!SheetExists()) {
        const TCellValue gone = TCellValue::FromError(ErrRef);
        series->SetTitleValue(gone);
        series->SetValues({gone});
        series->SetCategoryValues({gone});
        return series;
    }
    const int column = FileSeriesIndex(record);
    const TChartRecordList *block = record.Children();
    // The categories are read with the orientation found for the values, so this depends on the
    // values record coming first. Until one sets it, or when the values come from the cache, it
    // stays true.
    bool byRows = true; // left by the values for the categories
    for (int i = 0; block && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *format = dynamic_cast<const TChartDataFormatRecord *>(r)) {
            // Point -1 is the format of the whole series, the one whose index and plot order
            // count; formats of single points add only options.
            if (format->Point() == -1) {
                series->SetSeriesIndex(format->SeriesIndex());
                series->SetPlotOrder(format->SeriesOrder());
            }
            if (withOptions)
                series->PointOptions().Add(format->SeriesOptions(FContext.FormatsWorkbook()));
        } else if (const auto *raw = dynamic_cast<const TxBaseRecord *>(r); raw && raw->Id == ChartSerToCrtId) {
            // A body shorter than 2 bytes cannot hold the index and is passed over.
            if (raw->DataLength() >= 2)
                series->SetChartOptionsIndex(raw->UInt16At(0));
        } else if (const auto *ai = dynamic_cast<const TChartAIRecord *>(r)) {
            // Only formula references need the workbook to evaluate them. When it cannot, values
            // and categories come from the cells cached in the file; other kinds of reference are
            // read directly either way.
            const bool evaluated = ai->ReferenceType() != crtFormula || FContext.Evaluate;
            switch (ai->Kind()) {
            case crkName:
                if (withFormulas)
                    series->SetTitleFormula(ai->ReferenceText(&record, FContext));
                if (withValues) {
                    // A separate flag, so that the direction of the name's cells does not affect
                    // how the categories are read.
                    bool nameByRows = true;
                    const auto values = ReferenceValues(*ai, &record, FContext, &nameByRows, false, FShowHiddenData);
                    if (!values.empty())
                        series->SetTitleValue(TCellValue::FromText(JoinTexts(values)));
                }
                break;
            case crkValues:
                if (withFormulas)
                    series->SetValuesFormula(ai->ReferenceText(&record, FContext));
                if (withValues)
                    series->SetValues(evaluated
                                          ? ReferenceValues(*ai, &record, FContext, &byRows, false, FShowHiddenData)
                                          : CachedValues(sdkValues, column, record.ValueCount()));
                break;
            case crkCategories:
                if (withFormulas)
                    series->SetCategoriesFormula(ai->ReferenceText(&record, FContext));
                if (withValues)
                    series->SetCategoryValues(
                        evaluated ? ReferenceValues(*ai, &record, FContext, &byRows, true, FShowHiddenData)
                                  : CachedValues(sdkCategories, column, record.CategoryCount()));
                break;
            default:
                break;
            }
        } else if (const auto *legend = dynamic_cast<const TChartLegendXnRecord *>(r); legend && withOptions) {
            // Stays null unless the entry has a text of its own; the entry is added in both cases,
            // as it may be there only to say it is deleted.
            IChartTextOptions text;
            if (legend->HasOwnLabel())
                if (const auto *t = legend->Last<TChartTextRecord>())
                    text = TextRecordOptionsWithFont(*t, FContext);
            series->LegendEntries().Add(legend->EntryIndex(),
                                        std::make_unique<TLegendEntryOptions>(legend->Deleted(), text));
        }
    }
    // Error bars are stored as series records of their own, linked to the one they belong to.
    for (const TChartSeriesRecord *linked : record.LinkedSeries)
        AddErrorBars(*series, *linked);
    return series;
}

// Collects line, formula and values until the error bar record, which uses them and ends the
// reading, so they have to come before it. Plus and minus halves sit in separate linked series and
// are merged over two calls: a plus half with formula A, then a minus half with B, end as one
// object holding both.
void TXlsChart::AddErrorBars(TChartSeries &series, const TChartSeriesRecord &linked) const {
    IChartLineOptions line;
    std::u16string formula;
    std::vector<TCellValue> values;
    const TChartRecordList *block = linked.Children();
    for (int i = 0; block && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *format = dynamic_cast<const TChartDataFormatRecord *>(r)) {
            const auto *lineFormat = format->Last<TChartLineFormatRecord>();
            // The line format comes first; drawing properties replace it only if they match the
            // formats beside them and say there is no line.
            if (lineFormat)
                line = lineFormat->LineOptions();
            for (auto *props : format->All<TChartShapePropsStreamRecord>())
                if (lineFormat && props->SeriesContextKind() == 1 &&
                    props->Matches(*lineFormat, format->Last<TChartAreaFormatRecord>(),
                                   format->Last<TChartGelFrameRecord>() != nullptr) &&
                    props->NoLine())
                    line = LineOfStream(*props);
        } else if (const auto *ai = dynamic_cast<const TChartAIRecord *>(r); ai && ai->ReferenceType() == crtFormula) {
            if (std::u16string text = ai->ReferenceText(&linked, FContext); !text.empty()) {
                formula = std::move(text);
                bool barByRows = true;
                values = ReferenceValues(*ai, &linked, FContext, &barByRows, false, false);
            }
        } else if (const auto *bar = dynamic_cast<const TChartSerAuxErrBarRecord *>(r)) {
            const bool x = bar->IsXDirection();
            // What the first half left is copied before the new bars take its place in the series.
            // Source, caps and value come from the record read now.
            TChartErrorBars *existing = x ? series.XErrorBars() : series.YErrorBars();
            const int kind = bar->PlusMinusKind();
            const int barType = existing ? MergeErrorBarType(existing->BarType, kind) : kind;
            std::u16string plusFormula = existing ? existing->PlusFormula : u"";
            std::u16string minusFormula = existing ? existing->MinusFormula : u"";
            std::vector<TCellValue> plusValues = existing ? existing->PlusValues : std::vector<TCellValue>();
            std::vector<TCellValue> minusValues = existing ? existing->MinusValues : std::vector<TCellValue>();
            // Only the side this record describes is overwritten. Any kind other than minus goes
            // to the plus side, including bars in both directions.
            if (kind == ebbMinus) {
                minusFormula = formula;
                minusValues = values;
            } else {
                plusFormula = formula;
                plusValues = values;
            }
            // Both halves share one line, the one of the half read first.
            if (existing && existing->Line)
                line = existing->Line;
            auto bars = std::make_unique<TChartErrorBars>(x ? ebdX : ebdY, barType, bar->Source(), bar->Caps() ? 1 : 0,
                                                          bar->Value(), line, std::move(plusFormula),
                                                          std::move(minusFormula), std::move(plusValues),
                                                          std::move(minusValues));
            if (x)
                series.SetXErrorBars(std::move(bars));
            else
                series.SetYErrorBars(std::move(bars));
            return;
        }
    }
}

void TXlsChart::CheckSeriesIndex(int index) const {
    // Tested apart because without series there is no valid range to report.
    if (SeriesCount() == 0)
        RaiseCoreError(6, {u"SeriesIndex"});
    if (index < 1 || index > SeriesCount())
        RaiseCoreError(5, {u"SeriesIndex", index, 1, SeriesCount()});
}

void TXlsChart::SetSeries(int index, const TChartSeries &definition) {
    CheckSeriesIndex(index);
    // The record is changed in place, so the series keeps its index and its column of cached data.
    FChart.Cache().SeriesAt(index - 1)->SetDefinition(definition, FContext, &FChart.Cache());
    RecordsChanged();
}

int TXlsChart::AddSeries(const TChartSeries &definition) {
    FChart.InsertSeries(TChartSeriesRecord::CreateFromDefinition(definition, FContext, &FChart.Cache()));
    RecordsChanged();
    // The index of the new series, which counts as the last one.
    return SeriesCount();
}

void TXlsChart::DeleteSeries(int index) {
    CheckSeriesIndex(index);
    // The index given follows the series cache, while the deletion works by place in the block.
    // More than one place can come back.
    const std::vector<int> gone = FChart.DeleteSeries(FileSeriesIndex(*FChart.Cache().SeriesAt(index - 1)));
    // A series outside the chart's own block has no column of cached data.
    for (auto it = gone.rbegin(); FSeriesData && it != gone.rend(); ++it)
        FSeriesData->DeleteSeriesColumn(*it + 1);
    RecordsChanged();
}

std::vector<IChartOptions> TXlsChart::ChartOptions() const {
    std::vector<IChartOptions> groups;
    for (auto *parent : FChart.AxisParents())
        for (auto *format : parent->All<TChartChartFormatRecord>())
            groups.push_back(GroupOptions(*parent, *format));
    // Callers get at least one group, if only an unknown one.
    if (groups.empty())
        groups.push_back(std::make_shared<TUnknownChartOptions>());
    SortChartGroups(groups);
    return groups;
}

// First gathers the parts of the group from its block, then lets the type record decide which of
// them are used and how the flags are read.
IChartOptions TXlsChart::GroupOptions(const TChartAxisParentRecord &parent,
                                      const TChartChartFormatRecord &format) const {
    TChartFormatBaseRecord *type = format.TypeRecord();
    if (!type)
        return std::make_shared<TUnknownChartOptions>();
    const IFormatsWorkbook *workbook = FContext.FormatsWorkbook();
    const TChartDataFormatRecord *dataFormat = nullptr;
    const TChartAttachedLabelRecord *attached = nullptr;
    IChartLineOptions lines[3]; // drop lines, high-low lines, series lines
    IDataLabel dataLabel;
    std::unique_ptr<TChartOneDropBar> bars[2]; // up, down
    int barCount = 0;
    const TChartRecordList &block = *format.Children();
    for (int i = 0; i < block.Count(); ++i) {
        const TBaseRecord *r = block.ItemAt(i);
        if (const auto *d = dynamic_cast<const TChartDataFormatRecord *>(r)) {
            dataFormat = d;
        } else if (const auto *label = dynamic_cast<const TChartAttachedLabelRecord *>(r)) {
            attached = label;
        } else if (const auto *crt = dynamic_cast<const TChartCrtLineRecord *>(r)) {
            // The kind is the index into lines, so values outside 0 to 2 must not get through.
            if (crt->Kind() >= 0 && crt->Kind() <= 2)
                lines[crt->Kind()] = CrtLineLine(block, i, crt->Kind());
        } else if (const auto *defaults = dynamic_cast<const TChartDefaultTextRecord *>(r)) {
            // The group's label is the text right after a default text record. Kind 2 is left out,
            // being the one ReadChart takes as the chart's default font.
            if (const auto *text = dynamic_cast<const TChartTextRecord *>(block.At(i + 1));
                text && defaults->TextKind() != 2 && SheetExists())
                dataLabel = TextRecordLabel(*text, FContext, true, false);
        } else if (const auto *drop = dynamic_cast<const TChartDropBarRecord *>(r); drop && barCount < 2) {
            // Nothing in the record is consulted to tell the bars apart: the first is taken as the
            // up bar, the second as the down bar, and further ones are ignored.
            bars[barCount++] = std::make_unique<TChartOneDropBar>(
                TChartFrameRecord::BlockFrameOptions(*drop, workbook, true), drop->Gap());
        }
    }
    // The group's own attached label record is preferred to the one in its data format. With
    // neither, the text found above is dropped, as nothing says that labels are shown.
    if (!attached && dataFormat)
        attached = dataFormat->Last<TChartAttachedLabelRecord>();
    if (!attached)
        dataLabel = nullptr;
    auto seriesOptions = [&] { return dataFormat ? dataFormat->SeriesOptions(workbook) : nullptr; };
    // Moves the bars out, so it gives them only once; each call of this method uses it in one
    // branch at most.
    auto dropBars = [&] {
        return std::make_unique<TChartDropBars>(std::move(bars[0]), std::move(bars[1]), lines[0], lines[1]);
    };
    const int axisGroup = parent.AxisGroup();
    const bool varied = format.VariedColors();
    const int order = format.DrawingOrder();
    if (auto *bar = dynamic_cast<TChartBarRecord *>(type)) {
        // Bars have their own bit layout: 2 is stacked and 4 percent, so flags 6 give percent
        // stacked and 2 stacked. Without bit 2 a flat chart is clustered, and in a 3D chart the 3D
        // record decides between clustered and standard.
        const int flags = bar->Flags();
        int grouping = smClustered;
        if (flags & 2)
            grouping = flags & 4 ? smPercentStacked : smStacked;
        else if (const auto *chart3d = format.Chart3D())
            grouping = chart3d->Flags() & 2 ? smClustered : smStandard;
        // Gap and overlap are stored as percentages: a gap of 150 becomes 1.5.
        return NewBarChartOptions(axisGroup, varied, order, dataLabel, lines[2], seriesOptions(), (flags & 8) != 0,
                                  grouping, (flags & 1) != 0, bar->Gap() / 100.0, bar->Overlap() / 100.0);
    }
    if (auto *line = dynamic_cast<TChartLineRecord *>(type))
        return std::make_shared<TAreaLineChartOptions>(ctLine, dataLabel, dropBars(), seriesOptions(),
                                                       (line->Flags() & 4) != 0, AreaLineGrouping(line->Flags()),
                                                       order, varied, axisGroup);
    if (auto *area = dynamic_cast<TChartAreaRecord *>(type))
        return std::make_shared<TAreaLineChartOptions>(ctArea, dataLabel, dropBars(), seriesOptions(),
                                                       (area->Flags() & 4) != 0, AreaLineGrouping(area->Flags()),
                                                       order, varied, axisGroup);
    // Pie and doughnut share one record; a hole size other than 0 makes it a doughnut.
    if (auto *pie = dynamic_cast<TChartPieRecord *>(type))
        return NewPieChartOptions(axisGroup, varied, order, dataLabel, seriesOptions(), (pie->Flags() & 1) != 0,
                                  pie->DonutHole(), pie->DonutHole() != 0, pie->FirstSliceAngle());
    if (auto *scatter = dynamic_cast<TChartScatterRecord *>(type)) {
        const int flags = scatter->Flags();
        // Size kind 2 means the width of the bubble; any other value is read as the area.
        return NewScatterChartOptions(axisGroup, varied, order, dataLabel, (flags & 4) != 0, (flags & 2) != 0,
                                      (flags & 1) != 0, scatter->BubbleSizeKind() == 2 ? bstWidth : bstArea,
                                      scatter->BubbleSizeRatio(), seriesOptions());
    }
    return std::make_shared<TUnknownChartOptions>();
}

// The first chart group with a legend supplies it, and within the legend the last text and last
// frame count. Without one the result is null.
IChartLegend TXlsChart::Legend() const {
    for (auto *format : FChart.ChartFormats()) {
        const TChartLegendRecord *legend = format->Legend();
        if (!legend)
            continue;
        IChartTextOptions text;
        for (const auto *t : legend->All<TChartTextRecord>())
            text = TextRecordOptionsWithFont(*t, FContext);
        IChartFrameOptions frame;
        for (const auto *f : legend->All<TChartFrameRecord>())
            frame = f->FrameOptions(FContext.FormatsWorkbook(), false);
        return NewChartLegend(legend->Position(), legend->Overlays(), frame, legend->Layout(), legend->Rectangle(),
                              text);
    }
    return nullptr;
}

void TXlsChart::RemoveLegend() {
    FChart.RemoveLegends();
    RecordsChanged();
}

// Built on the first call and kept. The position comes from the first axis parent, the frame from
// the group drawn first, which may lie under another parent.
IChartPlotArea TXlsChart::PlotArea() const {
    if (FPlotArea)
        return FPlotArea;
    const TChartChartRecord *root = FChart.ChartRecord();
    const TChartRecordList *block = root ? root->Children() : nullptr;
    bool taken = false;
    TChartPlotAreaPosition position;
    TChartRelativeRectangle rectangle;
    int lowest = INT_MAX;
    for (int i = 0; block && i < block->Count() && lowest != 0; ++i) {
        const auto *parent = dynamic_cast<const TChartAxisParentRecord *>(block->ItemAt(i));
        if (!parent)
            continue;
        if (!taken) {
            // These are the values used when the parent has no position record. A layout record in
            // the chart changes both the source of the automatic flag and the default target.
            position.Automatic = FHasCrtLayout12A ? FXYAutomatic : FPlotAreaAlwaysAutomatic;
            position.LayoutTarget = FHasCrtLayout12A ? cltOuter : cltInner;
            if (const auto *pos = parent->Last<TChartPosRecord>()) {
                position.Rectangle = pos->Rectangle();
                // Only the first layout record from this parent on is looked at. Its rectangle
                // replaces the one of the position record only if the two match.
                for (int j = i; j < block->Count(); ++j)
                    if (const auto *layout = dynamic_cast<const TCrtLayout12ARecord *>(block->ItemAt(j))) {
                        if (layout->Matches(*pos)) {
                            position.Rectangle = layout->Layout();
                            position.LayoutTarget = layout->InnerArea() ? cltInner : cltOuter;
                            position.NewStyleLayout = 1;
                        }
                        break;
                    }
            }
            rectangle = parent->Rectangle();
            taken = true;
        }
        for (const auto *format : parent->All<TChartChartFormatRecord>()) {
            // Looks for the lowest drawing order; of two equal ones the later is taken. At 0 the
            // search ends, as nothing can come before it.
            if (format->DrawingOrder() > lowest)
                continue;
            lowest = format->DrawingOrder();
            // A pie without a frame gets an area with no line or fill options. Any other type
            // without a frame leaves what an earlier group gave.
            if (const auto *frame = parent->PlotAreaFrame())
                FPlotArea = NewChartPlotArea(frame->FrameOptions(FContext.FormatsWorkbook(), true), position,
                                             !FHasCrtLayout12A);
            else if (dynamic_cast<const TChartPieRecord *>(format->TypeRecord()))
                FPlotArea = NewChartPlotArea(NewChartFrameOptions(nullptr, nullptr, false), position,
                                             !FHasCrtLayout12A);
            if (FPlotArea)
                FPlotArea->SetInnerRectangle(rectangle);
            if (lowest == 0)
                break;
        }
    }
    if (!FPlotArea)
        FPlotArea = NewChartPlotArea(NewChartFrameOptions(nullptr, nullptr, false), TChartPlotAreaPosition(), false);
    return FPlotArea;
}

IChart3DOptions TXlsChart::Chart3DOptions() const {
    // The first group with a 3D record speaks for the whole chart; null means that none has one.
    for (auto *format : FChart.ChartFormats())
        if (const auto *chart3d = format->Chart3D())
            return NewChart3DOptions(chart3d->Rotation(), chart3d->Elevation(), chart3d->Height(), chart3d->Depth(),
                                     chart3d->Distance());
    return nullptr;
}

const TChartWallOptions *TXlsChart::Wall(int axisKind) const {
    // A separate flag marks the wall as read, since null is a valid result and would otherwise be
    // looked up each time. axisKind is the index into both arrays and must lie within them. The
    // chart keeps ownership of the wall.
    if (!FWallsRead[axisKind]) {
        FWalls[axisKind] = FChart.GetWall(axisKind, FContext.FormatsWorkbook());
        FWallsRead[axisKind] = true;
    }
    return FWalls[axisKind].get();
}

// True with at least one area group and no line, scatter or pie group. Bar groups do not count
// against it, and a chart without groups gives false.
bool TXlsChart::AreaChartOnly() const {
    bool area = false;
    for (auto *format : FChart.ChartFormats()) {
        TChartFormatBaseRecord *type = format->TypeRecord();
        if (dynamic_cast<TChartLineRecord *>(type) || dynamic_cast<TChartScatterRecord *>(type) ||
            dynamic_cast<TChartPieRecord *>(type))
            return false;
        area |= dynamic_cast<TChartAreaRecord *>(type) != nullptr;
    }
    return area;
}

// The setting from the newer record or from SetPlotEmptyCells goes first. Without it, charts that
// AreaChartOnly accepts plot zeros, whatever SHTPROPS says, and the rest follow SHTPROPS.
int TXlsChart::PlotEmptyCells() const {
    if (FEmptyCellSetting >= 0)
        return FEmptyCellSetting;
    return AreaChartOnly() ? pecZero : FEmptyCellMode;
}

// Finds the SHTPROPS record or makes one, so setters can write to its bytes directly. Error 68 is
// raised when there is no CHART block to hold it.
TChartShtPropsRecord &TXlsChart::SheetProperties() {
    TChartChartRecord *root = FChart.ChartRecord();
    if (!root || !root->Children())
        RaiseXlsAdapterError(68);
    if (TChartShtPropsRecord *props = root->Last<TChartShtPropsRecord>())
        return *props;
    // Where the chart's own records have it: after the series.
    TChartRecordList &block = *root->Children();
    // With series at places 3 and 5 the record goes in at 6, and without series at 1. The limit
    // applied at the insertion covers an empty block, where only 0 is possible.
    int at = 1;
    for (int i = 0; i < block.Count(); ++i)
        if (dynamic_cast<TChartSeriesRecord *>(block.ItemAt(i)))
            at = i + 1;
    // Filled from the current fields, so adding the record does not change what the chart reports.
    // Bit 1 of the first byte is set when hidden data is not shown.
    TBytes data(4, 0);
    data[0] = FShowHiddenData ? 0 : 2;
    data[2] = static_cast<std::uint8_t>(FEmptyCellMode);
    auto props = std::make_unique<TChartShtPropsRecord>(ShtPropsRecordId, std::move(data));
    // Taken before the pointer is moved into the block; the record itself stays where it is in
    // memory, so the reference remains good.
    TChartShtPropsRecord &made = *props;
    block.InsertRecord(std::min(at, block.Count()), std::move(props));
    return made;
}

void TXlsChart::SetPlotEmptyCells(int mode) {
    // Checked before SheetProperties, so a bad mode does not add a record.
    if (mode < pecGaps || mode > pecInterpolate)
        RaiseCoreError(5, {u"PlotEmptyCells", mode, pecGaps, pecInterpolate});
    SheetProperties().Data[2] = static_cast<std::uint8_t>(mode);
    // Both fields are set because PlotEmptyCells looks at FEmptyCellSetting first and would
    // otherwise still return the old mode.
    FEmptyCellMode = mode;
    FEmptyCellSetting = mode;
    RecordsChanged();
}

void TXlsChart::SetShowHiddenData(bool show) {
    TChartShtPropsRecord &props = SheetProperties();
    // The bit has the opposite sense: showing clears it and hiding sets it. The other bits are
    // kept, so 3 becomes 1 when hidden data is shown.
    props.Data[0] = static_cast<std::uint8_t>(show ? props.Data[0] & ~2 : props.Data[0] | 2);
    FShowHiddenData = show;
    RecordsChanged();
}

// From here on the calls are refused with an exception before any record or field is touched, so a
// caller that catches it still has the chart as it was.
void TXlsChart::AddSubchart(const IChartOptions &) {
    throw Exception(u"AddSubchart is not supported in xls files.");
}

IChartSeries TXlsChart::GetSubchartSeries(int, int, bool, bool, bool) const {
    throw Exception(u"This method is not implemented in xls charts.");
}

void TXlsChart::SetSubchartSeries(int, int, const TChartSeries &) {
    throw Exception(u"This method is not implemented in xls charts.");
}

// The font stays as ReadChart and CompleteFonts settled it.
void TXlsChart::SetDefaultFont(const TZvChartFont &) {
    throw Exception(u"Setting the default font is not supported in xls files.");
}

void TXlsChart::SetBackground(const IChartFrameOptions &) {
    throw Exception(u"Setting the background is not implemented for xls files.");
}

void TXlsChart::SetPlotArea(const IChartPlotArea &) {
    throw Exception(u"SetPlotArea is not implemented for xls files.");
}

void TXlsChart::SetTitle(const IDataLabel &) {
    throw Exception(u"SetTitle is not implemented for xls files.");
}

// Of the changes to a legend only its removal, through RemoveLegend, is carried out.
void TXlsChart::SetLegend(const IChartLegend &) {
    throw Exception(u"Setting the chart legend is not implemented for xls files.");
}

void TXlsChart::SetChartAxis(const IChartAxis &) {
    throw Exception(u"SetChartAxis is not implemented for xls files.");
}

// Groups can only be read, through ChartOptions, which builds its list again from the records on
// every call.
void TXlsChart::SetChartOptions(int, const IChartOptions &) {
    throw Exception(u"SetChartOptions is not supported in xls charts.");
}

} // namespace sheet
