// The chart object's axes over the chart records: the plot area's flat axis list seen as axis
// pairs, each the first axis of a chart definition with the axis it crosses, and written back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"

namespace sheet {

namespace {

// The values of a record's CrossesKind. The number in the record's CrossesAt field belongs to the
// first. When WriteCrossing sets one of the other two it leaves that number as it was.
constexpr int CrossesAt = 1, CrossesAutoZero = 2, CrossesMax = 3;

// The records of the axis list that come first in a chart definition, in list order.
std::vector<const TXlsxChartAxis *> FirstAxes(const TXlsxChartPlotArea &plot) {
    // The ids are gathered first and the axis list is walked afterwards, so the result follows
    // plot.Axes and not the definitions, and an axis shared by several definitions comes out once.
    // With axes 10, 20, 30, 40 and definitions on (30, 40), (10, 20) and (10, 20) the result is
    // 10, 30. A definition without axis ids adds nothing.
    std::vector<std::int64_t> firstIds;
    for (const TXlsxChartDefinition &d : plot.Definitions)
        if (!d.AxisIds.empty())
            firstIds.push_back(d.AxisIds.front());
    std::vector<const TXlsxChartAxis *> firsts;
    // The pointers lead into plot.Axes, so they hold only as long as no axis is added or removed.
    for (const TXlsxChartAxis &a : plot.Axes)
        if (std::find(firstIds.begin(), firstIds.end(), a.Id) != firstIds.end())
            firsts.push_back(&a);
    return firsts;
}

// The ids of pair index: its first axis and the axis that one crosses.
std::pair<std::int64_t, std::int64_t> PairIds(const TXlsxChartPlotArea &plot, int index) {
    // SetChartAxis turns a negative index away with its own error before it comes here.
    if (index < 0)
        RaiseXlsAdapterError(105, {index});
    const std::vector<const TXlsxChartAxis *> firsts = FirstAxes(plot);
    if (index >= static_cast<int>(firsts.size()))
        RaiseXlsAdapterError(106, {index, static_cast<int>(firsts.size())});
    // Ids go back rather than pointers: FirstAxes yields const records, and the caller looks up
    // writable ones by id.
    const TXlsxChartAxis &first = *firsts[static_cast<std::size_t>(index)];
    return {first.Id, first.CrossAxisId};
}

// The axis a first axis crosses; an id naming no axis leaves the pair half, which no file has.
const TXlsxChartAxis &CrossedAxis(const TXlsxChartPlotArea &plot, const TXlsxChartAxis &first) {
    const TXlsxChartAxis *crossed = plot.AxisById(first.CrossAxisId);
    if (!crossed)
        RaiseCoreError(182);
    return *crossed;
}

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2. The category axis holds whole numbers where the
// record holds doubles.
int Trunc(double v) {
    return static_cast<int>(std::trunc(v));
}

// Gridlines drawn in the automatic line still read as gridlines, so that writing the axis back
// keeps them.
IChartLineOptions GridLinesOf(const TXlsxChartShapePropsPtr &props) {
    // A null record means no gridlines at all, which must stay distinct from gridlines without a
    // line of their own.
    if (!props)
        return nullptr;
    if (IChartLineOptions line = ChartLineOptionsOf(props))
        return line;
    return NewChartLineOptions(NewShapeLineWithStyle(true, nullptr));
}

// The way back from GridLinesOf. The mere presence of the record says that there are gridlines, so
// a line that yields no properties still gets an empty record. Without it, automatic gridlines
// would vanish when an axis is read and written back.
TXlsxChartShapePropsPtr GridLinesProps(const IChartLineOptions &line) {
    if (!line)
        return {};
    TXlsxChartShapePropsPtr props = ChartLineShapeProps(line);
    if (!props)
        props.Make();
    return props;
}

// The axis line goes into the axis's shape properties; a fill there stays.
void SetAxisLine(const IChartLineOptions &line, TXlsxChartShapePropsPtr &props) {
    // Only a line with a style of its own is stored. The style is cloned, so the record and the
    // caller's line do not share one object.
    if (line && line->ShapeLine() && line->ShapeLine()->OwnLineStyle()) {
        TXlsxChartShapeProps &p = props ? *props : props.Make();
        p.Line = line->ShapeLine()->OwnLineStyle()->Clone();
        p.LineVisible = line->ShapeLine()->HasLine();
        return;
    }
    if (!props)
        return;
    // Without an own style the axis returns to the automatic line: no stored style, but visible,
    // so that an earlier hidden line does not linger.
    props->Line.reset();
    props->LineVisible = true;
    // Properties holding neither fill nor effects say nothing once the line is gone, so the record
    // is dropped instead of being kept empty.
    if (!props->Fill && !props->Effects)
        props.reset();
}

// The colour of the tick labels: their first paragraph's font colour, else the theme's text colour.
TDrawingColor LabelColourOf(const std::optional<TTxPr> &text, const TZvChartFont &base,
                            const IRichTextWorkbook *workbook) {
    // Text without paragraphs is settled before ChartFontOf is given the base font, so the result
    // is then the theme colour whatever the base font's colour is.
    if (!text || text->Text.Paragraphs.empty())
        return TDrawingColor::FromTheme(tcDark1);
    const TZvChartFont font = ChartFontOf(text, base, workbook);
    if (!ChartFontHasFont(font))
        return TDrawingColor::FromTheme(tcDark1);
    return ExcelColorToDrawingColor(font.Font.Color, nullptr);
}

// Decides between an opaque and a transparent background for tick labels and axis titles. The fill
// must be there, be visible and be of another type than ftNoFill; null properties count as no
// fill.
bool HasVisibleFill(const TXlsxChartShapePropsPtr &props) {
    return props && props->Fill && props->FillVisible && props->Fill->FillType() != ftNoFill;
}

// A value axis; crossing is the record that crosses it, which gives the cross value and says
// whether it crosses at zero or at the maximum.
std::unique_ptr<TValueAxis> ValueAxisOf(const TXlsxChartAxis &a, const TXlsxChartAxis &crossing) {
    auto value = TValueAxis::CreateDefault();
    TValueAxisOptions flags = 0;
    // An absent field reads as 0 with its automatic flag set, so the flag alone tells it from a
    // stored 0. A record without Min gives Min 0 and vaoAutoMin; one with Min 0 gives Min 0 and no
    // flag. WriteValueAxis reverses this by the same flags.
    auto take = [&](const std::optional<double> &field, double &target, TValueAxisOptions autoFlag) {
        target = field.value_or(0);
        if (!field)
            flags |= autoFlag;
    };
    take(a.Min, value->Min, vaoAutoMin);
    take(a.Max, value->Max, vaoAutoMax);
    take(a.MajorUnit, value->MajorUnit, vaoAutoMajor);
    take(a.MinorUnit, value->MinorUnit, vaoAutoMinor);
    // A record says where it crosses the other axis, while the API axis says where it is crossed.
    // The number therefore comes from the other record, and WriteCrossing takes it back there.
    value->CrossesAt = crossing.CrossesAt;
    if (crossing.CrossesKind == CrossesAutoZero)
        flags |= vaoAutoCross;
    // A base that is absent or 0 means a linear scale. The base itself is filled in later by
    // ReadAxisCommon.
    if (a.LogBase.value_or(0) != 0)
        flags |= vaoLogScale;
    if (a.MaxMin)
        flags |= vaoReversed;
    if (crossing.CrossesKind == CrossesMax)
        flags |= vaoCrossesAtMax;
    value->Options = flags;
    return value;
}

// A category, date or series axis; other is the other record of the pair. As the pair's second
// axis the record's own crossing counts.
std::unique_ptr<TCategoryAxis> CategoryAxisOf(const TXlsxChartAxis &a, const TXlsxChartAxis &other, bool first) {
    auto category = TCategoryAxis::CreateDefault();
    const TXlsxChartAxis &crossing = first ? other : a;
    category->Min = Trunc(a.Min.value_or(0));
    category->Max = Trunc(a.Max.value_or(0));
    category->CrossesAt = Trunc(crossing.CrossesAt);
    // An offset of 1 in the record is 100 in the API; WriteCategoryAxis divides by 100 again.
    category->LabelOffset = a.LabelOffset * 100;
    category->MajorUnit = 0;
    category->MajorUnitType = category->MinorUnit = category->MinorUnitType = category->BaseUnitType = 0;
    TCategoryAxisOptions flags = 0;
    if (!a.Min)
        flags |= caoAutoMin;
    if (!a.Max)
        flags |= caoAutoMax;
    int labelFrequency = AxisFrequencyFromXlsx(static_cast<int>(a.TickLabelSkip));
    int markFrequency = AxisFrequencyFromXlsx(static_cast<int>(a.TickMarkSkip));
    if (a.Kind == cakDate) {
        category->BaseUnitType = a.BaseTimeUnit.value_or(0);
        category->MajorUnit = Trunc(a.MajorUnit.value_or(0));
        // A missing major or minor time unit falls back to the base unit, and to 0 when that is
        // missing too.
        category->MajorUnitType = a.MajorTimeUnit.value_or(a.BaseTimeUnit.value_or(0));
        category->MinorUnit = Trunc(a.MinorUnit.value_or(0));
        category->MinorUnitType = a.MinorTimeUnit.value_or(a.BaseTimeUnit.value_or(0));
        // The test comes after the cut to a whole number, so a stored unit of 0.5 reads as 0 and
        // counts as automatic, just as an absent one does.
        if (category->MajorUnit == 0)
            flags |= caoAutoMajor;
        if (category->MinorUnit == 0)
            flags |= caoAutoMinor;
        flags |= caoDateAxis;
        if (!a.BaseTimeUnit)
            flags |= caoAutoBase;
        // Only a date axis reports an automatic crossing by flag. For the other category kinds
        // WriteCrossing goes by the kind already stored in the record.
        if (crossing.CrossesKind == CrossesAutoZero)
            flags |= caoAutoCross;
        if (a.Auto)
            flags |= caoAutoDate;
        // The skip counts are not used for a date axis, whose spacing is given by its units; both
        // read as 1.
        labelFrequency = markFrequency = 1;
    } else if (a.Kind == cakSeries) {
        // A series axis overrides two values set above: the offset is fixed, and the crossing
        // comes from its own record even when it is the first of the pair.
        category->LabelOffset = 100.0;
        category->CrossesAt = Trunc(a.CrossesAt);
    } else {
        // For a plain category axis MajorUnit carries the tick mark skip as stored, although both
        // units are flagged automatic.
        category->MajorUnit = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.TickMarkSkip));
        flags |= caoAutoMajor | caoAutoMinor;
    }
    category->Options = flags;
    // False only for the first axis of a pair whose other record is a value axis marked as
    // crossing at mid-category. A second axis, or a first one paired with a non-value axis, gives
    // true.
    const bool between = !first || !(other.Kind == cakValue && other.CrossBetweenMidCat);
    category->RangeOptions = std::make_unique<TAxisRangeOptions>(labelFrequency, markFrequency, between,
                                                                 crossing.CrossesKind == CrossesMax, a.MaxMin);
    return category;
}

