/*
 * Reads and edits a chart directly in its package records, which it shares with whoever holds the
 * chart space, and converts between those records and the general chart objects. Reading turns
 * token formulas into text and evaluates them through the context; writing parses text back into
 * tokens before it touches a record. Series are numbered from 1 across all subcharts in order, so
 * most series methods check the number first and then look up the definition that holds it.
 * Editing methods report through Changed after the records are complete. When the sheet of the
 * chart is gone, series read as #REF! and writes to them are ignored.
 */
#include "sheet/xlsx/writer/XlsxChart.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <typeinfo>

#include "platform/system/CheckedNumber.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"
#include "sheet/xlsx/writer/XlsxChartSeriesOptions.h"

namespace sheet {

namespace {

// Removes one leading "=" together with the blanks around the text: " =A1 " gives "A1". Text
// without the sign comes back untrimmed, so a literal keeps its blanks.
std::u16string WithoutEquals(std::u16string text) {
    const std::u16string trimmed = StrTrim(text);
    return !trimmed.empty() && trimmed[0] == u'=' ? trimmed.substr(1) : text;
}

bool IsFormulaText(const std::u16string &text) {
    const std::u16string trimmed = StrTrim(text);
    return !trimmed.empty() && trimmed[0] == u'=';
}

// Parses with invariant settings, because the package writes numbers the same way in every locale.
// What is not a number is kept as text instead of being lost.
TCellValue CachedNumber(const TXlsxChartNumVal &point) {
    double number = 0;
    TFormatSettingsRecord invariant;
    CopyInvariantSettings(invariant);
    if (TryTextToFloat(point.Value, number, invariant))
        return TCellValue::FromNumber(number);
    return TCellValue::FromText(point.Value);
}

// Literal points as far as a chart can have them: past this index a point is dropped.
constexpr std::int64_t MaxLiteralPoint = 1 << 20;

// The points of a literal at their indexes, with empty values where none is given.
void LiteralPoints(const TXlsxChartNumData &data, std::vector<TCellValue> &values,
                   std::vector<std::u16string> &formats) {
    for (const TXlsxChartNumVal &point : data.Points) {
        // The limit is checked before the vectors grow, so one huge index cannot force a huge
        // allocation.
        if (point.Index < 0 || point.Index > MaxLiteralPoint)
            continue;
        const auto at = static_cast<std::size_t>(point.Index);
        // Points may be sparse or out of order: indexes 3 and 0 give four values with 1 and 2
        // empty. Both vectors grow together and so keep the same length, and a repeated index
        // takes the later point.
        if (at >= values.size()) {
            values.resize(at + 1);
            formats.resize(at + 1);
        }
        values[at] = CachedNumber(point);
        // The format of the point itself wins over the one of the whole literal.
        formats[at] = point.FormatCode.empty() ? data.FormatCode : point.FormatCode;
    }
}

// The options type of a definition; 3-D, stock, of-pie and the other kinds have unknown options.
int ChartTypeOf(const TXlsxChartDefinition &d) {
    // Pie classes 0 and 2 are the plain pie and the doughnut; other classes have no matching
    // options object.
    if (d.Class3D || (d.Type == cfPie && d.PieClass != 0 && d.PieClass != 2))
        return ctUnknown;
    switch (d.Type) {
    case cfArea:
        return ctArea;
    case cfBar:
        return ctBar;
    case cfLine:
        return ctLine;
    case cfPie:
        return ctPie;
    case cfScatter:
        return ctScatter;
    case cfBubble:
        return ctBubble;
    default:
        return ctUnknown;
    }
}

} // namespace

// Takes shared ownership of the chart space and edits it in place. The sheet index is a function
// because the sheet can move or disappear while the chart object lives.
TXlsxChart::TXlsxChart(std::shared_ptr<TXlsxChartSpaceRecord> space, TChartFormulaContext context,
                       std::function<int()> sheetIndex, std::function<void()> changed)
    : TXlsBaseChart(std::move(sheetIndex)), FSpace(std::move(space)), FContext(std::move(context)),
      FChanged(std::move(changed)) {
    if (!FSpace)
        RaiseCoreError(2);
    // The base fonts: the workbook's default font at 10 pt, axis labels in the theme's body font,
    // titles at 18 pt.
    TZvFont font = TZvFont::InitDefault();
    // Without a workbook there is neither a theme nor a default font to ask, so the initial font
    // stays and FTextWorkbook remains null.
    if (FContext.Workbook) {
        FTextWorkbook = std::make_unique<TChartTextWorkbook>(*FContext.Workbook);
        const TZvFont book = FContext.Workbook->DefaultFont();
        if (!book.Name.empty())
            font.Name = book.Name;
    }
    FDefaultFont = ChartFontFrom(font);
    FLabelFont = CopyChartFont(FDefaultFont);
    FAxisLabelFont = CopyChartFont(FDefaultFont);
    // The label font changes its name only when the theme has a body font that resolves to a name;
    // otherwise it keeps the workbook's.
    if (const TThemeFont *body = FTextWorkbook ? FTextWorkbook->ThemeFont(fsMinor) : nullptr)
        if (const std::u16string name = ResolveFontName(body->Latin.Typeface, FTextWorkbook.get()); !name.empty())
            FAxisLabelFont.Font.Name = name;
    // Copied after the theme name is set, so that axis titles use the same typeface as axis
    // labels.
    FAxisTitleFont = CopyChartFont(FAxisLabelFont);
    FTitleFont = CopyChartFont(FDefaultFont);
    // Size20 counts twentieths of a point, so 18 pt is 360.
    FTitleFont.Font.Size20 = 360;
}

int TXlsxChart::ObjectCount() {
    return static_cast<int>(FSpace->UserShapes.size());
}

// objectIndex starts at 1, unlike the positions ObjectAdded and ObjectDeleted receive. The base
// class supplies the properties, and the anchor is then replaced by one computed from the stored
// shape.
std::shared_ptr<TObjectProperties> TXlsxChart::ObjectPropertiesAt(int objectIndex, bool withShapeOptions) {
    std::shared_ptr<TObjectProperties> properties = TXlsBaseChart::ObjectPropertiesAt(objectIndex, withShapeOptions);
    if (!properties)
        return properties;
    const TChartUserShape &shape = FSpace->UserShapes[objectIndex - 1];
    // User shapes are placed by fractions of the chart, while the anchor counts 4000ths of it:
    // 0.25 becomes 1000. ObjectAdded divides by the same 4000, so both have to change together.
    auto units = [](double fraction) { return ClampTruncated<int>(fraction * 4000); };
    const int type = properties->Anchor.IsNull() ? atDontMoveDontResize : properties->Anchor.AnchorType;
    // Rows carry the Y fractions and columns the X fractions; the offsets inside a cell stay 0.
    properties->Anchor = TClientAnchor::CreateFull(true, type, units(shape.Y1), 0, units(shape.X1), 0, units(shape.Y2),
                                                   0, units(shape.X2), 0);
    return properties;
}

// Stores the anchor's rows and columns as fractions of the chart, the reverse of
// ObjectPropertiesAt. The object position starts at 0, and one past the end appends the shape.
void TXlsxChart::ObjectAdded(int object, const TClientAnchor &anchor) {
    TChartUserShape shape;
    shape.X1 = anchor.Col1 / 4000.0;
    shape.Y1 = anchor.Row1 / 4000.0;
    shape.X2 = anchor.Col2 / 4000.0;
    shape.Y2 = anchor.Row2 / 4000.0;
    std::vector<TChartUserShape> &shapes = FSpace->UserShapes;
    shapes.insert(shapes.begin() + std::min<std::size_t>(object, shapes.size()), shape);
}

// The shape list has to stay parallel to the objects, so the shape at the same 0-based position
// goes too. A position outside the list is ignored.
void TXlsxChart::ObjectDeleted(int object) {
    std::vector<TChartUserShape> &shapes = FSpace->UserShapes;
    if (object >= 0 && static_cast<std::size_t>(object) < shapes.size())
        shapes.erase(shapes.begin() + object);
}

// Valid styles are 1 to 48 and 101 to 148; any other stored number reads as 2.
int TXlsxChart::ChartStyle() const {
    const int s = FSpace->Style;
    return (s >= 1 && s <= 48) || (s >= 101 && s <= 148) ? s : 2;
}

void TXlsxChart::SetChartStyle(int style) {
    // An invalid style becomes 2 but keeps its range: 60 is stored as 2, while 200 is stored as
    // 102.
    const int number = style >= 1 && style <= 48 ? style : style >= 101 && style <= 148 ? style - 100 : 2;
    FSpace->Style = number + (style >= 100 ? 100 : 0);
    Changed();
}

// Null when the space has no chart or the chart no plot area. Callers check for that, or first
// call a check that fails when there are no series or subcharts.
TXlsxChartPlotArea *TXlsxChart::PlotArea() const {
    return FSpace->Chart ? FSpace->Chart->PlotArea.get() : nullptr;
}

int TXlsxChart::SubchartCount() const {
    const TXlsxChartPlotArea *plot = PlotArea();
    return plot ? static_cast<int>(plot->Definitions.size()) : 0;
}

// subchartPos starts at 1. Error 6 means there are no subcharts at all, error 5 that the position
// is out of range. The reference points into the definition list, so do not keep it while
// subcharts are added or removed.
TXlsxChartDefinition &TXlsxChart::Subchart(int subchartPos) const {
    const int count = SubchartCount();
    if (count == 0)
        RaiseCoreError(6, {u"SubchartPos", subchartPos});
    if (subchartPos < 1 || subchartPos > count)
        RaiseCoreError(5, {u"SubchartPos", subchartPos, 1, count});
    return PlotArea()->Definitions[subchartPos - 1];
}

// Without a plot area the answer is 0 for any position; with one, a wrong position raises an error
// in Subchart.
int TXlsxChart::SubchartSeriesCount(int subchartPos) const {
    if (!PlotArea())
        return 0;
    return Subchart(subchartPos).SeriesCount();
}

int TXlsxChart::SeriesCount() const {
    const TXlsxChartPlotArea *plot = PlotArea();
    int count = 0;
    if (plot)
        for (const TXlsxChartDefinition &d : plot->Definitions)
            count += d.SeriesCount();
    return count;
}

// When this returns, a series exists and therefore a plot area too, which is why callers go on to
// use PlotArea() without a null check.
void TXlsxChart::CheckSeriesIndex(int seriesIndex) const {
    const int count = SeriesCount();
    if (count == 0)
        RaiseCoreError(6, {u"SeriesIndex", seriesIndex});
    if (seriesIndex < 1 || seriesIndex > count)
        RaiseCoreError(5, {u"SeriesIndex", seriesIndex, 1, count});
}

// The axis group is the rank of the definition's first axis among the axes that come first in some
// definition, in the order of the axis list. With axes 10, 20, 30, 40 and definitions using {10,
// 20} and {30, 40}, the second gets 1. A definition without axes, or with an id not in the list,
// gets 0.
int TXlsxChart::AxisIndexOf(const TXlsxChartDefinition &d) const {
    const TXlsxChartPlotArea *plot = PlotArea();
    if (!plot || d.AxisIds.empty())
        return 0;
    std::set<std::int64_t> firstIds;
    for (const TXlsxChartDefinition &other : plot->Definitions)
        if (!other.AxisIds.empty())
            firstIds.insert(other.AxisIds.front());
    int count = 0;
    for (const TXlsxChartAxis &axis : plot->Axes) {
        if (!firstIds.count(axis.Id))
            continue;
        if (axis.Id == d.AxisIds.front())
            return count;
        ++count;
    }
    return 0;
}

namespace {

// Percentages of whole numbers, halves to the even neighbour.
int WholePercent(double fraction) {
    // In the default rounding mode 0.125 gives 12 and 0.375 gives 38. A plain cast would truncate
    // and could turn a product just under a whole number into the number below.
    return static_cast<int>(std::nearbyint(fraction * 100));
}

// Up and down bars and high-low lines count only for line charts; an area chart contributes its
// drop lines alone. Null means that none of them is present.
std::unique_ptr<TChartDropBars> DropBarsOf(const TXlsxChartDefinition &d) {
    const bool line = d.Type == cfLine;
    const TXlsxChartDefinition::TUpDownBars *bars = line ? d.UpDownBars.get() : nullptr;
    if (!bars && !d.DropLines && !(line && d.HiLowLines))
        return nullptr;
    // Called only when bars is set, since it reads the gap from there. A side without shape
    // properties gives no bar, and both sides report the same gap, 1.5 as 150.
    auto bar = [&](const TXlsxChartShapePropsPtr &props) -> std::unique_ptr<TChartOneDropBar> {
        if (!props)
            return nullptr;
        return std::make_unique<TChartOneDropBar>(ChartFrameOptionsOf(props, false),
                                                  static_cast<int>(bars->GapWidth * 100));
    };
    return std::make_unique<TChartDropBars>(bars ? bar(bars->UpBars) : nullptr, bars ? bar(bars->DownBars) : nullptr,
                                            ChartLineOptionsOf(d.DropLines),
                                            line ? ChartLineOptionsOf(d.HiLowLines) : nullptr);
}

TOwned<TXlsxChartDefinition::TUpDownBars> UpDownBarsOf(const TChartDropBars *drop) {
    TOwned<TXlsxChartDefinition::TUpDownBars> bars;
    if (!drop)
        return bars;
    TXlsxChartDefinition::TUpDownBars &b = bars.Make();
    // The record has a single gap for both sides: that of the up bars wins, then that of the down
    // bars, and 1.5 stands when there are neither.
    b.GapWidth = 1.5;
    if (drop->UpBars)
        b.GapWidth = drop->UpBars->GapWidth / 100.0;
    else if (drop->DownBars)
        b.GapWidth = drop->DownBars->GapWidth / 100.0;
    if (drop->UpBars)
        SetChartShapeProps(drop->UpBars->Frame, b.UpBars);
    if (drop->DownBars)
        SetChartShapeProps(drop->DownBars->Frame, b.DownBars);
    return bars;
}

// Fails with error 102, naming the expected class, when the options are of another kind or null.
// The returned pointer is still owned by options.
template <class T> T *OptionsAs(const IChartOptions &options, const char16_t *type, const char16_t *className) {
    T *typed = dynamic_cast<T *>(options.get());
    if (!typed)
        RaiseXlsAdapterError(102, {type, className});
    return typed;
}

} // namespace

// Gives one entry per subchart in the same order, with an unknown entry where the kind has no
// options, so that entry i keeps belonging to subchart i + 1.
std::vector<IChartOptions> TXlsxChart::ChartOptions() const {
    std::vector<IChartOptions> options;
    const TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return options;
    for (const TXlsxChartDefinition &d : plot->Definitions) {
        const int group = AxisIndexOf(d);
        switch (ChartTypeOf(d)) {
        case ctBar:
            // The overlap has the opposite sign in the options object; SetChartOptions negates it
            // again on the way back.
            options.push_back(NewBarChartOptions(group, d.VaryColors, 1, nullptr, nullptr, nullptr, false, d.Grouping,
                                                 !d.ColumnDirection, d.GapWidth, -d.Overlap));
            break;
        case ctArea:
            options.push_back(TAreaChartOptions::CreateOptions(group, d.VaryColors, 1, d.Grouping, false, nullptr,
                                                               DropBarsOf(d), nullptr));
            break;
        case ctLine:
            options.push_back(TLineChartOptions::CreateOptions(group, d.VaryColors, 1, d.Grouping, false, nullptr,
                                                               DropBarsOf(d), nullptr));
            break;
        case ctPie:
            // A pie has no axes and is reported on group 0. The hole size is given for a doughnut
            // only and is 0 for a plain pie.
            options.push_back(NewPieChartOptions(0, d.VaryColors, 1, nullptr, nullptr, false,
                                                 d.PieClass == 2 ? WholePercent(d.HoleSize) : 0, d.PieClass == 2,
                                                 d.FirstSliceAngle));
            break;
        case ctScatter:
        case ctBubble:
            options.push_back(NewScatterChartOptions(group, d.VaryColors, 1, nullptr, false, d.ShowNegativeBubbles,
                                                     d.Type == cfBubble, d.SizeRepresents != 0 ? bstWidth : bstArea,
                                                     d.Type == cfBubble ? WholePercent(d.BubbleScale) : 0, nullptr));
            break;
        default:
            options.push_back(TUnknownChartOptions::CreateOptions());
            break;
        }
    }
    return options;
}

// The options have to match the kind the subchart already has; this method does not change the
// kind. The type checks come before the first assignment in each case, so a mismatch leaves the
// definition as it was.
void TXlsxChart::SetChartOptions(int subchartPos, const IChartOptions &options) {
    TXlsxChartDefinition &d = Subchart(subchartPos);
    switch (d.Type) {
    case cfArea: {
        const auto *area = OptionsAs<TAreaChartOptions>(options, u"area", u"TAreaChartOptions");
        // ChartOptions reports 3-D definitions as unknown, so typed options are refused for them
        // here as well.
        if (d.Class3D)
            throw std::bad_cast();
        d.Grouping = area->StackedMode();
        d.VaryColors = area->VaryColors();
        d.DropLines = ChartLineShapeProps(area->DropBars() ? area->DropBars()->DropLines : nullptr);
        break;
    }
    case cfBar: {
        const auto *bar = OptionsAs<TBarChartOptions>(options, u"bar", u"TBarChartOptions");
        if (d.Class3D)
            throw std::bad_cast();
        d.GapWidth = bar->GapWidth();
        d.Overlap = -bar->Overlap();
        d.ColumnDirection = !bar->Horizontal();
        d.Grouping = bar->StackedMode();
        d.VaryColors = bar->VaryColors();
        break;
    }
    case cfLine: {
        const auto *line = OptionsAs<TLineChartOptions>(options, u"line", u"TLineChartOptions");
        if (d.Class3D)
            throw std::bad_cast();
        const TChartDropBars *drop = line->DropBars();
        d.HiLowLines = ChartLineShapeProps(drop ? drop->HighLowLines : nullptr);
        d.UpDownBars = UpDownBarsOf(drop);
        d.Grouping = line->StackedMode();
        d.VaryColors = line->VaryColors();
        d.DropLines = ChartLineShapeProps(drop ? drop->DropLines : nullptr);
        break;
    }
    case cfPie: {
        const auto *pie = OptionsAs<TPieChartOptions>(options, u"pie", u"TPieChartOptions");
        // A pie cannot be turned into a doughnut or back by its options: the class in the record
        // has to agree, otherwise error 103 or 104 is raised.
        if (pie->IsDoughnut()) {
            if (d.PieClass != 2)
                RaiseXlsAdapterError(103);
            d.HoleSize = pie->HoleSize() / 100.0;
        } else if (d.PieClass != 0) {
            RaiseXlsAdapterError(104);
        }
        d.FirstSliceAngle = pie->FirstSliceAngle();
        d.VaryColors = pie->VaryColors();
        break;
    }
    case cfScatter:
        d.VaryColors = OptionsAs<TScatterChartOptions>(options, u"scatter", u"TScatterChartOptions")->VaryColors();
        break;
    case cfBubble: {
        const auto *bubble = OptionsAs<TScatterChartOptions>(options, u"bubble", u"TScatterChartOptions");
        d.VaryColors = bubble->VaryColors();
        d.BubbleScale = bubble->BubbleScale() / 100.0;
        d.ShowNegativeBubbles = bubble->ShowNegativeBubbles();
        d.SizeRepresents = bubble->SizeRepresents() == bstArea ? 0 : 1;
        break;
    }
    default:
        // Leaves without Changed, because nothing was written for the remaining kinds.
        return;
    }
    Changed();
}

int TXlsxChart::PlotEmptyCells() const {
    return FSpace->Chart ? FSpace->Chart->DisplayBlanksAs : 0;
}

void TXlsxChart::SetPlotEmptyCells(int mode) {
    if (!FSpace->Chart)
        return;
    FSpace->Chart->DisplayBlanksAs = mode;
    Changed();
}

bool TXlsxChart::PlotHiddenCells() const {
    // The record stores the opposite, whether only visible cells are plotted. Without a chart the
    // answer is false.
    return FSpace->Chart && !FSpace->Chart->PlotVisibleOnly;
}

void TXlsxChart::SetPlotHiddenCells(bool plot) {
    if (!FSpace->Chart)
        return;
    FSpace->Chart->PlotVisibleOnly = !plot;
    Changed();
}

// --- Formulas --------------------------------------------------------------------------------

std::u16string TXlsxChart::FormulaText(const TXlsxChartFormulaRecord &ref) const {
    if (ref.IsEmpty())
        return {};
    TFormulaTextOptions options;
    options.NoEqualsPrefix = true;
    options.Workbook = FContext.Workbook;
    // Sheet numbers start at 1, so a missing or smaller index falls back to the first sheet.
    // ParseFormula does the same, which keeps reading and writing consistent.
    options.Sheet = FSheetIndex ? std::max(1, FSheetIndex()) : 1;
    return WithoutEquals(FormulaToText(*ref.Tokens, options));
}

TXlsxChartFormulaRecord TXlsxChart::ParseFormula(const std::u16string &text) const {
    TXlsxChartFormulaRecord record;
    const int sheet = FSheetIndex ? std::max(1, FSheetIndex()) : 1;
    // Accepts text with or without "=", since the sign is removed and then added exactly once. A
    // parse error goes to the caller, so edits parse before they change records.
    TFormulaConvertTextToInternal parser(FContext.Workbook, sheet, u"=" + WithoutEquals(text));
    parser.Parse();
    record.Tokens = parser.DetachResult();
    return record;
}

std::optional<TXlsxChartFormulaRecord> TXlsxChart::TitleReference(const std::u16string &text) const {
    // Text that starts with "=" is meant as a formula, so an error in it is reported and does not
    // turn it into a literal title.
    if (IsFormulaText(text))
        return ParseFormula(text);
    // A title reference comes back from the series without "=", always through its sheet: text
    // that is one such reference is still that reference, and any other text is a literal title.
    if (text.find(u'!') == std::u16string::npos)
        return std::nullopt;
    try {
        TXlsxChartFormulaRecord record = ParseFormula(text);
        // Exactly one token is required: "Sheet1!$A$1" is a reference, while "Sheet1!$A$1+1"
        // parses but stays a literal title. A parse failure also ends as a literal.
        if (record.Tokens && record.Tokens->Count() == 1) {
            const int base = record.Tokens->GetItem(0)->GetBaseId();
            if (base == tkRef3d || base == tkArea3d)
                return record;
        }
    } catch (const EZoduVerException &) {
    }
    return std::nullopt;
}

std::vector<TCellValue> TXlsxChart::Evaluate(const TXlsxChartFormulaRecord &ref) const {
    // A context without an evaluator gives no values; formula texts are still available then.
    if (ref.IsEmpty() || !FContext.Evaluate)
        return {};
    return FContext.Evaluate(*ref.Tokens).Values;
}

// --- Series ----------------------------------------------------------------------------------

IChartSeries TXlsxChart::BuildSeries(const TXlsxChartSer &s, int subchart, bool withFormulas, bool withValues,
                                     bool withOptions) const {
    // subchart is the 0-based position of the definition that holds s, and the plot area has to
    // exist. The three flags let a caller skip work, above all evaluating references.
    IChartSeries series = NewChartSeries();
    const int family = PlotArea()->Definitions[subchart].Type;
    if (withOptions) {
        for (const TXlsxChartDPt &point : s.Points)
            if (point.Index >= 0 && point.Index <= 2147483646)
                series->PointOptions().Add(XlsxPointOptions(point, s, family));
        series->PointOptions().Add(XlsxSeriesOptions(s, family));
    }
    // Direction 1 is vertical; any other value is taken as horizontal.
    for (const TXlsxChartErrBars &bars : s.ErrorBars) {
        std::unique_ptr<TChartErrorBars> api = ErrorBarsOf(bars, withFormulas, withValues);
        if (bars.Direction == 1)
            series->SetYErrorBars(std::move(api));
        else
            series->SetXErrorBars(std::move(api));
    }
    series->SetChartOptionsIndex(subchart);
    series->SetSeriesIndex(static_cast<int>(s.Index));
    series->SetPlotOrder(static_cast<int>(s.Order));
    const TXlsxChartFormulaRecord *title = s.Tx && s.Tx->Ref ? &*s.Tx->Ref : nullptr;
    // The comparison relies on the order of the enum, where the kinds up to cskStrRef count as
    // references. A reference kind without tokens is treated as if it had no reference.
    const TXlsxChartFormulaRecord *categories =
        s.HasCategories && s.Categories.Kind <= cskStrRef && !s.Categories.Ref.IsEmpty() ? &s.Categories.Ref : nullptr;
    const TXlsxChartFormulaRecord *values = s.HasValues && s.Values.IsReference() ? &s.Values.Ref : nullptr;
    if (withFormulas) {
        if (title)
            series->SetTitleFormula(FormulaText(*title));
        if (values)
            series->SetValuesFormula(FormulaText(*values));
        if (categories)
            series->SetCategoriesFormula(FormulaText(*categories));
    }
    // Literal titles, values and categories are left out too, not only evaluated ones.
    if (!withValues)
        return series;
    if (title) {
        const std::vector<TCellValue> texts = Evaluate(*title);
        // An evaluation without results leaves the title value unset and does not make it an empty
        // text.
        if (!texts.empty())
            series->SetTitleValue(TCellValue::FromText(ChartJoinedText(texts)));
    } else if (!s.TxValue.empty()) {
        series->SetTitleValue(TCellValue::FromText(s.TxValue));
    }
    if (values) {
        series->SetValues(Evaluate(*values));
    } else if (s.HasValues) {
        std::vector<TCellValue> literal;
        std::vector<std::u16string> formats;
        LiteralPoints(s.Values.NumLit, literal, formats);
        series->SetValues(std::move(literal));
        series->SetValueFormats(std::move(formats));
    }
    if (categories) {
        series->SetCategoryValues(Evaluate(*categories));
    } else if (s.HasCategories) {
        std::vector<TCellValue> literal;
        std::vector<std::u16string> formats;
        // Only numeric literals carry number formats; text categories are filled below with the
        // same index limit and gap rule as LiteralPoints.
        if (s.Categories.Kind == cskNumLit) {
            LiteralPoints(s.Categories.NumLit, literal, formats);
            series->SetCategoryFormats(std::move(formats));
        } else {
            for (const TXlsxChartStrVal &point : s.Categories.StrLit.Points) {
                if (point.Index < 0 || point.Index > MaxLiteralPoint)
                    continue;
                if (static_cast<std::size_t>(point.Index) >= literal.size())
                    literal.resize(static_cast<std::size_t>(point.Index) + 1);
                literal[static_cast<std::size_t>(point.Index)] = TCellValue::FromText(point.Value);
            }
        }
        series->SetCategoryValues(std::move(literal));
    }
    return series;
}

IChartSeries TXlsxChart::GetSeries(int seriesIndex, bool withFormulas, bool withValues, bool withOptions) const {
    CheckSeriesIndex(seriesIndex);
    // The index is checked first, so a wrong number still raises an error when the sheet is gone.
    // A valid one then gives a series whose title, values and categories are #REF!.
    if (!SheetExists()) {
        IChartSeries gone = NewChartSeries();
        const TCellValue ref = TCellValue::FromError(ErrRef);
        gone->SetTitleValue(ref);
        gone->SetValues({ref});
        gone->SetCategoryValues({ref});
        return gone;
    }
    int definition = 0;
    // SeriesByIndex counts from 0 across all definitions and returns the position of the one that
    // holds the series.
    const TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, definition);
    return BuildSeries(s, definition, withFormulas, withValues, withOptions);
}

