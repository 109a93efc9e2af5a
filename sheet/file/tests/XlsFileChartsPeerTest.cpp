// Charts through the file object: LibreOffice makes over UNO a bar chart with error bars on a
// filled chart area and a smoothed line chart with markers on a filled plot area, and saves them
// as .xls; we read their frames, series formatting and error bars, change them through the file
// object, save, and LibreOffice's .xlsx of our file must show the change. (LibreOffice's .xlsx
// leaves out the bars above only that it wrote into the .xls for the second series.)
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The colours the book is expected to hold. The dump of LibreOffice's .xlsx, compared further
// down, has the same ones as text, such as ffff99 for the chart area.
constexpr std::uint32_t ChartAreaRgb = 0xFFFF99, PlotAreaRgb = 0xCCE5FF, BarRgb = 0x3366CC, SeriesLineRgb = 0xCC0000;

// A null fill fails the cast just like one that is not solid. Both give 0xFF000000, which no
// colour masked to 24 bits can equal, so a missing fill never passes for black.
std::uint32_t Rgb(const IFillStyle &fill) {
    const auto *solid = dynamic_cast<const TSolidFill *>(fill.get());
    return solid ? ResolveDrawingColor(solid->Color, nullptr).ToArgb() & 0xFFFFFF : 0xFF000000u;
}

std::uint32_t FillRgb(const IChartFillOptions &fill) {
    return fill && fill->ShapeFill() ? Rgb(fill->ShapeFill()->OwnFill()) : 0xFF000000u;
}

// The reference is bound to the temporary the conditional makes, which therefore lives to the end
// of the function. Options, shape or line style may each be missing and then give the no-colour
// value.
std::uint32_t LineRgb(const IChartLineOptions &line) {
    const IShapeLine &shape = line ? line->ShapeLine() : nullptr;
    return shape && shape->OwnLineStyle() ? Rgb(shape->OwnLineStyle()->Fill) : 0xFF000000u;
}

// Splits the script's output into lines, one for each chart, so that a chart too many or too few
// fails the comparison as well.
std::vector<std::string> DumpCharts(const std::string &xlsx) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_options_book.py", "dump", xlsx}, &out), 0);
    std::vector<std::string> lines;
    // A final line break adds no empty line: for "a\nb\n" the loop takes "a" at 0 and "b" at 2,
    // then stops at 4. A last line without a break is taken up to the end, as substr cuts the
    // length down.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// The book is made once for all tests, which open it anew and save under other names, so none sees
// the changes of another.
class XlsFileChartsPeer : public ::testing::Test {
protected:
    // The folder is made before the path that is built from it.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        Xls = new std::string(Folder->File("charts.xls"));
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chart_options_book.py", "write",
                              Folder->File("data.xlsx"), *Xls, Folder->File("uno")}),
                  0);
    }
    static void TearDownTestSuite() {
        delete Xls;
        delete Folder;
    }

    // Chart n of the data sheet: 1 the bar chart, 2 the line chart.
    static IExcelChart Chart(TXlsFile &book, int n) {
        // GetChart counts the objects of the active sheet, so the data sheet is made active each
        // time.
        book.SetActiveSheet(1);
        // Null for an object that is no .xls chart; the failure is recorded, but the caller still
        // gets the null.
        IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(n));
        EXPECT_TRUE(chart) << "object " << n;
        return chart;
    }

    static TTempFolder *Folder;
    static std::string *Xls;
};

TTempFolder *XlsFileChartsPeer::Folder = nullptr;
std::string *XlsFileChartsPeer::Xls = nullptr;