// The record counts 0 left, 1 top, 2 right, 3 bottom; any other number reads as left.
int PositionOf(int recordPosition) {
    switch (recordPosition) {
    case 1:
        return capTop;
    case 2:
        return capRight;
    case 3:
        return capBottom;
    default:
        return capLeft;
    }
}

// The inverse of PositionOf, so the codes 0 to 3 survive reading and writing; an unknown position
// becomes 0, left.
int RecordPositionOf(int position) {
    switch (position) {
    case capTop:
        return 1;
    case capRight:
        return 2;
    case capBottom:
        return 3;
    default:
        return 0;
    }
}

// Where the record crosses the other axis of its pair, from what that API axis says of it.
void WriteCrossing(const TBaseAxis &other, TXlsxChartAxis &record) {
    if (const auto *value = dynamic_cast<const TValueAxis *>(&other)) {
        // The automatic flag is tested first and wins when the maximum flag is set as well.
        if (value->Options & vaoAutoCross) {
            record.CrossesKind = CrossesAutoZero;
        } else if (value->Options & vaoCrossesAtMax) {
            record.CrossesKind = CrossesMax;
        } else {
            record.CrossesKind = CrossesAt;
            record.CrossesAt = value->CrossesAt;
        }
        return;
    }
    const auto *category = dynamic_cast<const TCategoryAxis *>(&other);
    // An axis of neither kind says nothing about crossing, so the record keeps what it has.
    if (!category)
        return;
    // The order of the tests matters: the maximum wins, then a date axis's automatic crossing,
    // then the number. If the record crosses at 2.5, the API axis showed 2; getting 2 back keeps
    // 2.5, while 4 stores 4. A record crossing automatically with number 0 stays automatic when 0
    // comes back, and switches to CrossesAt when 3 does.
    if (category->RangeOptions && category->RangeOptions->CrossesAtMax) {
        record.CrossesKind = CrossesMax;
    } else if ((category->Options & caoDateAxis) && (category->Options & caoAutoCross)) {
        record.CrossesKind = CrossesAutoZero;
    } else if (record.CrossesKind == CrossesAt || category->CrossesAt != Trunc(record.CrossesAt)) {
        // A category axis holds whole crossing categories: a fraction it did not change stays.
        if (category->CrossesAt != Trunc(record.CrossesAt))
            record.CrossesAt = category->CrossesAt;
        record.CrossesKind = CrossesAt;
    } else if (record.CrossesKind == CrossesMax) {
        // Here the maximum was switched off while the number stayed the same, so no category was
        // chosen and the crossing becomes automatic. An automatic record matches none of the
        // branches and stays as it is.
        record.CrossesKind = CrossesAutoZero;
    }
}