IChartSeries TXlsxChart::GetSubchartSeries(int subchartPos, int index, bool withFormulas, bool withValues,
                                           bool withOptions) const {
    TXlsxChartDefinition &d = Subchart(subchartPos);
    if (d.SeriesCount() == 0)
        RaiseCoreError(6, {u"SeriesIndex", index});
    if (index < 1 || index > d.SeriesCount())
        RaiseCoreError(5, {u"SeriesIndex", index, 1, d.SeriesCount()});
    // Any valid number gives the same #REF! series then, and number 1 exists because this subchart
    // has series.
    if (!SheetExists())
        return GetSeries(1, withFormulas, withValues, withOptions);
    return BuildSeries(d.Series[index - 1], subchartPos - 1, withFormulas, withValues, withOptions);
}

// Replaces title, values, categories, data points and error bars of s by those of the definition.
// A negative newIndex keeps the series' index and order; AddSeries passes a new number.
void TXlsxChart::WriteSeries(TXlsxChartSer &s, int family, const TChartSeries &definition, std::int64_t newIndex) {
    // Parse everything first: a formula that does not convert changes nothing.
    std::optional<TXlsxChartFormulaRecord> title, values, categories;
    const std::u16string &titleText = definition.TitleFormula();
    title = TitleReference(titleText);
    if (!StrTrim(definition.ValuesFormula()).empty())
        values = ParseFormula(definition.ValuesFormula());
    if (!StrTrim(definition.CategoriesFormula()).empty())
        categories = ParseFormula(definition.CategoriesFormula());
    std::vector<TXlsxChartErrBars> errorBars;
    // Error bars can hold formulas as well, so they are converted in the parsing phase, before s
    // is touched.
    for (const TChartErrorBars *bars : {definition.XErrorBars(), definition.YErrorBars()})
        if (bars)
            errorBars.push_back(ErrorBarsRecord(*bars, bars == definition.YErrorBars()));

    if (title) {
        TXlsxChartTx &tx = s.Tx.Make();
        tx.Ref = std::move(*title);
        s.TxValue.clear();
    } else {
        s.Tx.reset();
        // A literal title comes from the formula text when there is one, else from the title
        // value, else it is empty.
        s.TxValue = !titleText.empty() ? titleText
                    : definition.TitleValue().IsEmpty()
                        ? std::u16string()
                        : CellValueToText(definition.TitleValue());
    }
    s.HasValues = true;
    // Starts from an empty source, so that a former reference cannot remain beside new literal
    // values, or the other way round.
    s.Values = TXlsxChartNumDataSource();
    if (values)
        s.Values.Ref = std::move(*values);
    else
        s.Values.NumLit = XlsxNumberLiteral(definition.Values(), definition.ValueFormats(), Dates1904());
    s.Categories = TXlsxChartAxDataSource();
    s.HasCategories = categories || !definition.CategoryValues().empty();
    if (categories) {
        // The kind is the text reference whatever the cells hold; BuildSeries reads reference
        // kinds alike.
        s.Categories.Kind = cskStrRef;
        s.Categories.Ref = std::move(*categories);
    } else if (s.HasCategories) {
        SetXlsxLiteralCategories(definition.CategoryValues(), definition.CategoryFormats(), s.Categories);
    }
    // The point list is built anew, so a point missing from the definition loses its former
    // formatting. The entry under WholeSeriesPointIndex goes to the series itself, and other
    // negative indexes are skipped.
    std::vector<TXlsxChartDPt> points;
    for (const auto &[index, options] : definition.PointOptions()) {
        if (index == WholeSeriesPointIndex)
            SetXlsxSeriesOptions(s, family, *options);
        else if (index >= 0)
            points.push_back(XlsxDataPoint(*options, s, family));
    }
    s.Points = std::move(points);
    s.ErrorBars = std::move(errorBars);
    if (newIndex >= 0)
        s.Index = s.Order = newIndex;
    Changed();
}