TEST_F(XlsFileChartsPeer, FramesSeriesOptionsAndErrorBarsLoad) {
    TXlsFile book(Utf8ToUtf16(*Xls));
    book.SetActiveSheet(1);
    EXPECT_EQ(book.ActiveSheetChartCount(), 2);

    IExcelChart bars = Chart(book, 1);
    ASSERT_TRUE(bars && bars->Background());
    EXPECT_EQ(FillRgb(bars->Background()->Fill()), ChartAreaRgb);
    ASSERT_EQ(bars->SeriesCount(), 2);
    // The second flag asks for the formatting options, the third for the cells' values. Series
    // count from 1, while Values() counts from 0: Values()[2] is the third cell, B4, with 35.
    IChartSeries north = bars->GetSeries(1, true, true, true);
    EXPECT_EQ(north->ValuesFormula(), u"Data!$B$2:$B$5");
    ASSERT_EQ(north->Values().size(), 4u);
    EXPECT_EQ(north->Values()[2].AsNumber(), 35) << "the values as the cells hold them";
    // Formatting is kept by point, and this index stands for the series as a whole. Find gives
    // null when nothing is kept there.
    const TChartSeriesOptions *northOptions = north->PointOptions().Find(WholeSeriesPointIndex);
    ASSERT_TRUE(northOptions && northOptions->Fill());
    EXPECT_EQ(FillRgb(northOptions->Fill()), BarRgb);
    // A fill marked automatic would let the program that shows the chart choose the colour,
    // whatever colour is stored.
    EXPECT_FALSE(northOptions->Fill()->AutomaticFill());
    ASSERT_TRUE(north->YErrorBars());
    EXPECT_FALSE(north->XErrorBars());
    EXPECT_EQ(north->YErrorBars()->BarType, ebbBoth) << "plus and minus records make one pair";
    EXPECT_EQ(north->YErrorBars()->ErrorType, ebeFixedValue);
    EXPECT_EQ(north->YErrorBars()->ErrorValue, 2);
    // Bars above only: one record, of the plus kind.
    IChartSeries south = bars->GetSeries(2, true, true, false);
    ASSERT_TRUE(south->YErrorBars());
    EXPECT_EQ(south->YErrorBars()->BarType, ebbPlus);
    EXPECT_EQ(south->YErrorBars()->ErrorValue, 3);
    // One group for both series, since they are drawn as the same type.
    const std::vector<IChartOptions> groups = bars->ChartOptions();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->ChartType(), ctBar);

    IExcelChart trend = Chart(book, 2);
    ASSERT_TRUE(trend);
    IChartPlotArea plot = trend->PlotArea();
    ASSERT_TRUE(plot && plot->Frame());
    EXPECT_EQ(FillRgb(plot->Frame()->Fill()), PlotAreaRgb);
    ASSERT_EQ(trend->SeriesCount(), 1);
    IChartSeries line = trend->GetSeries(1, false, true, false);
    const TChartSeriesOptions *lineOptions = line->PointOptions().Find(WholeSeriesPointIndex);
    ASSERT_TRUE(lineOptions && lineOptions->Line());
    EXPECT_EQ(LineRgb(lineOptions->Line()), SeriesLineRgb);
    EXPECT_FALSE(lineOptions->Line()->AutomaticLine());
    ASSERT_TRUE(lineOptions->MarkerOptions());
    EXPECT_EQ(lineOptions->MarkerOptions()->MarkerType, cmtDiamond);
    ASSERT_TRUE(lineOptions->MiscOptions());
    EXPECT_TRUE(lineOptions->MiscOptions()->Smoothed);
    ASSERT_TRUE(trend->Legend());
    // The legend's text has the workbook font its FONTX names; a chart without default texts has
    // the default fonts.
    ASSERT_TRUE(trend->Legend()->TextOptions());
    EXPECT_FALSE(trend->Legend()->TextOptions()->Font().Font.Name.empty());
    EXPECT_FALSE(ChartFontIsEmpty(trend->DefaultFont()));
    EXPECT_GT(trend->DefaultFont().Font.Size20, 0);
    EXPECT_EQ(trend->DefaultFont().Scale, 1.0);

    // Without options asked for, none are read.
    EXPECT_EQ(trend->GetSeries(1, true, false, false)->PointOptions().Count(), 0);
}

