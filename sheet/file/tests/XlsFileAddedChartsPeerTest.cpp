// Charts made by the file object: bar, line, area, pie and scatter charts over ranges of a new
// workbook are saved as .xls, LibreOffice opens them and writes an .xlsx whose chart XML (read by
// openpyxl) must hold the same kind of chart with the same series references, as must our own
// .xlsx of the workbook.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/charts/ChartTypeOptions.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/charts/NewChart.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/writer/ChartRecords.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Each chart of the .xlsx: its kind, then per series its title, values and categories.
std::vector<std::string> DumpCharts(const std::string &xlsx) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/../../../workbook/charts/tests/data/chart_workbook.py",
                          "dump", xlsx},
                         &out),
              0);
    return Lines(out);
}

TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

// Sheet "Data": months in A2:A5 under an empty A1, two named columns beside them.
void WriteData(TXlsFile &book) {
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    book.RenameActiveSheet(u"Data");
    const char16_t *names[] = {u"North", u"South"};
    const char16_t *months[] = {u"Jan", u"Feb", u"Mar", u"Apr"};
    const double values[4][2] = {{10, 30}, {20, 25}, {35, 15}, {5, 40}};
    for (int c = 0; c < 2; ++c)
        book.WriteCellText(1, c + 2, 0, names[c]);
    for (int r = 0; r < 4; ++r) {
        book.WriteCellText(r + 2, 1, 0, months[r]);
        for (int c = 0; c < 2; ++c)
            book.WriteCellNumber(r + 2, c + 2, 0, values[r][c]);
    }
}

