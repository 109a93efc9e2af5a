/*
 * Offers an xls chart's record tree as series, chart groups, legend and settings. The constructor
 * runs ReadChart once, which fills fields for the title, labels, style and empty-cell handling;
 * series, groups and legend are read from the records at each call. Callers number series from 1
 * by their place in the chart cache, whereas cached cell values are found by the series' place in
 * the file, which FileSeriesIndex supplies. The supported setters change the records, and those
 * for sheet properties also update the matching fields.
 */
#include "sheet/xls/charts/XlsChart.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/charts/ChartLabels.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Area and line groups: bit 0 stacked, bit 1 as percentages.
int AreaLineGrouping(int flags) {
    // The percentage bit counts only together with the stacked bit: 3 is percent stacked, 1 is
    // stacked, and 2 alone is still standard.
    if (!(flags & 1))
        return smStandard;
    return flags & 2 ? smPercentStacked : smStacked;
}

std::u16string JoinTexts(const std::vector<TCellValue> &values) {
    std::u16string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A space goes between values and not before the first, so a name taken from two cells, Q1
        // and Sales, reads "Q1 Sales".
        if (i > 0)
            text += u' ';
        text += CellValueToText(values[i]);
    }
    return text;
}

} // namespace

TXlsChart::TXlsChart(TChartDef &chart, TSeriesData *seriesData, TChartFormulaContext context,
                     const TMiscRecordList *trailing)
    : FChart(chart), FSeriesData(seriesData), FContext(std::move(context)) {
    ReadChart(trailing);
}

void TXlsChart::ReadChart(const TMiscRecordList *trailing) {
    TChartChartRecord *root = FChart.ChartRecord();
    // Both the root record and the trailing list may be absent; the fields then keep their initial
    // values.
    const TChartRecordList *block = root ? root->Children() : nullptr;
    for (int i = 0; block && i < block->Count(); ++i) {
        TBaseRecord *r = block->ItemAt(i);
        if (auto *frt = dynamic_cast<TCrtMlFrtRecord *>(r)) {
            // A negative mode means the record says nothing about empty cells, so a setting found
            // earlier stays.
            if (const int mode = frt->EmptyCellMode(); mode >= 0)
                FEmptyCellSetting = mode;
        } else if (auto *text = dynamic_cast<TChartTextRecord *>(r)) {
            // A text that directly follows a default-text record is neither the title nor a data
            // label and is passed over.
            if (dynamic_cast<TChartDefaultTextRecord *>(block->At(i - 1)))
                continue;
            IDataLabel label = TextRecordLabel(*text, FContext, true, true);
            // The link kind separates the title from the other labels. If several texts are linked
            // to the title, the last one stays.
            if (label->LinkKind() == loChartTitle)
                FTitle = label;
            else
                FDataLabels.push_back(label);
        } else if (auto *props = dynamic_cast<TChartShtPropsRecord *>(r)) {
            FEmptyCellMode = props->EmptyCellMode();
            FShowHiddenData = props->ShowHiddenData();
        } else if (auto *growth = dynamic_cast<TChartPlotGrowthRecord *>(r)) {
            FHorizontalGrowth = growth->Horizontal();
            FVerticalGrowth = growth->Vertical();
        }
    }
    // Records after the chart block are still raw here, so those with this id are wrapped in a
    // TCrtMlFrtRecord to read the style.
    for (int i = 0; trailing && i < trailing->Count(); ++i)
        if (auto *raw = dynamic_cast<const TxBaseRecord *>(trailing->ItemAt(i)); raw && raw->Id == 0x089E) {
            const TCrtMlFrtRecord frt(raw->Id, raw->Data);
            const int style = frt.ChartStyle(-1);
            if (style >= 0) {
                const int token = style - 100;
                // Accepts 101 to 148 and 201 to 248 and replaces other styles by 2. Style 102
                // gives token 2 and is kept; style 5 gives -95 and becomes 2. A negative style
                // means none was found and leaves the field alone.
                FChartStyle = (token >= 1 && token <= 48) || (token >= 101 && token <= 148) ? style : 2;
            }
        }
}

int TXlsChart::SeriesCount() const {
    return FChart.Cache().SeriesCount();
}

int TXlsChart::FileSeriesIndex(const TChartSeriesRecord &series) const {
    const TChartChartRecord *root = FChart.ChartRecord();
    int n = 0;
    // Counts in file order through the root's own series, including those that the cache has moved
    // under a parent. The position can therefore differ from the one in the cache, and a series
    // outside the root gives -1.
    for (auto *s : root ? root->All<TChartSeriesRecord>() : std::vector<TChartSeriesRecord *>()) {
        if (s == &series)
            return n;
        ++n;
    }
    return -1;
}

