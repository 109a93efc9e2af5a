/*
 * Builds package chart records from a binary chart by filling a new chart space, partly by hand
 * and partly through a TXlsxChart laid over the same space. Each chart group that has a package
 * family becomes a definition, and its series are added to it at once, because the target appends
 * to the newest definition. Titles of axes and chart follow when the definitions and their axes
 * exist. Formula texts are parsed against the given file and sheet but not evaluated. The result
 * is null when no group could be turned into a definition.
 */
#include "sheet/xlsx/writer/XlsChartExport.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/xlsx/writer/XlsxChart.h"

#include <utility>

namespace sheet {

namespace {

// 0 stands for a chart type without a package family here; the caller skips such a group before it
// makes a definition.
int FamilyOf(const TChartOptions &options) {
    switch (options.ChartType()) {
    case ctArea:
        return cfArea;
    case ctBar:
        return cfBar;
    case ctLine:
        return cfLine;
    case ctPie:
        return cfPie;
    case ctScatter:
        return cfScatter;
    case ctBubble:
        return cfBubble;
    default:
        return 0;
    }
}

// An XLS series title is a reference or a literal text, both without "=": a text that reads as a
// reference is one.
bool IsReferenceText(TExcelFile &file, int sheetIndex, const std::u16string &text) {
    if (text.empty())
        return false;
    // The parser is used only as a test: its result is dropped, and a text it rejects by throwing
    // counts as literal.
    try {
        TFormulaConvertTextToInternal parser(&file, sheetIndex, u"=" + text);
        parser.Parse();
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// A title of an XLS chart or axis as the package holds it: a text that does not read as a
// reference is the title's literal text.
IDataLabel PackageTitle(TExcelFile &file, int sheetIndex, const TDataLabel &title) {
    // Works on a copy so that the title of the source chart stays as it is.
    IDataLabel copy = title.Copy();
    if (!copy->TextFormula().empty() && !IsReferenceText(file, sheetIndex, copy->TextFormula())) {
        // The text moves from the formula to the values because SetTitle parses a non-empty
        // formula and would throw on plain words.
        copy->SetTextValues({TCellValue::FromText(copy->TextFormula())});
        copy->SetTextFormula(u"");
    }
    return copy;
}

} // namespace

std::shared_ptr<TXlsxChartSpaceRecord> XlsxChartOfXlsChart(TXlsChart &chart, TExcelFile &file, int sheetIndex) {
    auto space = std::make_shared<TXlsxChartSpaceRecord>();
    space->SheetIndex = sheetIndex;
    space->Date1904 = file.Dates1904();
    TXlsxChartChartRecord &record = space->Chart.Make();
    TXlsxChartPlotArea &plot = record.PlotArea.Make();
    record.DisplayBlanksAs = chart.PlotEmptyCells() == pecZero ? 1 : chart.PlotEmptyCells() == pecInterpolate ? 2 : 0;
    record.PlotVisibleOnly = !chart.ShowHiddenData();

    std::vector<IChartSeries> series;
    for (int i = 1; i <= chart.SeriesCount(); ++i)
        series.push_back(chart.GetSeries(i, true, false, true)); // formulas and values
    // Only formula texts are turned into references here: no evaluation is needed.
    TChartFormulaContext context;
    context.Workbook = &file;
    // The target edits the same space that is returned, so what it writes needs no copying back.
    TXlsxChart target(space, context, [sheetIndex] { return sheetIndex; }, {});
    std::vector<bool> placed(series.size(), false);
    const std::vector<IChartOptions> groups = chart.ChartOptions();
    for (const IChartOptions &group : groups) {
        const int family = FamilyOf(*group);
        if (family == 0)
            continue;
        TXlsxChartDefinition &d = plot.AddChartDefinition(family, group->AxisGroup());
        d.VaryColors = group->VaryColors();
        if (const auto *stacked = dynamic_cast<const IStackedOptions *>(group.get()))
            d.Grouping = stacked->StackedMode() == smStacked          ? cgStacked
                         : stacked->StackedMode() == smPercentStacked ? cgPercentStacked
                         : family == cfBar                           ? cgClustered
                                                                     : cgStandard;
        if (const auto *bar = dynamic_cast<const TBarChartOptions *>(group.get())) {
            d.ColumnDirection = !bar->Horizontal();
            d.GapWidth = bar->GapWidth() / 100;
            d.Overlap = bar->Overlap() / 100;
        } else if (const auto *pie = dynamic_cast<const TPieChartOptions *>(group.get())) {
            d.PieClass = pie->IsDoughnut() ? 2 : 0;
            // The record holds a fraction: a stored 75 becomes 0.75, and a doughnut without a size
            // gets 0.5.
            d.HoleSize = pie->IsDoughnut() && pie->HoleSize() > 0 ? pie->HoleSize() / 100.0 : 0.5;
            // Brings a negative angle into 0 to 359: -90 becomes 270, and 360 becomes 0.
            d.FirstSliceAngle = (pie->FirstSliceAngle() + 360) % 360;
        } else if (family == cfScatter) {
            d.ScatterStyle = u"lineMarker";
        }
        // Its series, or every series left when it is the last group.
        const bool last = &group == &groups.back();
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (placed[i] || (series[i]->ChartOptionsIndex() != group->ZOrder() && !last))
                continue;
            // Marks the series as taken, so that the last group, which accepts any index, does not
            // add it a second time.
            placed[i] = true;
            const TChartSeries &from = *series[i];
            IChartSeries definition = NewChartSeries();
            // The "=" is added only to text that parsed, since the target treats text with that
            // sign as a formula and lets a parse error through.
            definition->SetTitleFormula(IsReferenceText(file, sheetIndex, from.TitleFormula()) ? u"=" + from.TitleFormula()
                                                                                               : from.TitleFormula());
            definition->SetValuesFormula(from.ValuesFormula());
            definition->SetCategoriesFormula(from.CategoriesFormula());
            // Literal data stays literal.
            definition->SetValues(from.Values());
            definition->SetCategoryValues(from.CategoryValues());
            // AddSeries also gives the series its index and order, so they are numbered in the
            // order they are placed here.
            target.AddSeries(*definition);
        }
    }
    if (plot.Definitions.empty())
        return nullptr;
    // The axes take their titles; the rest of each axis keeps the writer's defaults.
    const std::vector<IChartAxis> made = target.Axes();
    for (const IChartAxis &from : chart.Axes())
        for (const IChartAxis &to : made)
            if (to->AxisGroup() == from->AxisGroup()) {
                // Horizontal and vertical axes are paired one to one; a pair with a side missing
                // is skipped, and a source axis without a title clears the title of the made one.
                for (auto [source, axis] : {std::pair{from->XAxis(), to->XAxis()}, std::pair{from->YAxis(), to->YAxis()}})
                    if (source && axis)
                        axis->Title = source->Title ? PackageTitle(file, sheetIndex, *source->Title) : nullptr;
                target.SetChartAxis(to);
            }
    if (const IDataLabel &title = chart.Title()) {
        target.SetTitle(PackageTitle(file, sheetIndex, *title));
    } else {
        // Without this flag a spreadsheet may show an automatic title, such as the name of a
        // single series.
        record.AutoTitleDeleted = true;
    }
    if (const IChartLegend legend = chart.Legend()) {
        TXlsxChartLegend &l = record.Legend.Make();
        // A placement outside 0 to 4 falls back to 3.
        l.Position = legend->Placement() >= 0 && legend->Placement() <= 4 ? legend->Placement() : 3;
        l.Overlay = legend->Overlay();
    }
    return space;
}

} // namespace sheet