TEST(XlsFileAddedCharts, LibreOfficeOpensThemWithTheirSeries) {
    TTempFolder folder;
    TXlsFile book;
    WriteData(book);
    EXPECT_EQ(book.AddChart(Cells(1, 5, 15, 12), ctBar, TXls3DRange::Create(1, 1, 1, 1, 5, 3)), 1);
    // Wider than tall: one series per row, named by its first cell, the header row the categories.
    EXPECT_EQ(book.AddChart(Cells(17, 5, 30, 12), ctLine, TXls3DRange::Create(1, 1, 1, 1, 2, 3)), 2);
    EXPECT_EQ(book.AddChart(Cells(32, 5, 45, 12), ctArea, TXls3DRange::Create(1, 1, 1, 1, 5, 2)), 3);
    EXPECT_EQ(book.AddChart(Cells(47, 5, 60, 12), ctPie, TXls3DRange::Create(1, 1, 1, 1, 5, 2)), 4);
    EXPECT_EQ(book.AddChart(Cells(62, 5, 75, 12), ctScatter, TXls3DRange::Create(1, 1, 2, 2, 5, 3)), 5);
    EXPECT_EQ(book.ActiveSheetChartCount(), 5);

    IExcelChart bars = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(1));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->SeriesCount(), 2);
    IChartSeries south = bars->GetSeries(2, true, false, true);
    EXPECT_EQ(south->TitleFormula(), u"Data!$C$1");
    EXPECT_EQ(south->ValuesFormula(), u"Data!$C$2:$C$5");
    EXPECT_EQ(south->CategoriesFormula(), u"Data!$A$2:$A$5");
    ASSERT_EQ(south->Values().size(), 4u);
    EXPECT_EQ(south->Values()[3].AsNumber(), 40);
    ASSERT_EQ(bars->ChartOptions().size(), 1u);
    EXPECT_EQ(bars->ChartOptions()[0]->ChartType(), ctBar);
    ASSERT_TRUE(bars->Legend());

    const std::string saved = folder.File("added.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    const std::vector<std::string> theirs = DumpCharts(ConvertWithLibreOffice(folder, saved, "xlsx", "theirs"));
    EXPECT_EQ(
        theirs,
        (std::vector<std::string>{
            "barChart | Data!$B$1 Data!$B$2:$B$5 Data!$A$2:$A$5 | Data!$C$1 Data!$C$2:$C$5 Data!$A$2:$A$5",
            "lineChart | Data!$A$2 Data!$B$2:$C$2 Data!$B$1:$C$1",
            "areaChart | Data!$B$1 Data!$B$2:$B$5 Data!$A$2:$A$5", "pieChart | Data!$B$1 Data!$B$2:$B$5 Data!$A$2:$A$5",
            "scatterChart | - Data!$C$2:$C$5 Data!$B$2:$B$5"}));

    // Our own package holds the same series.
    const std::string package = folder.File("added.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(package), ffAutomatic);
    EXPECT_EQ(DumpCharts(package), theirs);

    // Read back by us: the same series.
    TXlsFile again(Utf8ToUtf16(saved));
    again.SetActiveSheet(1);
    IExcelChart line = std::dynamic_pointer_cast<TXlsChart>(again.GetChart(2));
    ASSERT_TRUE(line);
    ASSERT_EQ(line->SeriesCount(), 1);
    EXPECT_EQ(line->GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$B$2:$C$2");
    EXPECT_EQ(line->ChartOptions()[0]->ChartType(), ctLine);
}

TEST(XlsFileAddedCharts, SeriesFollowTheShapeOfTheRange) {
    const struct {
        const char *Name;
        int Kind, Top, Left, Bottom, Right;
        std::vector<std::u16string> Series; // name | values | categories
    } cases[] = {
        {"names above, categories beside",
         ctBar,
         1,
         1,
         5,
         3,
         {u"Data!$B$1|Data!$B$2:$B$5|Data!$A$2:$A$5", u"Data!$C$1|Data!$C$2:$C$5|Data!$A$2:$A$5"}},
        {"numbers only", ctLine, 2, 2, 5, 3, {u"|Data!$B$2:$B$5|", u"|Data!$C$2:$C$5|"}},
        {"names without categories", ctArea, 1, 2, 5, 3, {u"Data!$B$1|Data!$B$2:$B$5|", u"Data!$C$1|Data!$C$2:$C$5|"}},
        {"categories without names",
         ctBar,
         2,
         1,
         5,
         3,
         {u"|Data!$B$2:$B$5|Data!$A$2:$A$5", u"|Data!$C$2:$C$5|Data!$A$2:$A$5"}},
        {"wider than tall: series along the rows", ctLine, 1, 1, 2, 3, {u"Data!$A$2|Data!$B$2:$C$2|Data!$B$1:$C$1"}},
        {"scatter: the first column holds the x values", ctScatter, 2, 2, 5, 3, {u"|Data!$C$2:$C$5|Data!$B$2:$B$5"}},
        {"one column", ctPie, 2, 2, 5, 2, {u"|Data!$B$2:$B$5|"}},
        {"corners given the other way round", ctBar, 5, 3, 2, 2, {u"|Data!$B$2:$B$5|", u"|Data!$C$2:$C$5|"}},
    };
    for (const auto &c : cases) {
        TXlsFile book;
        WriteData(book);
        book.AddChart(Cells(7, 1, 20, 8), c.Kind, TXls3DRange::Create(1, 1, c.Top, c.Left, c.Bottom, c.Right));
        IExcelChart chart = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(1));
        ASSERT_TRUE(chart) << c.Name;
        std::vector<std::u16string> series;
        for (int i = 1; i <= chart->SeriesCount(); ++i) {
            IChartSeries s = chart->GetSeries(i, true, false, false);
            series.push_back(s->TitleFormula() + u"|" + s->ValuesFormula() + u"|" + s->CategoriesFormula());
        }
        EXPECT_EQ(series, c.Series) << c.Name;
        EXPECT_EQ(chart->ChartOptions()[0]->ChartType(), c.Kind) << c.Name;
    }
}

// Package charts of one family each, their style numbers cleaned at both sides of each range.
TEST(XlsFileAddedCharts, PackageChartsKeepTheirStyleNumber) {
    TTempFolder folder;
    TXlsFile book;
    WriteData(book);
    const struct {
        int Given, Stored;
    } styles[] = {{0, 2},     {-1, 2},    {1, 1},     {48, 48},   {49, 2},    {99, 2},
                  {100, 102}, {101, 101}, {120, 120}, {148, 148}, {149, 102}, {150, 102}};
    int row = 1;
    for (const auto &s : styles) {
        std::shared_ptr<TXlsBaseChart> chart = book.AddChart(Cells(row, 5, row + 4, 9), cfBar, s.Given, 7);
        row += 5;
        auto xlsx = std::dynamic_pointer_cast<TXlsxChart>(chart);
        ASSERT_TRUE(xlsx) << s.Given;
        EXPECT_EQ(xlsx->Space().Style, s.Stored) << s.Given;
        EXPECT_EQ(xlsx->Space().Option, 7) << s.Given;
        const TXlsxChartPlotArea &plot = *xlsx->Space().Chart->PlotArea;
        ASSERT_EQ(plot.Definitions.size(), 1u);
        EXPECT_EQ(plot.Definitions[0].Type, cfBar);
    }
    EXPECT_EQ(book.ObjectCount(), static_cast<int>(std::size(styles)));
    const std::string package = folder.File("styles.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(package), ffAutomatic);
    EXPECT_EQ(DumpCharts(package), std::vector<std::string>(std::size(styles), "barChart"));
    TXlsFile again(Utf8ToUtf16(package));
    again.SetActiveSheet(1);
    for (int i = 0; i < static_cast<int>(std::size(styles)); ++i) {
        auto xlsx = std::dynamic_pointer_cast<TXlsxChart>(again.GetChart(i + 1));
        ASSERT_TRUE(xlsx) << i;
        EXPECT_EQ(xlsx->Space().Style, styles[i].Stored) << i;
    }
    // LibreOffice opens the package with its charts.
    const std::vector<std::string> theirs = DumpCharts(ConvertWithLibreOffice(folder, package, "xlsx", "theirs"));
    EXPECT_EQ(theirs.size(), std::size(styles));

    // A family with no package form is refused; the sheet keeps its objects.
    const struct {
        const char *Name;
        int Type;
    } refused[] = {{"surface", cfSurface}, {"no family", 10}, {"zero", 0}};
    for (const auto &r : refused) {
        EXPECT_THROW(book.AddChart(Cells(1, 12, 5, 15), r.Type, 2, 0), std::exception) << r.Name;
        EXPECT_EQ(book.ObjectCount(), static_cast<int>(std::size(styles))) << r.Name;
    }
}

TEST(XlsFileAddedCharts, RefusalsChangeNothing) {
    TXlsFile book;
    WriteData(book);
    const TXls3DRange data = TXls3DRange::Create(1, 1, 1, 1, 5, 3);
    const struct {
        const char *Name;
        std::function<void()> Add;
        int Code;
    } cases[] = {
        {"no anchor", [&] { book.AddChart(TClientAnchor::Null(), ctBar, data); }, 170},
        {"a kind that cannot be made", [&] { book.AddChart(Cells(1, 5, 9, 9), 5, data); }, 5},
        {"bubbles", [&] { book.AddChart(Cells(1, 5, 9, 9), ctBubble, data); }, 5},
    };
    for (const auto &c : cases) {
        try {
            c.Add();
            ADD_FAILURE() << c.Name;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code) << c.Name;
        }
    }
    // A substream cut short is refused whole.
    TBytes bytes;
    for (const TRawChartRecord &r : NewChartRecords(ctPie)) {
        for (int v : {r.Id, static_cast<int>(r.Data.size())}) {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        bytes.insert(bytes.end(), r.Data.begin(), r.Data.end());
    }
    const TBytes cut(bytes.begin(), bytes.end() - 4);
    try {
        book.AddChartObject(Cells(1, 5, 9, 9), cut);
        ADD_FAILURE() << "a substream without EOF";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
    }
    EXPECT_EQ(book.ObjectCount(), 0);
    // Whole, it is a pie chart without series.
    EXPECT_EQ(book.AddChartObject(Cells(1, 5, 9, 9), bytes), 1);
    IExcelChart pie = std::dynamic_pointer_cast<TXlsChart>(book.GetChart(1));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->SeriesCount(), 0);
    EXPECT_EQ(pie->ChartOptions()[0]->ChartType(), ctPie);
    // A series added to it lands in its records.
    IChartSeries series = NewChartSeries();
    series->SetValuesFormula(u"=Data!$B$2:$B$5");
    EXPECT_EQ(pie->AddSeries(*series), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<TXlsChart>(book.GetChart(1))->GetSeries(1, true, false, false)->ValuesFormula(),
              u"Data!$B$2:$B$5");
}

// A package chart made here goes into an .xls save as a chart of its kind with its series, made
// again at each save from what the chart then holds: LibreOffice and our own reader find it.
TEST(XlsFileAddedCharts, PackageChartsAreWrittenIntoXlsWithTheirSeries) {
    TTempFolder folder;
    TXlsFile book;
    WriteData(book);
    auto bars = std::dynamic_pointer_cast<TXlsxChart>(book.AddChart(Cells(1, 5, 15, 12), cfBar, 2, 0));
    auto scatter = std::dynamic_pointer_cast<TXlsxChart>(book.AddChart(Cells(17, 5, 30, 12), cfScatter, 2, 0));
    ASSERT_TRUE(bars && scatter);
    IChartSeries north = NewChartSeries();
    north->SetTitleFormula(u"=Data!$B$1");
    north->SetValuesFormula(u"=Data!$B$2:$B$5");
    north->SetCategoriesFormula(u"=Data!$A$2:$A$5");
    EXPECT_EQ(bars->AddSeries(*north), 1);
    IChartSeries points = NewChartSeries();
    points->SetValuesFormula(u"=Data!$C$2:$C$5");
    points->SetCategoriesFormula(u"=Data!$B$2:$B$5");
    EXPECT_EQ(scatter->AddSeries(*points), 1);

    const std::string first = folder.File("first.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(first), ffAutomatic);
    EXPECT_EQ(DumpCharts(ConvertWithLibreOffice(folder, first, "xlsx", "first")),
              (std::vector<std::string>{"barChart | Data!$B$1 Data!$B$2:$B$5 Data!$A$2:$A$5",
                                        "scatterChart | - Data!$C$2:$C$5 Data!$B$2:$B$5"}));
    // The save leaves the charts in their package form, which takes the next change.
    ASSERT_TRUE(std::dynamic_pointer_cast<TXlsxChart>(book.GetChart(1)));
    IChartSeries south = NewChartSeries();
    south->SetTitleFormula(u"=Data!$C$1");
    south->SetValuesFormula(u"=Data!$C$2:$C$5");
    south->SetCategoriesFormula(u"=Data!$A$2:$A$5");
    EXPECT_EQ(bars->AddSeries(*south), 2);
    const std::string second = folder.File("second.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(second), ffAutomatic);
    TXlsFile again(Utf8ToUtf16(second));
    again.SetActiveSheet(1);
    ASSERT_EQ(again.ActiveSheetChartCount(), 2);
    IExcelChart read = std::dynamic_pointer_cast<TXlsChart>(again.GetChart(1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ChartOptions()[0]->ChartType(), ctBar);
    ASSERT_EQ(read->SeriesCount(), 2);
    IChartSeries back = read->GetSeries(2, true, false, true);
    EXPECT_EQ(back->TitleFormula(), u"Data!$C$1");
    EXPECT_EQ(back->ValuesFormula(), u"Data!$C$2:$C$5");
    EXPECT_EQ(back->CategoriesFormula(), u"Data!$A$2:$A$5");
    ASSERT_EQ(back->Values().size(), 4u);
    EXPECT_EQ(back->Values()[3].AsNumber(), 40);
    EXPECT_EQ(std::dynamic_pointer_cast<TXlsChart>(again.GetChart(2))->ChartOptions()[0]->ChartType(), ctScatter);
}

// The series data records of an .xls (xlrd's reader of the compound file, the records counted).
std::string SeriesDataRecords(const std::string &xls) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, struct, xlrd.compdoc as c\n"
                          "wb = c.CompDoc(open(sys.argv[1], 'rb').read()).get_named_stream('Workbook')\n"
                          "i, ids = 0, []\n"
                          "while i + 4 <= len(wb):\n"
                          "    rid, n = struct.unpack('<HH', wb[i:i + 4]); ids.append(rid); i += 4 + n\n"
                          "print(ids.count(0x1065))",
                          xls},
                         &out),
              0)
        << out;
    return out;
}