std::vector<TCellValue> TXlsChart::CachedValues(int kind, int column, int count) const {
    std::vector<TCellValue> values;
    // With no cached block of this kind the result is empty; otherwise it has exactly count
    // entries, one for each row of the series' column.
    const TChartSIIndexRecord *index = FSeriesData ? FSeriesData->Find(kind) : nullptr;
    if (!index)
        return values;
    for (int row = 0; row < count; ++row)
        values.push_back(index->Cells.Value(row, column));
    return values;
}

// Builds a new series object from the child records of the one at the given position, counted from
// 1. The three flags choose which parts are filled in, so a caller who needs formulas alone
// doesn't pay for evaluating values.
IChartSeries TXlsChart::GetSeries(int index, bool withFormulas, bool withOptions, bool withValues) const {
    CheckSeriesIndex(index);
    const TChartSeriesRecord &record = *FChart.Cache().SeriesAt(index - 1);
    IChartSeries series = NewChartSeries();
    const int column = FileSeriesIndex(record);
    const TChartRecordList *block = record.Children();
    for (int i = 0; block && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *format = dynamic_cast<const TChartDataFormatRecord *>(r)) {
            // Point -1 marks the format of the series as a whole. Formats of single points are
            // skipped, as they would overwrite the index and plot order.
            if (format->Point() == -1) {
                series->SetSeriesIndex(format->SeriesIndex());
                series->SetPlotOrder(format->SeriesOrder());
            }
        } else if (const auto *raw = dynamic_cast<const TxBaseRecord *>(r); raw && raw->Id == ChartSerToCrtId) {
            // This record is handled raw, so its length is checked before the word is read.
            if (raw->DataLength() >= 2)
                series->SetChartOptionsIndex(raw->UInt16At(0));
        } else if (const auto *ai = dynamic_cast<const TChartAIRecord *>(r)) {
            // Cached values stand in just for formula references while evaluation is off. Other
            // reference types get their values through ReferenceValues in either case.
            const bool evaluated = ai->ReferenceType() != crtFormula || FContext.Evaluate;
            switch (ai->Kind()) {
            case crkName:
                if (withFormulas)
                    series->SetTitleFormula(ai->ReferenceText(&record, FContext));
                if (withValues) {
                    const auto values = ReferenceValues(*ai, &record, FContext);
                    // A name can refer to several cells, whose texts are joined into one title.
                    // With no values the title is left unset rather than set to an empty text.
                    if (!values.empty())
                        series->SetTitleValue(TCellValue::FromText(JoinTexts(values)));
                }
                break;
            case crkValues:
                if (withFormulas)
                    series->SetValuesFormula(ai->ReferenceText(&record, FContext));
                if (withValues)
                    series->SetValues(evaluated ? ReferenceValues(*ai, &record, FContext)
                                                : CachedValues(sdkValues, column, record.ValueCount()));
                break;
            case crkCategories:
                if (withFormulas)
                    series->SetCategoriesFormula(ai->ReferenceText(&record, FContext));
                if (withValues)
                    series->SetCategoryValues(evaluated
                                                  ? ReferenceValues(*ai, &record, FContext)
                                                  : CachedValues(sdkCategories, column, record.CategoryCount()));
                break;
            default:
                break;
            }
        } else if (const auto *legend = dynamic_cast<const TChartLegendXnRecord *>(r); legend && withOptions) {
            // The text options stay null unless the entry has its own label and that label has a
            // text record, which tells a plain entry from one with formatting of its own.
            IChartTextOptions text;
            if (legend->HasOwnLabel())
                if (const auto *t = legend->Last<TChartTextRecord>())
                    text = TextRecordOptions(*t);
            series->LegendEntries().Add(legend->EntryIndex(),
                                        std::make_unique<TLegendEntryOptions>(legend->Deleted(), text));
        }
    }
    return series;
}

void TXlsChart::CheckSeriesIndex(int index) const {
    // An empty chart gets its own error, since a valid range of 1 to 0 would tell the caller
    // nothing.
    if (SeriesCount() == 0)
        RaiseCoreError(6, {u"SeriesIndex"});
    if (index < 1 || index > SeriesCount())
        RaiseCoreError(5, {u"SeriesIndex", index, 1, SeriesCount()});
}

