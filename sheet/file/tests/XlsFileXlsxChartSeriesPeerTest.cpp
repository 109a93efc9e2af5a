// Series of a package chart through the chart API: literal values and categories become number and
// string literals as their values are, with their formats; point options, the whole series'
// options, the smooth line and error bars go into the chart part and come back; openpyxl reads the
// saved series and LibreOffice draws the chart.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// A line chart over B2:B4 with its categories in A2:A4.
const char *const MakeLineChart = R"py(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet("Data")
ws.write_column("A2", ["mon", "tue", "wed"])
ws.write_column("B2", [4, 6, 5])
chart = wb.add_chart({"type": "line"})
chart.add_series({"name": "Flow", "categories": "=Data!$A$2:$A$4", "values": "=Data!$B$2:$B$4"})
ws.insert_chart("D2", chart)
wb.close()
)py";

// The second series as openpyxl reads it, and the literal points as the chart part holds them.
const char *const ShowSeries = R"py(
import sys, re, zipfile, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
s = ws._charts[0].series[1]
print([(p.idx, p.v, p.formatCode) for p in s.val.numLit.pt])
print([(p.idx, p.v) for p in s.cat.numLit.pt], s.cat.numLit.ptCount.val if hasattr(s.cat.numLit.ptCount, "val") else s.cat.numLit.ptCount)
print([(p.idx, p.spPr.solidFill.srgbClr) for p in s.dPt])
print([(e.errDir, e.errBarType, e.errValType, e.val) for e in s.errBars] if isinstance(s.errBars, list) else
      (s.errBars.errDir, s.errBars.errBarType, s.errBars.errValType, s.errBars.val))
print(bool(s.smooth))
xml = zipfile.ZipFile(sys.argv[1]).read("xl/charts/chart1.xml").decode()
print(len(re.findall(r"<c:strLit>", xml)), "abc" in xml)
)py";