// Codes for the bar side are 0 both, 1 minus and 2 plus; codes for the error type are set in the
// switch, with 0 for custom. ErrorBarsOf uses these numbers as table positions, so the two methods
// have to change together.
TXlsxChartErrBars TXlsxChart::ErrorBarsRecord(const TChartErrorBars &bars, bool vertical) const {
    TXlsxChartErrBars record;
    record.Direction = vertical ? 1 : 0;
    record.BarType = bars.BarType == ebbPlus ? 2 : bars.BarType == ebbMinus ? 1 : 0;
    switch (bars.ErrorType) {
    case ebePercentage:
        record.ValueType = 2;
        break;
    case ebeFixedValue:
        record.ValueType = 1;
        break;
    case ebeStandardDeviation:
        record.ValueType = 3;
        break;
    case ebeStandardError:
        record.ValueType = 4;
        break;
    default:
        record.ValueType = 0;
        break;
    }
    record.NoEndCap = bars.EndCaps == 0;
    record.Value = bars.ErrorValue;
    record.ShapeProps = ChartLineShapeProps(bars.Line);
    // A formula wins over values given with it. With neither, the result stays unset, which
    // ErrorBarsOf reads as a side without data.
    const auto source = [&](const std::u16string &formula, const std::vector<TCellValue> &values) {
        TOwned<TXlsxChartNumDataSource> data;
        if (!StrTrim(formula).empty())
            data.Make().Ref = ParseFormula(formula);
        else if (!values.empty())
            data.Make().NumLit = XlsxNumberLiteral(values, {}, Dates1904());
        return data;
    };
    record.Plus = source(bars.PlusFormula, bars.PlusValues);
    record.Minus = source(bars.MinusFormula, bars.MinusValues);
    return record;
}