// Works from text: the strings are what the script prints for LibreOffice's .xlsx, one for each
// chart with a part for each series. Each case lists both charts, so a change in one that spills
// over into the other fails too.
TEST_F(XlsFileChartsPeer, ChangesThroughTheFileObjectReachLibreOffice) {
    const std::string north = "| Data!$B$2:$B$5 fill 3366cc line 0 none errbars both fixedVal 2";
    const std::string south = "| Data!$C$2:$C$5 fill ff420e line 0 none";
    const std::string bars = "chart ffff99 plot d9d9d9 legend " + north + " " + south;
    const std::string trendSeries = "| Data!$B$2:$B$5 fill cc0000 line 37800 cc0000 marker diamond smooth 1";
    const std::string trend = "chart ffffff plot cce5ff legend " + trendSeries;
    // LibreOffice's own .xls is converted first, to fix what the conversion makes of an untouched
    // book. If that differs, the cases below would prove nothing about our writing.
    ASSERT_EQ(DumpCharts(ConvertWithLibreOffice(*Folder, *Xls, "xlsx", "theirs")),
              (std::vector<std::string>{bars, trend}))
        << "the charts as LibreOffice wrote them";
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Change;
        std::vector<std::string> Charts;
    } cases[] = {
        {"nothing changed", [](TXlsFile &) {}, {bars, trend}},
        {"the second bar series deleted", [](TXlsFile &b) { Chart(b, 1)->DeleteSeries(2); },
         {"chart ffff99 plot d9d9d9 legend " + north, trend}},
        {"the first bar series deleted: its error bars go with it", [](TXlsFile &b) { Chart(b, 1)->DeleteSeries(1); },
         {"chart ffff99 plot d9d9d9 legend " + south, trend}},
        {"the line chart's legend removed", [](TXlsFile &b) { Chart(b, 2)->RemoveLegend(); },
         {bars, "chart ffffff plot cce5ff no legend " + trendSeries}},
        {"a series added to the line chart",
         [](TXlsFile &b) {
             // Only references are set here, so the colours, line and marker expected for the new
             // series are not given by this code. AddSeries returns 2, the place of the series
             // counted from 1.
             IExcelChart chart = Chart(b, 2);
             IChartSeries series = NewChartSeries();
             series->SetTitleFormula(u"=Data!$C$1");
             series->SetValuesFormula(u"=Data!$C$2:$C$5");
             series->SetCategoriesFormula(u"=Data!$A$2:$A$5");
             EXPECT_EQ(chart->AddSeries(*series), 2);
         },
         {bars, trend + " | Data!$C$2:$C$5 fill ff00ff line 12600 ff00ff marker square smooth 1"}},
    };
    std::vector<std::string> saved;
    for (const auto &c : cases) {
        TXlsFile book(Utf8ToUtf16(*Xls));
        c.Change(book);
        // The cases are all saved before the conversions start; saved[i] belongs to cases[i], and
        // the index also keeps the file names apart.
        saved.push_back(Folder->File("case" + std::to_string(&c - cases) + ".xls"));
        book.WriteWorkbookFile(Utf8ToUtf16(saved.back()), ffAutomatic);
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(DumpCharts(ConvertWithLibreOffice(*Folder, saved[i], "xlsx", "ours" + std::to_string(i))),
                  cases[i].Charts)
            << cases[i].Name;
}