void WriteValueAxis(const TValueAxis &value, const TBaseAxis *other, TXlsxChartAxis &record) {
    if (record.Kind != cakValue)
        record.Kind = cakValue;
    const auto *category = dynamic_cast<const TCategoryAxis *>(other);
    // The flag is the negation of the category axis's CrossBetween. When the other axis is absent,
    // is no category axis or has no range options, as with two value axes, the record is marked
    // mid-category.
    record.CrossBetweenMidCat = !(category && category->RangeOptions && category->RangeOptions->CrossBetween);
    // The automatic flag outranks the number: with vaoAutoMax set, Max is cleared even if the API
    // axis holds 50 there.
    auto set = [&](std::optional<double> &field, double v, TValueAxisOptions autoFlag) {
        if (value.Options & autoFlag)
            field.reset();
        else
            field = v;
    };
    set(record.MajorUnit, value.MajorUnit, vaoAutoMajor);
    set(record.MinorUnit, value.MinorUnit, vaoAutoMinor);
    set(record.Max, value.Max, vaoAutoMax);
    set(record.Min, value.Min, vaoAutoMin);
    if (value.Options & vaoLogScale)
        record.LogBase = value.LogBase;
    else
        record.LogBase.reset();
    record.MaxMin = (value.Options & vaoReversed) != 0;
}