std::unique_ptr<TChartErrorBars> TXlsxChart::ErrorBarsOf(const TXlsxChartErrBars &bars, bool withFormulas,
                                                         bool withValues) const {
    // The position in each table is the code stored in the record, so the order of the entries
    // matters.
    static constexpr int BarTypes[] = {ebbBoth, ebbMinus, ebbPlus};
    static constexpr int ErrorTypes[] = {ebeCustom, ebeFixedValue, ebePercentage, ebeStandardDeviation,
                                         ebeStandardError};
    std::u16string formulas[2];
    std::vector<TCellValue> values[2];
    // Index 0 is plus and index 1 minus in all three arrays; the constructor call below relies on
    // it.
    const TOwned<TXlsxChartNumDataSource> *sources[2] = {&bars.Plus, &bars.Minus};
    for (int k = 0; k < 2; ++k) {
        if (!*sources[k])
            continue;
        const TXlsxChartNumDataSource &data = **sources[k];
        if (data.IsReference()) {
            if (withFormulas)
                formulas[k] = FormulaText(data.Ref);
            if (withValues)
                values[k] = Evaluate(data.Ref);
        } else if (withValues) {
            std::vector<std::u16string> formats;
            LiteralPoints(data.NumLit, values[k], formats);
        }
    }
    // Codes outside the tables read as bars on both sides and as a fixed value, so a strange
    // record cannot index past the arrays.
    return std::make_unique<TChartErrorBars>(
        bars.Direction == 1 ? ebdY : ebdX, BarTypes[bars.BarType >= 0 && bars.BarType <= 2 ? bars.BarType : 0],
        ErrorTypes[bars.ValueType >= 0 && bars.ValueType <= 4 ? bars.ValueType : 1], bars.NoEndCap ? 0 : 1, bars.Value,
        ChartLineOptionsOf(bars.ShapeProps), std::move(formulas[0]), std::move(formulas[1]), std::move(values[0]),
        std::move(values[1]));
}