void TXlsChart::SetSeries(int index, const TChartSeries &definition) {
    CheckSeriesIndex(index);
    FChart.Cache().SeriesAt(index - 1)->SetDefinition(definition, FContext, &FChart.Cache());
}

int TXlsChart::AddSeries(const TChartSeries &definition) {
    FChart.InsertSeries(TChartSeriesRecord::CreateFromDefinition(definition, FContext, &FChart.Cache()));
    // The new count is also the number, counted from 1, of the last series.
    return SeriesCount();
}

void TXlsChart::DeleteSeries(int index) {
    CheckSeriesIndex(index);
    // The file position is taken before the deletion, because afterwards the record can no longer
    // be found. The cached column is removed as well, so that later series still line up with
    // their data.
    const int column = FileSeriesIndex(*FChart.Cache().SeriesAt(index - 1));
    FChart.DeleteSeries(column);
    // A series outside the chart's own block has no column of cached data.
    if (FSeriesData && column >= 0)
        FSeriesData->DeleteSeriesColumn(column + 1);
}

// Gives one entry per chart group of each axis parent, with the type record deciding which options
// are built. A group whose type is none of the five tested adds nothing.
std::vector<IChartOptions> TXlsChart::ChartOptions() const {
    std::vector<IChartOptions> groups;
    for (auto *parent : FChart.AxisParents())
        for (auto *format : parent->All<TChartChartFormatRecord>()) {
            const int axisGroup = parent->AxisGroup();
            const bool varied = format->VariedColors();
            const int order = format->DrawingOrder();
            TChartFormatBaseRecord *type = format->TypeRecord();
            if (auto *bar = dynamic_cast<TChartBarRecord *>(type)) {
                const int flags = bar->Flags();
                int grouping = smClustered;
                // Bit 2 means stacked and bit 4 refines it to percentages: flags 6 give percent
                // stacked, 2 gives stacked. Without bit 2 a 3D group is clustered or standard
                // according to its own flag, and a flat one stays clustered.
                if (flags & 2)
                    grouping = flags & 4 ? smPercentStacked : smStacked;
                else if (const auto *chart3d = format->Chart3D())
                    grouping = chart3d->Flags() & 2 ? smClustered : smStandard;
                // Gap and overlap are stored as whole percentages and passed on as fractions, so a
                // gap of 150 becomes 1.5.
                groups.push_back(NewBarChartOptions(axisGroup, varied, order, nullptr, nullptr, nullptr,
                                                    (flags & 8) != 0, grouping, (flags & 1) != 0, bar->Gap() / 100.0,
                                                    bar->Overlap() / 100.0));
            } else if (auto *line = dynamic_cast<TChartLineRecord *>(type)) {
                groups.push_back(std::make_shared<TAreaLineChartOptions>(ctLine, nullptr, nullptr, nullptr,
                                                                         (line->Flags() & 4) != 0,
                                                                         AreaLineGrouping(line->Flags()), order, varied,
                                                                         axisGroup));
            } else if (auto *area = dynamic_cast<TChartAreaRecord *>(type)) {
                groups.push_back(std::make_shared<TAreaLineChartOptions>(ctArea, nullptr, nullptr, nullptr,
                                                                         (area->Flags() & 4) != 0,
                                                                         AreaLineGrouping(area->Flags()), order, varied,
                                                                         axisGroup));
            } else if (auto *pie = dynamic_cast<TChartPieRecord *>(type)) {
                // Pies and doughnuts share one record type; a hole size other than zero makes the
                // group a doughnut.
                groups.push_back(NewPieChartOptions(axisGroup, varied, order, nullptr, nullptr, (pie->Flags() & 1) != 0,
                                                    pie->DonutHole(), pie->DonutHole() != 0, pie->FirstSliceAngle()));
            } else if (auto *scatter = dynamic_cast<TChartScatterRecord *>(type)) {
                const int flags = scatter->Flags();
                groups.push_back(NewScatterChartOptions(
                    axisGroup, varied, order, nullptr, (flags & 4) != 0, (flags & 2) != 0, (flags & 1) != 0,
                    scatter->BubbleSizeKind() == 2 ? bstWidth : bstArea, scatter->BubbleSizeRatio(), nullptr));
            }
        }
    SortChartGroups(groups);
    return groups;
}