void WriteCategoryAxis(const TCategoryAxis &category, TXlsxChartAxis &record) {
    // Date and series axes also arrive as TCategoryAxis, so only a value record changes its kind.
    // Setting cakCategory without the test would turn a date or series axis into a plain one.
    if (record.Kind == cakValue)
        record.Kind = cakCategory;
    record.LabelOffset = category.LabelOffset / 100;
    const TAxisRangeOptions *range = category.RangeOptions.get();
    // Both skips are at least 1: a frequency of 0 or below, or missing range options, is stored as
    // 1.
    record.TickLabelSkip = range ? std::max(1, range->LabelFrequency) : 1;
    record.TickMarkSkip = range ? std::max(1, range->TickMarkFrequency) : 1;
    record.MaxMin = range && range->Reversed;
    if (category.Options & caoAutoMax)
        record.Max.reset();
    else
        record.Max = category.Max;
    if (category.Options & caoAutoMin)
        record.Min.reset();
    else
        record.Min = category.Min;
}

} // namespace

// Fills in what both axis kinds share, on top of the axis made by ValueAxisOf or CategoryAxisOf.
// The kind-specific flags set there are left alone.
void TXlsxChart::ReadAxisCommon(const TXlsxChartAxis &a, int titleKind, TBaseAxis &axis) const {
    axis.AutoCreated = false;
    axis.Position = PositionOf(a.Position);
    axis.LogBase = a.LogBase.value_or(0);
    if (a.NumFmt) {
        axis.NumberFormat = a.NumFmt->FormatCode;
        axis.NumberFormatLinked = a.NumFmt->SourceLinked;
    }
    const TZvChartFont labelFont = GetDefaultAxisLabelFont();
    axis.Font = ChartFontOf(a.TextProps, labelFont, TextWorkbook());
    axis.LineOptions = std::make_unique<TAxisLineOptions>(
        ChartLineOptionsOf(a.ShapeProps), GridLinesOf(a.MajorGridlines), GridLinesOf(a.MinorGridlines), a.Deleted);
    // Without a rotation in the text body the tick options get an empty nullable and not 0, so
    // WriteAxis can tell an unset rotation from a horizontal one.
    const std::optional<int> rotation = a.TextProps ? ChartRotationOf(a.TextProps->Body) : std::nullopt;
    axis.TickOptions = std::make_unique<TAxisTickOptions>(
        a.MajorTickMark, a.MinorTickMark, a.TickLabelPosition, HasVisibleFill(a.ShapeProps) ? bmOpaque : bmTransparent,
        LabelColourOf(a.TextProps, labelFont, TextWorkbook()), rotation ? NullableInt32(*rotation) : NullableInt32());
    axis.Title = a.Title ? AxisTitleOf(a, titleKind) : nullptr;
}