// LibreOffice writes its .xls charts without series data; opened and saved untouched, the chart
// has it complete, and LibreOffice still reads its series.
TEST(XlsFileAddedCharts, AnUntouchedChartOfAFileIsSavedWithItsSeriesDataComplete) {
    TTempFolder folder;
    TXlsFile book;
    WriteData(book);
    book.AddChart(Cells(1, 5, 15, 12), ctBar, TXls3DRange::Create(1, 1, 1, 1, 5, 2));
    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
    const std::string theirs = ConvertWithLibreOffice(folder, ours, "xls", "theirs");
    ASSERT_EQ(SeriesDataRecords(theirs), "0\n");
    TXlsFile opened(Utf8ToUtf16(theirs));
    const std::string again = folder.File("again.xls");
    opened.WriteWorkbookFile(Utf8ToUtf16(again), ffAutomatic);
    EXPECT_EQ(SeriesDataRecords(again), "3\n");
    EXPECT_EQ(DumpCharts(ConvertWithLibreOffice(folder, again, "xlsx", "again")),
              std::vector<std::string>{"barChart | Data!$B$1 Data!$B$2:$B$5 Data!$A$2:$A$5"});
}

// Inserted or deleted sheets renumber the sheets that a chart's kept bounds name: the bounds must
// go, or a row inserted later above the data would not move the series. Both forms of a chart:
// the binary one and the package one, whose references are formulas of its own.
TEST(XlsFileAddedCharts, SeriesFollowRowsInsertedAfterSheetsWereInsertedOrDeleted) {
    const auto binary = [](TXlsFile &book, int data) {
        book.AddChart(Cells(1, 1, 10, 6), ctBar, TXls3DRange::Create(data, data, 1, 1, 5, 2));
    };
    const auto package = [](TXlsFile &book, int) {
        auto chart = std::dynamic_pointer_cast<TXlsxChart>(book.AddChart(Cells(1, 1, 10, 6), cfBar, 2, 0));
        IChartSeries north = NewChartSeries();
        north->SetValuesFormula(u"=Data!$B$2:$B$5");
        north->SetCategoriesFormula(u"=Data!$A$2:$A$5");
        chart->AddSeries(*north);
    };
    const auto inserted = [](TXlsFile &book) { book.InsertSheetCopies(0, 1, 1, nullptr); };
    const auto deleted = [](TXlsFile &book) { book.RemoveSheets(1, 1); };
    const struct {
        const char *Name;
        std::function<void(TXlsFile &, int)> Add;
        std::function<void(TXlsFile &)> Move;
        bool ExtraFirst; // a sheet before Data from the start, for the deletion to take
        int Data, Chart; // where the sheets stand after the move
    } cases[] = {{"binary, a sheet inserted", binary, inserted, false, 2, 3},
                 {"package, a sheet inserted", package, inserted, false, 2, 3},
                 {"binary, a sheet deleted", binary, deleted, true, 1, 2},
                 {"package, a sheet deleted", package, deleted, true, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        WriteData(book);
        if (c.ExtraFirst)
            book.InsertSheetCopies(0, 1, 1, nullptr);
        const int data = c.ExtraFirst ? 2 : 1;
        book.SetActiveSheet(data + 1);
        c.Add(book, data);
        auto values = [&book](int sheet) {
            book.SetActiveSheet(sheet);
            const std::shared_ptr<TXlsBaseChart> chart = book.GetChart(1);
            if (auto xlsx = std::dynamic_pointer_cast<TXlsxChart>(chart))
                return xlsx->GetSeries(1, true, false, false)->ValuesFormula();
            return std::dynamic_pointer_cast<TXlsChart>(chart)->GetSeries(1, true, false, false)->ValuesFormula();
        };
        book.SetActiveSheet(data);
        book.InsertRangeCopies(TXlsCellRange::Create(20, 1, 20, 1), 20, 1, 1, 2, rcmNone, nullptr, 0);
        EXPECT_EQ(values(data + 1), u"Data!$B$2:$B$5") << "a row below the data";
        c.Move(book);
        book.SetActiveSheet(c.Data);
        ASSERT_EQ(book.ActiveSheetName(), u"Data");
        book.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 2, rcmNone, nullptr, 0);
        EXPECT_EQ(values(c.Chart), u"Data!$B$3:$B$6");
    }
}

// A package chart whose series read another workbook makes its sheet one that refers outside; one
// that reads this workbook's sheets does not.
TEST(XlsFileAddedCharts, APackageChartReadingAnotherWorkbookRefersOutside) {
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "another workbook" : "this workbook");
        TXlsFile book;
        WriteData(book);
        book.SetActiveSheet(2);
        auto chart = std::dynamic_pointer_cast<TXlsxChart>(book.AddChart(Cells(1, 1, 10, 6), cfBar, 2, 0));
        IChartSeries north = NewChartSeries();
        north->SetValuesFormula(outside ? u"=[Other.xlsx]Data!$B$2:$B$5" : u"=Data!$B$2:$B$5");
        north->SetCategoriesFormula(u"=Data!$A$2:$A$5");
        TSheet &sheet = book.Workbook().Sheets().Item(1);
        EXPECT_FALSE(sheet.HasExternalReferences());
        chart->AddSeries(*north);
        EXPECT_EQ(sheet.HasExternalReferences(), outside);
        EXPECT_FALSE(book.Workbook().Sheets().Item(0).HasExternalReferences());
    }
}

} // namespace
} // namespace sheet