std::unique_ptr<TChartSeriesOptions> TXlsxChart::GetSeriesOptions(int seriesIndex) const {
    CheckSeriesIndex(seriesIndex);
    int d = 0;
    // Finds the series and its definition together, because the family of the definition decides
    // which options apply to the series.
    const TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, d);
    return XlsxSeriesOptions(s, PlotArea()->Definitions[d].Type);
}

void TXlsxChart::SetSeriesOptions(int seriesIndex, const TChartSeriesOptions &options) {
    CheckSeriesIndex(seriesIndex);
    int d = 0;
    TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, d);
    SetXlsxSeriesOptions(s, PlotArea()->Definitions[d].Type, options);
    Changed();
}

bool TXlsxChart::GetSmooth(int seriesIndex) const {
    CheckSeriesIndex(seriesIndex);
    int d = 0;
    const TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, d);
    return XlsxSeriesSmooth(s, PlotArea()->Definitions[d].Type);
}

void TXlsxChart::SetSmooth(int seriesIndex, bool value) {
    CheckSeriesIndex(seriesIndex);
    int d = 0;
    TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, d);
    SetXlsxSeriesSmooth(s, PlotArea()->Definitions[d].Type, value);
    Changed();
}

// Literal values are written with this date system, so that dates become the serial numbers the
// workbook uses. Without a workbook it is the 1900 system.
bool TXlsxChart::Dates1904() const {
    return FContext.Workbook && FContext.Workbook->Dates1904();
}