IDataLabel TXlsxChart::AxisTitleOf(const TXlsxChartAxis &a, int titleKind) const {
    const TXlsxChartTitle &record = *a.Title;
    const TXlsxChartTx *tx = record.Tx.get();
    const bool rich = tx && tx->Rich;
    // The formatting comes from the title's rich text when that has paragraphs, else from the
    // title's text properties.
    IChartTextOptions text = rich && !tx->Rich->Text.Paragraphs.empty()
                                 ? ChartTextOptionsOf(tx->Rich, GetDefaultAxisTitleFont(), TextWorkbook())
                                 : ChartTextOptionsOf(record.TextProps, GetDefaultAxisTitleFont(), TextWorkbook());
    text->SetBackgroundMode(HasVisibleFill(record.ShapeProps) ? bmOpaque : bmTransparent);
    text->SetHorizontalAlignment(2);
    // The title's own text body turns it before its text properties do; a title of an upright
    // axis that says nothing reads upwards.
    std::optional<int> rotation = record.TextProps ? ChartRotationOf(record.TextProps->Body) : std::nullopt;
    if (rich)
        if (const std::optional<int> own = ChartRotationOf(tx->Rich->Body))
            rotation = own;
    // These are the record's codes, left and right, not the API's positions. A left axis whose
    // title states no rotation gets 90, but a stated rotation of 0 is kept, because only an absent
    // value falls back.
    const bool upright = a.Position == 0 || a.Position == 2;
    text->SetRotation(rotation.value_or(upright ? 90 : 0));
    IDataLabel title = std::make_shared<TDataLabel>();
    title->SetLinkKind(titleKind);
    title->SetTextOptions(std::move(text));
    title->SetOptions(std::make_unique<TDataLabelOptions>());
    if (record.ShapeProps)
        title->SetFrame(ChartFrameOptionsOf(record.ShapeProps, false));
    // The reference goes along, so that a title written back stays linked to its cell.
    if (tx && tx->Ref)
        title->SetTextFormula(FormulaText(*tx->Ref));
    // Once the chart's sheet is gone the title goes back with its formatting and formula text, but
    // without evaluated values or a manual layout.
    if (!SheetExists())
        return title;
    if (tx && tx->Ref)
        title->SetTextValues(Evaluate(*tx->Ref));
    else if (rich)
        title->SetTextValues({TCellValue::FromText(tx->Rich->Text.TextOf())});
    const NullableTChartRelativeRectangle place = ChartFullRectangleOf(record.Layout);
    // The position becomes manual only together with a layout, so a title without a full rectangle
    // keeps the default placement.
    if (place.HasValue()) {
        title->SetManualLayout(place);
        title->Options()->Position = clpManual;
    }
    return title;
}