IChartLegend TXlsChart::Legend() const {
    // The first group that has a legend supplies it for the whole chart; null means that none has
    // one.
    for (auto *format : FChart.ChartFormats()) {
        const TChartLegendRecord *legend = format->Legend();
        if (!legend)
            continue;
        IChartTextOptions text;
        if (const auto *t = legend->Last<TChartTextRecord>())
            text = TextRecordOptions(*t);
        return NewChartLegend(legend->Position(), legend->Overlays(), nullptr, legend->Layout(), legend->Rectangle(),
                              text);
    }
    return nullptr;
}

IChart3DOptions TXlsChart::Chart3DOptions() const {
    for (auto *format : FChart.ChartFormats())
        if (const auto *chart3d = format->Chart3D())
            return NewChart3DOptions(chart3d->Rotation(), chart3d->Elevation(), chart3d->Height(), chart3d->Depth(),
                                     chart3d->Distance());
    return nullptr;
}

// A line, scatter or pie group settles the answer at once. At least one area group is needed for
// true, so a chart without groups gives false.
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

int TXlsChart::PlotEmptyCells() const {
    // A setting read from the extension record or made through SetPlotEmptyCells comes first.
    // Without it, area charts plot empty cells as zero, whatever mode the sheet properties hold.
    if (FEmptyCellSetting >= 0)
        return FEmptyCellSetting;
    return AreaChartOnly() ? pecZero : FEmptyCellMode;
}

// Returns the chart's sheet properties and creates them when absent, so that the setters have a
// record to write to. A chart without a root block has nowhere to put one and raises an error.
TChartShtPropsRecord &TXlsChart::SheetProperties() {
    TChartChartRecord *root = FChart.ChartRecord();
    if (!root || !root->Children())
        RaiseXlsAdapterError(68);
    if (TChartShtPropsRecord *props = root->Last<TChartShtPropsRecord>())
        return *props;
    // Where the chart's own records have it: after the series.
    TChartRecordList &block = *root->Children();
    // Ends one past the last series: with series at 2 and 3 the record goes in at 4. With no
    // series it goes in at 1, which the min below lowers to 0 for an empty block.
    int at = 1;
    for (int i = 0; i < block.Count(); ++i)
        if (dynamic_cast<TChartSeriesRecord *>(block.ItemAt(i)))
            at = i + 1;
    // The new record repeats the current field values, so creating it changes no behaviour by
    // itself. Bit 2 of the first byte is set when hidden data is not shown; the third byte holds
    // the empty-cell mode.
    TBytes data(4, 0);
    data[0] = FShowHiddenData ? 0 : 2;
    data[2] = static_cast<std::uint8_t>(FEmptyCellMode);
    auto props = std::make_unique<TChartShtPropsRecord>(ShtPropsRecordId, std::move(data));
    // The reference is taken before ownership moves into the block; the record itself stays at the
    // same address.
    TChartShtPropsRecord &made = *props;
    block.InsertRecord(std::min(at, block.Count()), std::move(props));
    return made;
}

void TXlsChart::SetPlotEmptyCells(int mode) {
    // Checked first, so that a bad mode doesn't leave a newly created record behind.
    if (mode < pecGaps || mode > pecInterpolate)
        RaiseCoreError(5, {u"PlotEmptyCells", mode, pecGaps, pecInterpolate});
    SheetProperties().Data[2] = static_cast<std::uint8_t>(mode);
    FEmptyCellMode = mode;
    // PlotEmptyCells looks at this field before the other, so an older setting would otherwise
    // hide the new mode.
    FEmptyCellSetting = mode;
}

void TXlsChart::SetShowHiddenData(bool show) {
    TChartShtPropsRecord &props = SheetProperties();
    // The stored bit has the opposite sense of the argument: showing clears it, hiding sets it.
    // The other bits stay, so a first byte of 3 becomes 1 when hidden data is shown.
    props.Data[0] = static_cast<std::uint8_t>(show ? props.Data[0] & ~2 : props.Data[0] | 2);
    FShowHiddenData = show;
}

// This setter and the three below throw before touching a record, so a caller learns that the
// change was not made and the chart stays as it was read.
void TXlsChart::SetTitle(const IDataLabel &) {
    throw Exception(u"SetTitle is not implemented for xls files.");
}

void TXlsChart::SetLegend(const IChartLegend &) {
    throw Exception(u"Setting the chart legend is not implemented for xls files.");
}

void TXlsChart::SetChartAxis(const IChartAxis &) {
    throw Exception(u"SetChartAxis is not implemented for xls files.");
}

void TXlsChart::SetChartOptions(int, const IChartOptions &) {
    throw Exception(u"SetChartOptions is not supported in xls charts.");
}

} // namespace sheet