void TXlsxChart::SetSeries(int seriesIndex, const TChartSeries &definition) {
    CheckSeriesIndex(seriesIndex);
    // With the sheet gone the call does nothing and raises no error, as there is no place to
    // resolve references from.
    if (!SheetExists())
        return;
    int d = 0;
    TXlsxChartSer &s = PlotArea()->SeriesByIndex(seriesIndex - 1, d);
    WriteSeries(s, PlotArea()->Definitions[d].Type, definition, -1);
}

void TXlsxChart::SetSubchartSeries(int subchartPos, int index, const TChartSeries &definition) {
    // This check covers the whole chart and ensures that index is at least 1 and that a plot area
    // exists. The upper limit within the subchart is checked separately below.
    CheckSeriesIndex(index);
    TXlsxChartPlotArea *plot = PlotArea();
    if (subchartPos < 1 || subchartPos > SubchartCount())
        RaiseIndexOutOfBounds();
    TXlsxChartDefinition &d = plot->Definitions[subchartPos - 1];
    if (index > d.SeriesCount())
        RaiseIndexOutOfBounds();
    if (!SheetExists())
        return;
    WriteSeries(d.Series[index - 1], d.Type, definition, -1);
}

// Gives a number above every index and order in use and never below the number of series: indexes
// 0 and 5 give 6, and a chart without series gives 0.
std::int64_t TXlsxChart::NextSeriesIndex() const {
    std::int64_t largest = -1;
    int count = 0;
    if (const TXlsxChartPlotArea *plot = PlotArea())
        for (const TXlsxChartDefinition &d : plot->Definitions)
            for (const TXlsxChartSer &s : d.Series) {
                ++count;
                // Numbers are read as signed 32-bit values, so 4294967295 counts as -1 and does
                // not push the next index out of range.
                largest = std::max({largest, static_cast<std::int64_t>(static_cast<std::int32_t>(s.Index)),
                                    static_cast<std::int64_t>(static_cast<std::int32_t>(s.Order))});
            }
    return std::max<std::int64_t>(largest, count - 1) + 1;
}