std::unique_ptr<TBaseAxis> TXlsxChart::AxisOf(const TXlsxChartAxis &a, const TXlsxChartAxis &other, bool first) const {
    std::unique_ptr<TBaseAxis> axis;
    int titleKind = loCategoryAxisTitle;
    if (a.Kind == cakValue) {
        // A value axis takes its crossing from the other record wherever it stands in the pair;
        // only the category axes need to know which one is first.
        axis = ValueAxisOf(a, other);
        titleKind = loValueAxisTitle;
    } else {
        axis = CategoryAxisOf(a, other, first);
    }
    ReadAxisCommon(a, titleKind, *axis);
    return axis;
}

std::vector<IChartAxis> TXlsxChart::Axes() const {
    std::vector<IChartAxis> axes;
    const TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return axes;
    for (const TXlsxChartAxis *first : FirstAxes(*plot)) {
        // Raises when the first axis names a partner that does not exist, so one broken pair fails
        // the whole call and no partial list is returned.
        const TXlsxChartAxis &second = CrossedAxis(*plot, *first);
        std::unique_ptr<TBaseAxis> x = AxisOf(*first, second, true);
        std::unique_ptr<TBaseAxis> y = AxisOf(second, *first, false);
        // The size before the push is the pair's index. SetChartAxis takes it back as AxisGroup
        // and finds the same pair through FirstAxes, so both depend on the same order.
        axes.push_back(NewChartAxis(static_cast<int>(axes.size()), std::move(x), std::move(y)));
    }
    return axes;
}