// Each test gets a fresh line.xlsx in a folder of its own. Chart is the chart that Book holds, so
// a change made through Chart is what the next WriteWorkbookFile puts into the package.
class XlsxChartSeries : public ::testing::Test {
protected:
    // A fatal assertion that fails in here keeps the test body from running, so the tests use
    // Chart without checking it for null again.
    void SetUp() override {
        Path = Folder.File("line.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeLineChart, Path}), 0);
        Book.ReadWorkbookFile(Utf8ToUtf16(Path));
        Chart = std::dynamic_pointer_cast<TXlsxChart>(Book.GetChart(1));
        ASSERT_TRUE(Chart);
    }

    // Values {1, "abc", 3} with their formats, categories {1, empty, 3}, point 0 filled red and
    // fixed Y error bars of 0.5.
    static IChartSeries LiteralSeries() {
        IChartSeries s = NewChartSeries();
        s->SetTitleFormula(u"Added");
        // The text stands between two numbers to be converted: the list is stored as number
        // literals, so "abc" reads back as 0 and is saved as point (1, 0.0).
        s->SetValues({TCellValue::FromNumber(1), TCellValue::FromText(u"abc"), TCellValue::FromNumber(3)});
        s->SetValueFormats({u"0.0", u"0.0", u"0.00"});
        // The empty middle category leaves a gap. Points 0 and 2 are saved while the point count
        // stays 3, so the last category keeps its place.
        s->SetCategoryValues({TCellValue::FromNumber(1), TCellValue(), TCellValue::FromNumber(3)});
        // Point indexes count from 0, unlike the series numbers passed to GetSeries and SetSeries,
        // which count from 1.
        s->PointOptions().Add(NewChartSeriesOptions(
            0, TChartSeriesFillOptions::CreateFromColor(TUIColor::FromRgb(255, 0, 0), true, false, false), nullptr,
            true, nullptr, nullptr, nullptr));
        s->SetYErrorBars(std::make_unique<TChartErrorBars>(ebdY, ebbBoth, ebeFixedValue, 1, 0.5, nullptr, u"", u"",
                                                           std::vector<TCellValue>(), std::vector<TCellValue>()));
        return s;
    }

    // Members are destroyed in reverse order, so the folder outlives the book and the chart that
    // were loaded from it.
    TTempFolder Folder;
    std::string Path;
    TXlsFile Book;
    // Shares ownership of the chart, which therefore stays usable after a test removes the sheet
    // it was on.
    IXlsxChart Chart;
};

// The literal series is first checked through the chart API alone, then in the saved file, so a
// failure shows whether the model or the written part lost something.
TEST_F(XlsxChartSeries, LiteralValuesAreNumbersAndTheirFormatsOptionsAndErrorBarsAreKept) {
    // The file already has one series, so the added one is number 2; the result is its number
    // counted from 1.
    ASSERT_EQ(Chart->AddSeries(*LiteralSeries()), 2);
    const IChartSeries back = Chart->GetSeries(2, true, true, true);
    ASSERT_EQ(back->Values().size(), 3u);
    EXPECT_EQ(back->Values()[1].ToString(), u"0");
    EXPECT_EQ(back->ValueFormats(), (std::vector<std::u16string>{u"0.0", u"0.0", u"0.00"}));
    ASSERT_EQ(back->CategoryValues().size(), 3u);
    // The gap comes back as an empty value at its own index; if it were dropped, the 3 would move
    // from index 2 to index 1.
    EXPECT_TRUE(back->CategoryValues()[1].IsEmpty());
    EXPECT_EQ(back->CategoryValues()[2].ToString(), u"3");
    ASSERT_TRUE(back->PointOptions().Find(0));
    EXPECT_TRUE(back->PointOptions().Find(0)->Fill()->ShapeFill());
    // LiteralSeries adds options for point 0 only. Reading also gives an entry under
    // WholeSeriesPointIndex for the series as a whole.
    ASSERT_TRUE(back->PointOptions().Find(WholeSeriesPointIndex));
    ASSERT_TRUE(back->YErrorBars());
    EXPECT_EQ(back->YErrorBars()->ErrorType, ebeFixedValue);
    EXPECT_EQ(back->YErrorBars()->BarType, ebbBoth);
    EXPECT_EQ(back->YErrorBars()->ErrorValue, 0.5);
    EXPECT_FALSE(back->XErrorBars());

    // The first series keeps its references and takes the same point colour and error bars.
    const IChartSeries first = Chart->GetSeries(1, true, false, false);
    const IChartSeries formatted = LiteralSeries();
    // SetSeries takes a complete definition, so the title and both formulas are put back before
    // the call. Otherwise the title "Added" and the literal lists would go into series 1. The
    // title "Flow" is also the text looked for in the PDF below.
    formatted->SetTitleFormula(u"Flow");
    formatted->SetValuesFormula(first->ValuesFormula());
    formatted->SetCategoriesFormula(first->CategoriesFormula());
    Chart->SetSeries(1, *formatted);

    const std::string saved = Folder.File("saved.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowSeries, saved}, &out), 0) << out;
    // The script prints series[1], counted from 0, which is the added one. "abc" appears as 0.0
    // with its format, category 1 is absent though the count is 3, and the last line shows that
    // the part has no string literal and no trace of "abc".
    EXPECT_EQ(out, "[(0, 1.0, '0.0'), (1, 0.0, '0.0'), (2, 3.0, '0.00')]\n"
                   "[(0, 1.0), (2, 3.0)] 3\n"
                   "[(0, 'FF0000')]\n"
                   "('y', 'both', 'fixedVal', 0.5)\n"
                   "False\n"
                   "0 False\n");

    // LibreOffice draws the chart with the first series' red point and error bars; it draws no
    // series of literal values, whoever wrote them.
    const std::string pdf = ConvertWithLibreOffice(Folder, saved, "pdf", "pdf");
    ASSERT_EQ(RunProgram({"pdftotext", pdf, Folder.File("page.txt")}), 0);
    EXPECT_NE(Folder.Read("page.txt").find("Flow"), std::string::npos);
    // This step asks only that the page can be rendered to an image; the pixels are not compared.
    ASSERT_EQ(RunProgram({"pdftoppm", "-png", "-r", "60", pdf, Folder.File("page")}), 0);
}

// The smooth flag can be reached through GetSmooth and SetSmooth and through the Smoothed field of
// the series options. The test changes it by each way and expects the other to follow.
TEST_F(XlsxChartSeries, TheSeriesOptionsAndTheSmoothLineAreTheSeries) {
    EXPECT_FALSE(Chart->GetSmooth(1));
    Chart->SetSmooth(1, true);
    EXPECT_TRUE(Chart->GetSmooth(1));
    std::unique_ptr<TChartSeriesOptions> options = Chart->GetSeriesOptions(1);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->PointIndex(), WholeSeriesPointIndex);
    ASSERT_TRUE(options->MiscOptions());
    EXPECT_TRUE(options->MiscOptions()->Smoothed);
    ASSERT_TRUE(options->MarkerOptions());

    auto marker = std::make_unique<TChartSeriesMarkerOptions>();
    marker->MarkerType = cmtDiamond;
    // The size is in twentieths of a point: 9 * 20 = 180 in the model is written to the chart part
    // as marker size 9.
    marker->Size = 9 * 20;
    // The miscellaneous options passed here are both false, so this call also undoes the
    // SetSmooth(1, true) made above.
    Chart->SetSeriesOptions(1, *NewChartSeriesOptions(WholeSeriesPointIndex, nullptr, nullptr, true,
                                                      std::make_unique<TChartSeriesMiscOptions>(false, false),
                                                      std::move(marker), nullptr));
    EXPECT_FALSE(Chart->GetSmooth(1));
    EXPECT_EQ(Chart->GetSeriesOptions(1)->MarkerOptions()->MarkerType, cmtDiamond);
    EXPECT_EQ(Chart->GetSeriesOptions(1)->MarkerOptions()->Size, 9 * 20);

    const std::string saved = Folder.File("smooth.xlsx");
    // Smoothing is turned on again after the options were set, as setting them later would clear
    // it. The diamond marker has to survive this call for the saved file to show both.
    Chart->SetSmooth(1, true);
    Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "s = openpyxl.load_workbook(sys.argv[1])['Data']._charts[0].series[0]\n"
                          "print(bool(s.smooth), s.marker.symbol, int(s.marker.size))\n",
                          saved},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "True diamond 9\n");
}