int TXlsxChart::AddSeries(const TChartSeries &definition) {
    TXlsxChartPlotArea *plot = PlotArea();
    if (!plot || plot->Definitions.empty())
        RaiseXlsAdapterError(68);
    // Taken before the new series is appended; otherwise the series would count itself and a
    // number would be skipped.
    const std::int64_t next = NextSeriesIndex();
    plot->Definitions.back().AddSeries();
    // The series is the last one of the last subchart, so the total count is also its 1-based
    // number.
    const int n = SeriesCount();
    if (SheetExists())
        WriteSeries(plot->Definitions.back().Series.back(), plot->Definitions.back().Type, definition, next);
    return n;
}

void TXlsxChart::DeleteSeries(int seriesIndex) {
    CheckSeriesIndex(seriesIndex);
    TXlsxChartPlotArea &plot = *PlotArea();
    // Walks through the subcharts, taking off their counts. With subcharts of 2 and 3 series,
    // number 4 starts as 3, becomes 1 in the second subchart, and deletes the second series there.
    int remaining = seriesIndex - 1;
    for (int position = 0; position < static_cast<int>(plot.Definitions.size()); ++position) {
        TXlsxChartDefinition &d = plot.Definitions[position];
        if (remaining >= d.SeriesCount()) {
            remaining -= d.SeriesCount();
            continue;
        }
        d.DeleteSeries(remaining);
        // The last subchart stays, even without series.
        if (d.SeriesCount() == 0 && plot.Definitions.size() > 1)
            RemoveSubchart(position);
        Changed();
        // Leaves at once, since removing a subchart shifts the positions the loop runs over.
        return;
    }
}

// Removes the definition and, when no other definition uses any of its axes, those axes as well.
// One shared id keeps all of them. It does not call Changed; that is left to the caller.
void TXlsxChart::RemoveSubchart(int position) {
    TXlsxChartPlotArea &plot = *PlotArea();
    // The ids are needed for comparing with the other definitions and for finding the axes, so
    // they are collected first and the definition is erased last.
    const std::vector<std::int64_t> ids = plot.Definitions[position].AxisIds;
    bool shared = false;
    for (int other = 0; other < static_cast<int>(plot.Definitions.size()); ++other)
        if (other != position)
            for (std::int64_t id : plot.Definitions[other].AxisIds)
                shared = shared || std::find(ids.begin(), ids.end(), id) != ids.end();
    if (!shared)
        for (int i = static_cast<int>(plot.Axes.size()) - 1; i >= 0; --i)
            if (std::find(ids.begin(), ids.end(), plot.Axes[i].Id) != ids.end())
                plot.Axes.erase(plot.Axes.begin() + i);
    plot.Definitions.erase(plot.Definitions.begin() + position);
}