// Writes the scale by the axis's dynamic type, then the shared parts, then the crossing. Missing
// line or tick options leave the record's own untouched, whereas a missing title removes the
// record's title.
void TXlsxChart::WriteAxis(const TBaseAxis &axis, const TBaseAxis *other, TXlsxChartAxis &record) const {
    if (const auto *value = dynamic_cast<const TValueAxis *>(&axis))
        WriteValueAxis(*value, other, record);
    else if (const auto *category = dynamic_cast<const TCategoryAxis *>(&axis))
        WriteCategoryAxis(*category, record);
    record.Position = RecordPositionOf(axis.Position);
    // An empty code that is not linked to the source means no number format; an empty but linked
    // one is still stored.
    if (axis.NumberFormat.empty() && !axis.NumberFormatLinked)
        record.NumFmt.reset();
    else
        record.NumFmt = TXlsxChartNumFmt{axis.NumberFormat, axis.NumberFormatLinked};
    if (axis.LineOptions) {
        record.Deleted = axis.LineOptions->AxisHidden;
        SetAxisLine(axis.LineOptions->AxisLine, record.ShapeProps);
        record.MajorGridlines = GridLinesProps(axis.LineOptions->MajorGridLines);
        record.MinorGridlines = GridLinesProps(axis.LineOptions->MinorGridLines);
    }
    if (axis.TickOptions) {
        record.MajorTickMark = axis.TickOptions->MajorTickType;
        record.MinorTickMark = axis.TickOptions->MinorTickType;
        record.TickLabelPosition = axis.TickOptions->LabelPosition;
    }
    // The chart's axis-label font, as Axes() hands it out, is no font of the axis's own.
    const TZvChartFont defaultFont = GetDefaultAxisLabelFont();
    // A font equal to the chart's default, with Flag set, is not stored. Otherwise reading and
    // rewriting an axis would pin the default to it, and a later SetDefaultFont would no longer
    // reach it.
    const bool ownFont = ChartFontHasFont(axis.Font) && !(axis.Font.Flag && axis.Font.Font == defaultFont.Font);
    const NullableInt32 rotation = axis.TickOptions ? axis.TickOptions->LabelRotation() : NullableInt32();
    // Existing text properties are rewritten even without an own font or rotation, so that the
    // empty font goes over the earlier one. New ones are made only when there is something to
    // store.
    if (ownFont || rotation.HasValue() || record.TextProps)
        WriteChartTextProps(rotation.ValueOrDefault(), 2, ownFont ? axis.Font : EmptyChartFont(), 1,
                            record.TextProps ? *record.TextProps : record.TextProps.emplace());
    if (axis.Title) {
        // An existing title record is edited rather than replaced, so its layout and shape
        // properties are kept.
        TXlsxChartTitle &title = record.Title ? *record.Title : record.Title.Make();
        // A title holds either a reference or rich text, and each branch clears the other. A
        // formula wins when the title has values too, as a linked title read by Axes() does.
        if (!axis.Title->TextFormula().empty()) {
            TXlsxChartTx &tx = title.Tx ? *title.Tx : title.Tx.Make();
            tx.Ref = ParseFormula(axis.Title->TextFormula());
            tx.Rich.reset();
        } else if (!axis.Title->TextValues().empty()) {
            TXlsxChartTx &tx = title.Tx ? *title.Tx : title.Tx.Make();
            // The former rich text is passed along with the new string, so this must run before
            // anything clears it.
            tx.Rich = ChartRetitledText(tx.Rich, ChartJoinedText(axis.Title->TextValues()));
            tx.Ref.reset();
        } else {
            // A title without text of its own shows the application's.
            title.Tx.reset();
        }
    } else {
        record.Title.reset();
    }
    // Where this record crosses is known only to the other API axis, so without one the stored
    // crossing stays.
    if (other)
        WriteCrossing(*other, record);
}

void TXlsxChart::SetChartAxis(const IChartAxis &axis) {
    if (!axis)
        return;
    const int index = axis->AxisGroup();
    if (index < 0 || index > 1)
        RaiseCoreError(5, {u"AxisIndex", index, 0, 1});
    TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        RaiseIndexOutOfBounds();
    // The pair is fixed as two id values before any edit, so writing one record cannot change
    // which record is taken as the other.
    const auto [firstId, secondId] = PairIds(*plot, index);
    TXlsxChartAxis *first = plot->AxisById(firstId);
    TXlsxChartAxis *second = plot->AxisById(secondId);
    if (!first || !second)
        RaiseIndexOutOfBounds();
    // Each record is edited in place: what the API axis does not carry (display units, kept
    // extensions, label alignment) stays as it was.
    if (axis->XAxis()) {
        // Each axis is written with its partner, which supplies the crossing. When only one API
        // axis is given, the other record is not touched.
        WriteAxis(*axis->XAxis(), axis->YAxis(), *first);
        // The two records are made to point at each other again, which CrossedAxis and PairIds
        // rely on to find the pair.
        first->CrossAxisId = secondId;
    }
    if (axis->YAxis()) {
        WriteAxis(*axis->YAxis(), axis->XAxis(), *second);
        second->CrossAxisId = firstId;
    }
    Changed();
}

} // namespace sheet