// The two ends are treated differently: a negative index raises, while an index past the end is
// ignored and the series stays.
TEST_F(XlsxChartSeries, ADefinitionDeletesNoSeriesAtANegativeIndex) {
    TXlsxChartDefinition &line = Chart->Space().Chart->PlotArea->Definitions.front();
    EXPECT_ANY_THROW(line.DeleteSeries(-1));
    // Indexes in a definition count from 0, so with one series the index 1 is the first one past
    // the end.
    line.DeleteSeries(line.SeriesCount());
    EXPECT_EQ(line.SeriesCount(), 1);
    EXPECT_ANY_THROW(Chart->DeleteSeries(-1));
    EXPECT_EQ(Chart->SeriesCount(), 1);
}

// With the chart's sheet gone a series reads as #REF! throughout, and writing one changes nothing.
TEST_F(XlsxChartSeries, SeriesOfADeletedSheetAreReferenceErrors) {
    // A second sheet is inserted first, so that the book still has one when sheet 1, which holds
    // the chart, is removed.
    Book.InsertSheetCopies(0, 2, 1);
    Book.RemoveSheets(1, 1);
    // The same series is read by its number in the whole chart and by its number within subchart
    // 1; both ways must give the errors.
    for (const IChartSeries &gone :
         {Chart->GetSeries(1, true, true, true), Chart->GetSubchartSeries(1, 1, true, true, true)}) {
        EXPECT_EQ(gone->TitleValue().AsError(), ErrRef);
        // A single error stands for the whole list, not one for each of the three cells the series
        // pointed to.
        ASSERT_EQ(gone->Values().size(), 1u);
        EXPECT_EQ(gone->Values()[0].AsError(), ErrRef);
        ASSERT_EQ(gone->CategoryValues().size(), 1u);
        EXPECT_EQ(gone->CategoryValues()[0].AsError(), ErrRef);
        EXPECT_EQ(gone->ValuesFormula(), u"");
    }
    // This refers to the stored series itself, not to a series built by GetSeries. Had either
    // write below gone through, the literal values would have replaced the reference. The checks
    // on it come before AddSeries, which changes the list it lives in.
    const TXlsxChartSer &first = Chart->Space().Chart->PlotArea->Definitions.front().Series.front();
    ASSERT_TRUE(first.Values.IsReference());
    Chart->SetSeries(1, *LiteralSeries());
    Chart->SetSubchartSeries(1, 1, *LiteralSeries());
    EXPECT_TRUE(first.Values.IsReference());
    // Unlike the two writes above, adding still works: the chart goes from one series to two.
    EXPECT_EQ(Chart->AddSeries(*LiteralSeries()), 2);
    EXPECT_EQ(Chart->SeriesCount(), 2);
}

} // namespace
} // namespace sheet