// chartType is a family code as stored in a definition, and axisIndex is 0 for the primary and 1
// for the secondary axes. Without a plot area nothing happens.
void TXlsxChart::AddSubchart(int chartType, int axisIndex) {
    if (axisIndex < 0 || axisIndex > 1)
        RaiseCoreError(5, {u"AxisIndex", axisIndex, 0, 1});
    TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return;
    // Empty subcharts at the end are replaced by the new one, even when that leaves none for a
    // moment. Empty ones before a filled subchart stay.
    while (!plot->Definitions.empty() && plot->Definitions.back().Series.empty())
        RemoveSubchart(static_cast<int>(plot->Definitions.size()) - 1);
    // Comparing with this count tells whether a new pair of axes was made; an existing secondary
    // pair keeps its settings.
    const std::size_t axes = plot->Axes.size();
    plot->AddChartDefinition(chartType, axisIndex);
    // A new secondary pair stands as it does in a spreadsheet: its value axis on the right,
    // crossing at the largest category, its category axis hidden behind the primary one.
    if (axisIndex == 1 && plot->Axes.size() == axes + 2) {
        TXlsxChartAxis &x = plot->Axes[axes], &y = plot->Axes[axes + 1];
        x.Deleted = true;
        x.Position = 3;
        y.Position = 2;
        y.CrossesKind = 3;
    }
    Changed();
}

// --- Title and legend ------------------------------------------------------------------------

IDataLabel TXlsxChart::Title() const {
    // Null means that no title is stored, whether or not an automatic one is allowed.
    const TXlsxChartChartRecord *chart = FSpace->Chart.get();
    if (!chart || !chart->Title)
        return nullptr;
    const TXlsxChartTitle &record = *chart->Title;
    IDataLabel title = std::make_shared<TDataLabel>();
    title->SetLinkKind(loChartTitle);
    const TXlsxChartTx *tx = record.Tx.get();
    if (tx) {
        // A reference gives both the formula and its current values, while rich text gives only
        // its plain text as one value.
        if (tx->Ref) {
            title->SetTextFormula(FormulaText(*tx->Ref));
            title->SetTextValues(Evaluate(*tx->Ref));
        } else if (tx->Rich) {
            title->SetTextValues({TCellValue::FromText(tx->Rich->Text.TextOf())});
        }
    }
    // The font of the title's own text, else of its text properties.
    IChartTextOptions text = tx && tx->Rich && !tx->Rich->Text.Paragraphs.empty()
                                 ? ChartTextOptionsOf(tx->Rich, GetDefaultTitleFont(), TextWorkbook())
                                 : ChartTextOptionsOf(record.TextProps, GetDefaultTitleFont(), TextWorkbook());
    // The background counts as opaque only when a fill is present, visible and not of the no-fill
    // type.
    const bool filled = record.ShapeProps && record.ShapeProps->Fill && record.ShapeProps->FillVisible &&
                        record.ShapeProps->Fill->FillType() != ftNoFill;
    text->SetBackgroundMode(filled ? bmOpaque : bmTransparent);
    text->SetHorizontalAlignment(2);
    title->SetTextOptions(std::move(text));
    auto options = std::make_unique<TDataLabelOptions>();
    options->Deleted = chart->AutoTitleDeleted.value_or(false) ? 1 : 0;
    title->SetOptions(std::move(options));
    if (record.ShapeProps)
        title->SetFrame(ChartFrameOptionsOf(record.ShapeProps, false));
    const NullableTChartRelativeRectangle place = ChartFullRectangleOf(record.Layout);
    if (place.HasValue()) {
        title->SetManualLayout(place);
        // SetTitle writes a layout only with this position, so setting it here lets a title that
        // is read and set again keep its place.
        title->Options()->Position = clpManual;
    }
    return title;
}

void TXlsxChart::SetTitle(const IDataLabel &title) {
    TXlsxChartChartRecord *chart = FSpace->Chart.get();
    if (!chart)
        return;
    if (!title) {
        // Removing the title also sets the flag, so that no automatic title takes its place.
        chart->Title.reset();
        chart->AutoTitleDeleted = true;
        Changed();
        return;
    }
    // Parsed before the record is created or changed, so a formula that does not convert leaves
    // the present title alone.
    std::optional<TXlsxChartFormulaRecord> ref;
    if (!title->TextFormula().empty())
        ref = ParseFormula(title->TextFormula());
    // An existing title record is reused, which keeps parts not written here.
    TXlsxChartTitle &record = chart->Title ? *chart->Title : chart->Title.Make();
    TXlsxChartTx &tx = record.Tx ? *record.Tx : record.Tx.Make();
    if (ref) {
        // A title holds either a reference or rich text, so setting one clears the other. With a
        // reference the font goes to the title's text properties; with literal text it goes to the
        // text itself, where Title() looks first.
        tx.Ref = std::move(*ref);
        tx.Rich.reset();
        SetChartTextProps(title->TextOptions(), GetDefaultFont(), record.TextProps);
    } else {
        tx.Rich = ChartRetitledText(tx.Rich, ChartJoinedText(title->TextValues()));
        tx.Ref.reset();
        if (title->TextOptions())
            SetChartTextProps(title->TextOptions(), GetDefaultFont(), tx.Rich);
    }
    SetChartShapeProps(title->Frame(), record.ShapeProps);
    // Without a manual layout in the new title, a layout already in the record stays as it is.
    if (title->ManualLayout().HasValue() && title->Options() && title->Options()->Position == clpManual)
        (record.Layout ? *record.Layout : record.Layout.Make()).Manual =
            ChartManualLayoutOf(title->ManualLayout().Value(), std::nullopt);
    chart->AutoTitleDeleted = false;
    Changed();
}

bool TXlsxChart::HasLegend() const {
    return FSpace->Chart && FSpace->Chart->Legend;
}

void TXlsxChart::DeleteLegend() {
    // A chart without a legend is left alone and no change is reported.
    if (!FSpace->Chart || !FSpace->Chart->Legend)
        return;
    FSpace->Chart->Legend.reset();
    Changed();
}

} // namespace sheet