// The shape of the values decides which way the categories are read. A1:B2 is square and could go
// either way, but the values B2:C2 lie along a row, so its columns are the points: A gives Jan
// over Month, B gives 10 over North. The level nearest the values comes first, with an empty line
// between levels.
TEST_F(XlsFileChartsPeer, CategoriesOfSeveralCellsArePointsOfLevels) {
    // Data holds Month, North, South in A1:C1 over Jan 10 30, Feb 20 25, Mar 35 15, Apr 5 40.
    const struct {
        const char *Name;
        const char16_t *Values, *Categories;
        std::vector<std::u16string> Labels;
    } cases[] = {
        {"values down a column, categories of two columns",
         u"=Data!$C$2:$C$5",
         u"=Data!$A$2:$B$5",
         {u"10\n\nJan", u"20\n\nFeb", u"35\n\nMar", u"5\n\nApr"}},
        {"values along a row, categories of two rows",
         u"=Data!$B$2:$C$2",
         u"=Data!$A$1:$B$2",
         {u"Jan\n\nMonth", u"10\n\nNorth"}},
        {"one column of categories", u"=Data!$C$2:$C$5", u"=Data!$A$2:$A$5", {u"Jan", u"Feb", u"Mar", u"Apr"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Opened anew, so that each case replaces the series of the untouched chart.
        TXlsFile book(Utf8ToUtf16(*Xls));
        IExcelChart chart = Chart(book, 1);
        IChartSeries definition = NewChartSeries();
        definition->SetValuesFormula(c.Values);
        definition->SetCategoriesFormula(c.Categories);
        chart->SetSeries(1, *definition);
        // Only the values are asked for, so neither formulas nor formatting are needed to work out
        // the categories.
        const IChartSeries series = chart->GetSeries(1, false, false, true);
        std::vector<std::u16string> labels;
        for (const TCellValue &v : series->CategoryValues())
            labels.push_back(CellValueToText(v));
        EXPECT_EQ(labels, c.Labels);
    }
    // The cells of a hidden row are left out unless the chart shows hidden data.
    TXlsFile book(Utf8ToUtf16(*Xls));
    IExcelChart chart = Chart(book, 1);
    // Row 3 holds Feb with 25 in column C, so exactly these two must go, and together: a value
    // without its label would shift the points after it.
    book.StoreRowHidden(3, true);
    IChartSeries definition = NewChartSeries();
    definition->SetValuesFormula(u"=Data!$C$2:$C$5");
    definition->SetCategoriesFormula(u"=Data!$A$2:$A$5");
    chart->SetSeries(1, *definition);
    // Hidden first and then shown, on the same chart. The point has to come back, so it may be
    // left out only when the series is read and not dropped from the chart.
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        chart->SetShowHiddenData(show);
        const IChartSeries series = chart->GetSeries(1, false, false, true);
        std::vector<std::u16string> labels, values;
        for (const TCellValue &v : series->CategoryValues())
            labels.push_back(CellValueToText(v));
        for (const TCellValue &v : series->Values())
            values.push_back(CellValueToText(v));
        using Texts = std::vector<std::u16string>;
        EXPECT_EQ(labels, show ? Texts({u"Jan", u"Feb", u"Mar", u"Apr"}) : Texts({u"Jan", u"Mar", u"Apr"}));
        EXPECT_EQ(values, show ? Texts({u"30", u"25", u"15", u"40"}) : Texts({u"30", u"15", u"40"}));
    }
    // A series read with its formulas, which come without "=", and written back keeps its
    // references; a text that is no reference through its sheet stays a literal title.
    definition->SetTitleFormula(u"=Data!$C$1");
    chart->SetSeries(1, *definition);
    const IChartSeries read = chart->GetSeries(1, true, true, true);
    ASSERT_EQ(read->ValuesFormula(), u"Data!$C$2:$C$5");
    // The formulas go back as they were read, without "=", and still have to be taken as
    // references and not as literal text.
    chart->SetSeries(1, *read);
    const IChartSeries back = chart->GetSeries(1, true, true, true);
    auto texts = [](const std::vector<TCellValue> &cells) {
        std::vector<std::u16string> out;
        for (const TCellValue &v : cells)
            out.push_back(CellValueToText(v));
        return out;
    };
    EXPECT_EQ(back->TitleFormula(), u"Data!$C$1");
    EXPECT_EQ(CellValueToText(back->TitleValue()), CellValueToText(read->TitleValue()));
    EXPECT_EQ(texts(back->Values()), texts(read->Values()));
    EXPECT_EQ(texts(back->CategoryValues()), texts(read->CategoryValues()));
    // Comparing back with read alone would also pass if both were empty, so the values are checked
    // against the cells too. All four are there, because the loop above ended with hidden data
    // shown.
    EXPECT_EQ(texts(back->Values()), (std::vector<std::u16string>{u"30", u"25", u"15", u"40"}));
    // Q1 looks like a cell but names no sheet, Nowhere is no sheet of the book, and the last
    // begins with a good reference but goes on after it. Each must come back letter for letter.
    for (const char16_t *literal : {u"Q1", u"Nowhere!$A$1", u"Data!$C$1 and more"}) {
        IChartSeries named = chart->GetSeries(1, true, true, true);
        named->SetTitleFormula(literal);
        chart->SetSeries(1, *named);
        EXPECT_EQ(CellValueToText(chart->GetSeries(1, true, true, true)->TitleValue()), literal)
            << Utf16ToUtf8(literal);
    }
}

TEST_F(XlsFileChartsPeer, IndexesAndObjectsThatAreNoCharts) {
    TXlsFile book(Utf8ToUtf16(*Xls));
    book.SetActiveSheet(1);
    IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(1));
    ASSERT_TRUE(chart);
    // The chart has two series counted from 1, so 0 and 3 are the nearest indexes outside on
    // either side.
    for (int index : {0, 3})
        try {
            chart->GetSeries(index, true, true, true);
            ADD_FAILURE() << "series " << index;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 5);
        }
    try {
        book.GetChart(3);
        ADD_FAILURE() << "object 3 of 2";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 5);
    }
    // Kept to show after the call that the chart still holds the very same title object, not an
    // equal copy.
    const IDataLabel title = chart->Title();
    try {
        chart->SetTitle(nullptr);
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"SetTitle is not implemented for xls files.");
    }
    EXPECT_EQ(chart->Title(), title);
    // The chart's sheet deleted: its series read as #REF!.
    book.InsertSheetCopies(0, 2, 1);
    book.RemoveSheets(1, 1);
    // The chart object is still held after its sheet is gone. Reading must neither throw nor
    // return the old numbers: a single error value stands in place of the four cells.
    IChartSeries gone = chart->GetSeries(1, true, true, true);
    ASSERT_EQ(gone->Values().size(), 1u);
    EXPECT_TRUE(gone->Values()[0].IsError());
}

} // namespace
} // namespace sheet
