// Chart parts written from chart records: schema order, omitted defaults, caches recomputed from
// the cells at each save; and the plot area's axes and series lookup.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/xlsx/writer/ChartPartWriter.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/xlsx/writer/CommentsVmlWriter.h"

using namespace sheet;
using namespace writertest;

namespace {

// Builds small charts over a one-sheet workbook, writes them as a package part and compares
// fragments of the XML text. The fixture holds one chart space whose plot area draws its axis ids
// from Sequence, a repeating list of numbers in place of a random source, so the ids in the
// expected text are known. Bars adds a standard series, and Write saves the current state afresh
// at each call. Tests that run several cases replace the plot area before each one, as definitions
// and axes would otherwise accumulate. Sequence needs at least one value, and copies of the
// returned function share one position in the list.
TRandomSource Sequence(std::vector<std::uint32_t> values) {
    auto state = std::make_shared<std::pair<std::vector<std::uint32_t>, std::size_t>>(std::move(values), 0);
    return [state] { return state->first[state->second++ % state->first.size()]; };
}

class ChartPartWriter : public TOneSheetBook {
protected:
    // The base class sets up the workbook first. The single value 7 gives the first axis pair the
    // ids 7 and 8: the second draw repeats 7 and so takes the largest id plus one.
    void SetUp() override {
        TOneSheetBook::SetUp();
        Space.Chart.Make().PlotArea = TOwned<TXlsxChartPlotArea>(std::make_unique<TXlsxChartPlotArea>(Sequence({7})));
    }
    // Adds a bar chart on axis group 0 with values from B1:B3 and categories from A1:A3. The
    // references are stored as formula tokens, so the cells may be filled before or after this
    // call, as long as it is before Write. The categories are declared as a string reference,
    // which the writer may overrule after looking at the cells.
    TXlsxChartDefinition &Bars() {
        TXlsxChartDefinition &bars = Space.Chart->PlotArea->AddChartDefinition(cfBar, 0);
        TXlsxChartSer &series = bars.AddSeries();
        series.Values.Ref.Tokens = Book.ConvertFormulaText(1, u"=Sheet1!$B$1:$B$3");
        series.Categories.Kind = cskStrRef;
        series.Categories.Ref.Tokens = Book.ConvertFormulaText(1, u"=Sheet1!$A$1:$A$3");
        return bars;
    }
    void Cell(int row, int col, const TCellValue &value) { Book.WriteCellValue(row, col, -1, value); }
    // Each call makes a new package and a new chart writer, so nothing cached by an earlier call
    // can reach the returned text.
    std::string Write() {
        TPackage package(Package([&](TOpenXmlWriter &w) {
            TXlsxDrawingWriter drawing(w, 0);
            w.CreateXmlPart(u"/xl/charts/chart1.xml", u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
            TXlsxChartPartWriter writer(Book, {});
            writer.WriteChartSpace(drawing, Space, 1);
        }));
        return package.Text(u"/xl/charts/chart1.xml");
    }
    TXlsxChartSpaceRecord Space;
};

} // namespace

TEST_F(ChartPartWriter, ValueCachesFollowTheCellsAtEachSave) {
    for (int row = 1; row <= 3; ++row) {
        // Column A gets the letters a, b and c, column B the numbers 1, 2 and 3.
        Cell(row, 1, TCellValue::FromText(std::u16string(1, static_cast<char16_t>(u'a' + row - 1))));
        Cell(row, 2, TCellValue::FromNumber(row));
    }
    Bars();
    std::string xml = Write();
    // Checks the formula, the format code, the point count and the first points as one run of
    // text, which also fixes their order.
    EXPECT_NE(xml.find(R"(<c:val><c:numRef><c:f>Sheet1!$B$1:$B$3</c:f><c:numCache><c:formatCode>General</c:formatCode>)"
                       R"(<c:ptCount val="3"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="1"><c:v>2</c:v></c:pt>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<c:cat><c:strRef><c:f>Sheet1!$A$1:$A$3</c:f><c:strCache><c:ptCount val="3"/>)"
                       R"(<c:pt idx="0"><c:v>a</c:v></c:pt>)"),
              std::string::npos)
        << xml;
    // Only cell B2 changes; the chart records stay as they were. The second save must therefore
    // take 20.5 from the sheet and not from the first cache.
    Cell(2, 2, TCellValue::FromNumber(20.5));
    xml = Write();
    EXPECT_NE(xml.find(R"(<c:pt idx="1"><c:v>20.5</c:v></c:pt>)"), std::string::npos) << xml;
}

// Bars declares the categories as a string reference, yet cells holding numbers and a blank must
// come out as numRef: the cells decide the kind.
TEST_F(ChartPartWriter, CategoriesOfNumbersAndBlanksAreANumberReference) {
    Cell(1, 1, TCellValue::FromNumber(2019));
    Cell(3, 1, TCellValue::FromNumber(2021));
    Bars();
    const std::string xml = Write();
    // A2 is blank, so the count stays 3 while the point with idx 1 is missing; the third value
    // keeps idx 2 and does not move up.
    EXPECT_NE(xml.find(R"(<c:cat><c:numRef><c:f>Sheet1!$A$1:$A$3</c:f><c:numCache><c:formatCode>General</c:formatCode>)"
                       R"(<c:ptCount val="3"/><c:pt idx="0"><c:v>2019</c:v></c:pt><c:pt idx="2"><c:v>2021</c:v></c:pt>)"),
              std::string::npos)
        << xml;
}

TEST_F(ChartPartWriter, TwoLevelCategoriesRunAlongTheLongerSideInnermostLevelFirst) {
    // Outer labels with a blank under them, inner labels beside: down columns A:B, or along rows 5:6.
    const char16_t *outer[] = {u"N", nullptr, u"S"}, *inner[] = {u"x", u"y", u"z"};
    // The same labels are laid out twice without overlap: down A1:B3 with the outer labels in
    // column A, and along A5:C6 with the outer labels in row 5.
    for (int i = 0; i < 3; ++i) {
        if (outer[i]) {
            Cell(i + 1, 1, TCellValue::FromText(outer[i]));
            Cell(5, i + 1, TCellValue::FromText(outer[i]));
        }
        Cell(i + 1, 2, TCellValue::FromText(inner[i]));
        Cell(6, i + 1, TCellValue::FromText(inner[i]));
    }
    // One expected text serves both layouts. The inner level x, y, z comes first, then the outer
    // level, where the blank leaves out idx 1 and S keeps idx 2.
    const std::string levels = R"(<c:ptCount val="3"/><c:lvl><c:pt idx="0"><c:v>x</c:v></c:pt><c:pt idx="1"><c:v>y</c:v>)"
                               R"(</c:pt><c:pt idx="2"><c:v>z</c:v></c:pt></c:lvl><c:lvl><c:pt idx="0"><c:v>N</c:v></c:pt>)"
                               R"(<c:pt idx="2"><c:v>S</c:v></c:pt></c:lvl></c:multiLvlStrCache>)";
    for (const char16_t *range : {u"=Sheet1!$A$1:$B$3", u"=Sheet1!$A$5:$C$6"}) {
        Space.Chart->PlotArea = TOwned<TXlsxChartPlotArea>(std::make_unique<TXlsxChartPlotArea>(Sequence({7})));
        Bars().Series[0].Categories.Ref.Tokens = Book.ConvertFormulaText(1, range);
        const std::string xml = Write();
        // Adding 1 to the range skips its leading equals sign, which the written formula does not
        // have.
        EXPECT_NE(xml.find(R"(<c:cat><c:multiLvlStrRef><c:f>)" + Utf16ToUtf8(range + 1) +
                           R"(</c:f><c:multiLvlStrCache>)" + levels),
                  std::string::npos)
            << xml;
    }
}

// A union of two blocks caches their points one block after the other, not the rectangle around
// them; two rows named in a union are two blocks of categories, never two levels.
TEST_F(ChartPartWriter, AUnionCachesThePointsOfItsAreasInTurn) {
    // Column B gets 101 to 103 although no reference names it. It lies inside the rectangle around
    // A and C, so its values would show up if the writer cached that rectangle.
    for (int row = 1; row <= 3; ++row) {
        Cell(row, 1, TCellValue::FromNumber(row));
        Cell(row, 2, TCellValue::FromNumber(100 + row));
        Cell(row, 3, TCellValue::FromNumber(10 * row));
    }
    Cell(5, 1, TCellValue::FromText(u"a"));
    Cell(5, 2, TCellValue::FromText(u"b"));
    Cell(6, 1, TCellValue::FromText(u"c"));
    Cell(6, 2, TCellValue::FromText(u"d"));
    TXlsxChartSer &series = Bars().Series[0];
    series.Values.Ref.Tokens = Book.ConvertFormulaText(1, u"=(Sheet1!$A$1:$A$3,Sheet1!$C$1:$C$3)");
    series.Categories.Ref.Tokens = Book.ConvertFormulaText(1, u"=(Sheet1!$A$5:$B$5,Sheet1!$A$6:$B$6)");
    const std::string xml = Write();
    std::string points;
    // The first three points are 1, 2, 3 from column A; from i = 3 on, 10 * (i - 2) gives 10, 20,
    // 30 from column C. The idx runs on across the two areas.
    for (int i = 0; i < 6; ++i)
        points += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string(i < 3 ? i + 1 : 10 * (i - 2)) +
                  "</c:v></c:pt>";
    EXPECT_NE(xml.find(R"(<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="6"/>)" + points +
                       "</c:numCache>"),
              std::string::npos)
        << xml;
    // Two separate rows in a union give a flat strCache of four points, a, b, c, d. The same shape
    // written as a single range would be two levels.
    EXPECT_NE(xml.find(R"(<c:cat><c:strRef><c:f>(Sheet1!$A$5:$B$5,Sheet1!$A$6:$B$6)</c:f><c:strCache><c:ptCount val="4"/>)"
                       R"(<c:pt idx="0"><c:v>a</c:v></c:pt><c:pt idx="1"><c:v>b</c:v></c:pt>)"
                       R"(<c:pt idx="2"><c:v>c</c:v></c:pt><c:pt idx="3"><c:v>d</c:v></c:pt></c:strCache>)"),
              std::string::npos)
        << xml;
}

TEST_F(ChartPartWriter, RootOrderStyleAndOmittedDefaults) {
    Space.Style = 102;
    TXlsxChartDefinition &bars = Bars();
    bars.Class3D = true;
    bars.Series[0].Marker.Make().Size = 100;
    const std::string xml = Write();
    EXPECT_NE(xml.find(R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<c:date1904 val="0"/><c:roundedCorners val="0"/><mc:AlternateContent )"), std::string::npos)
        << xml;
    // Style 102 goes into the c14 choice, and a reader that does not know that namespace falls
    // back to the plain style 2.
    EXPECT_NE(xml.find(R"(Requires="c14"><c14:style val="102"/></mc:Choice><mc:Fallback><c:style val="2"/>)"),
              std::string::npos)
        << xml;
    // Nothing here sets the gap width or the bar shape, so 150 and box are the values written for
    // an untouched 3-D bar chart. The axis ids 7 and 8 come from the fixture's sequence.
    EXPECT_NE(xml.find(R"(<c:gapWidth val="150"/><c:shape val="box"/><c:axId val="7"/><c:axId val="8"/>)"),
              std::string::npos)
        << xml;
    // Unlike the gap width, an untouched gap depth is left out altogether.
    EXPECT_EQ(xml.find("gapDepth"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c:plotArea><c:layout/><c:bar3DChart>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c:catAx><c:axId val="7"/><c:scaling><c:orientation val="minMax"/></c:scaling>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<c:plotVisOnly val="1"/><c:dispBlanksAs val="gap"/></c:chart>)"), std::string::npos) << xml;
}

// Covers three rules at once: a marker size of 100 is cut to 72, a deleted label is reduced to its
// index and the delete mark, and a perspective of 30, the schema's default, is not written
// although it was set.
TEST_F(ChartPartWriter, ClampedValuesAndDeletedLabels) {
    TXlsxChartDefinition &lines = Space.Chart->PlotArea->AddChartDefinition(cfLine, 0);
    TXlsxChartSer &series = lines.AddSeries();
    TXlsxChartMarker &marker = series.Marker.Make();
    marker.Symbol = cmsCircle;
    marker.Size = 100;
    TXlsxChartDLbl label;
    label.Index = 2;
    label.Deleted = true;
    series.Labels.Make().Labels.push_back(std::move(label));
    Space.Chart->View3D.Make().Perspective = 30;
    const std::string xml = Write();
    EXPECT_NE(xml.find(R"(<c:marker><c:symbol val="circle"/><c:size val="72"/></c:marker>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c:dLbls><c:dLbl><c:idx val="2"/><c:delete val="1"/></c:dLbl></c:dLbls>)"), std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("perspective"), std::string::npos) << xml;
}

// Each clamp and the logarithmic base on both sides of their limits.
TEST_F(ChartPartWriter, ClampsAndLogBaseAtBothEnds) {
    struct TCase {
        const char *Name;
        std::function<void(TXlsxChartSpaceRecord &)> Set;
        std::string Expected, Absent;
    };
    // Each helper returns the setter for one case. The parameter is captured by value because the
    // setter runs later, when the helper's call has long returned.
    auto pie = [](int angle) {
        return [angle](TXlsxChartSpaceRecord &s) {
            TXlsxChartDefinition &d = s.Chart->PlotArea->AddChartDefinition(cfPie, 0);
            d.FirstSliceAngle = angle;
            d.AddSeries();
        };
    };
    auto marker = [](int size) {
        return [size](TXlsxChartSpaceRecord &s) {
            TXlsxChartMarker &m = s.Chart->PlotArea->AddChartDefinition(cfLine, 0).AddSeries().Marker.Make();
            m.Symbol = cmsCircle;
            m.Size = size;
        };
    };
    auto logBase = [](double base) {
        return [base](TXlsxChartSpaceRecord &s) {
            // The definition has to be added first, because adding it creates the axes; index 1 is
            // the value axis of the pair.
            s.Chart->PlotArea->AddChartDefinition(cfBar, 0).AddSeries();
            s.Chart->PlotArea->Axes.at(1).LogBase = base;
        };
    };
    // Angles are held within 0 to 360 and marker sizes within 2 to 72. The logarithmic base is
    // treated differently: outside 2 to 1000 it is dropped, not moved to the nearest limit, so 1.5
    // and 2000 write no logBase at all.
    const TCase cases[] = {
        {"slice angle 360", pie(360), R"(<c:firstSliceAng val="360"/>)", ""},
        {"slice angle 400", pie(400), R"(<c:firstSliceAng val="360"/>)", ""},
        {"slice angle -1", pie(-1), R"(<c:firstSliceAng val="0"/>)", ""},
        {"marker size 1", marker(1), R"(<c:size val="2"/>)", ""},
        {"marker size 2", marker(2), R"(<c:size val="2"/>)", ""},
        {"marker size 72", marker(72), R"(<c:size val="72"/>)", ""},
        {"marker size 73", marker(73), R"(<c:size val="72"/>)", ""},
        {"log base 1.5", logBase(1.5), "", "logBase"},
        {"log base 2", logBase(2), R"(<c:scaling><c:logBase val="2"/>)", ""},
        {"log base 1000", logBase(1000), R"(<c:scaling><c:logBase val="1000"/>)", ""},
        {"log base 2000", logBase(2000), "", "logBase"},
    };
    for (const TCase &c : cases) {
        Space.Chart->PlotArea = TOwned<TXlsxChartPlotArea>(std::make_unique<TXlsxChartPlotArea>(Sequence({7})));
        c.Set(Space);
        const std::string xml = Write();
        if (!c.Expected.empty()) {
            EXPECT_NE(xml.find(c.Expected), std::string::npos) << c.Name << "\n" << xml;
        }
        // The test for empty is needed: searching for an empty string finds it at position 0, so
        // each case without an Absent text would fail.
        if (!c.Absent.empty()) {
            EXPECT_EQ(xml.find(c.Absent), std::string::npos) << c.Name << "\n" << xml;
        }
    }
}

// The sequence yields 5, 5, 0 and then starts over. The first pair draws 5 twice and gets 5 and 6.
// The second definition on group 0 reuses that pair without drawing. The scatter chart on group 1
// then draws 0 and 5, which gives 41 and 42.
TEST(ChartPlotArea, AxisGroupsAreReusedAndIdsNeverRepeat) {
    TXlsxChartPlotArea plot(Sequence({5, 5, 0}));
    TXlsxChartDefinition &first = plot.AddChartDefinition(cfArea, 0);
    EXPECT_EQ(first.AxisIds, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(plot.Axes[0].Kind, cakCategory);
    // The value axis names the category axis, id 5, as the one it crosses.
    EXPECT_EQ(plot.Axes[1].CrossAxisId, 5);
    TXlsxChartDefinition &again = plot.AddChartDefinition(cfArea, 0);
    EXPECT_EQ(again.AxisIds, (std::vector<std::int64_t>{5, 6}));
    TXlsxChartDefinition &second = plot.AddChartDefinition(cfScatter, 1);
    // 0 becomes 41; the repeated 5 takes the largest id plus one.
    EXPECT_EQ(second.AxisIds, (std::vector<std::int64_t>{41, 42}));
    EXPECT_EQ(plot.Axes[2].Kind, cakValue);
    // Definitions 0 and 2 get one series each and definition 1 stays empty. Series index 1 must
    // therefore skip the empty definition, land on the first series of definition 2 and report 2
    // through the second argument.
    plot.Definitions[0].AddSeries();
    plot.Definitions[2].AddSeries();
    int definition = -1;
    EXPECT_EQ(&plot.SeriesByIndex(1, definition), &plot.Definitions[2].Series[0]);
    EXPECT_EQ(definition, 2);
    // There are two series in all, so index 2 is the first one past the end and has to throw.
    EXPECT_THROW(plot.SeriesByIndex(2, definition), EZoduVerCoreException);
    // A surface chart is refused on axis group 0, which already holds the category and value axes
    // of the area charts.
    EXPECT_THROW(plot.AddChartDefinition(cfSurface, 0), std::runtime_error);
}

// Feeds the chart, comments and VML parts to xmllint, an XML parser independent of the writer.
// This checks that they are well formed, not that they follow a schema. Where the program is
// missing the test is skipped, not failed.
TEST_F(ChartPartWriter, ChartAndNotePartsAreWellFormedForXmllint) {
    if (access("/usr/bin/xmllint", X_OK) != 0)
        GTEST_SKIP() << "xmllint is not installed";
    Cell(1, 2, TCellValue::FromNumber(1));
    Bars();
    // The angle brackets and the ampersand in the text would break the XML if they were written
    // unescaped.
    Book.WriteCommentAtCell(2, 3, nullptr, u"Al", u"a <note> & more");
    TPackage package(Package([&](TOpenXmlWriter &w) {
        TXlsxDrawingWriter drawing(w, 0);
        w.CreateXmlPart(u"/xl/charts/chart1.xml", u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
        TXlsxChartPartWriter(Book, {}).WriteChartSpace(drawing, Space, 1);
        TXlsxCommentsWriter comments(w, Book, drawing, false, 100);
        int counter = 0, vml = 1;
        // The comments part and the VML drawing describe the same note of the same sheet, and both
        // are tied to the worksheet part named in the call.
        comments.WriteCommentsPart(Sheet(), 1, *Sheet().Notes().BuildAuthorList(), counter, u"/xl/worksheets/sheet1.xml");
        comments.WriteVmlDrawingPart(Sheet(), 1, counter, u"/xl/worksheets/sheet1.xml", vml);
    }));
    TTempFolder folder;
    for (const auto &[part, file] : std::vector<std::pair<std::u16string, std::string>>{
             {u"/xl/charts/chart1.xml", "chart.xml"},
             {u"/xl/comments1.xml", "comments.xml"},
             {u"/xl/drawings/vmlDrawing1.vml", "drawing.vml"}}) {
        // xmllint reads from disk, so each part is first written to the temporary folder. With
        // --noout it prints no document, and its exit code of 0 is the result that counts.
        folder.Write(file, package.Text(part));
        EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--noout", folder.File(file)}), 0) << file;
    }
}

// Each name table is tried at its last valid number and one step beyond. Past the end the writer
// falls back to a fixed name: label position 9 gives t but 10 gives bestFit, and trendline type 5
// gives power but 6 gives linear.
TEST_F(ChartPartWriter, NameTablesAtTheirEdges) {
    struct TCase {
        const char *Name;
        std::function<void(TXlsxChartSer &)> Set;
        std::string Expected;
    };
    const TCase cases[] = {
        {"last label position", [](TXlsxChartSer &s) { s.Labels.Make().Settings.Position = 9; },
         R"(<c:dLblPos val="t"/>)"},
        {"label position past the table", [](TXlsxChartSer &s) { s.Labels.Make().Settings.Position = 10; },
         R"(<c:dLblPos val="bestFit"/>)"},
        {"last trendline type", [](TXlsxChartSer &s) { s.Trendline.Make().Type = 5; },
         R"(<c:trendlineType val="power"/>)"},
        {"trendline type past the table", [](TXlsxChartSer &s) { s.Trendline.Make().Type = 6; },
         R"(<c:trendlineType val="linear"/>)"},
        {"plus bars, last value type", [](TXlsxChartSer &s) {
             TXlsxChartErrBars &b = s.ErrorBars.emplace_back();
             b.BarType = 2;
             b.ValueType = 4;
         },
         R"(<c:errBarType val="plus"/><c:errValType val="stdErr"/>)"},
        {"bar and value types past the tables", [](TXlsxChartSer &s) {
             TXlsxChartErrBars &b = s.ErrorBars.emplace_back();
             b.BarType = 3;
             b.ValueType = 5;
         },
         R"(<c:errBarType val="both"/><c:errValType val="fixedVal"/>)"},
    };
    // Replaces the plot area, so each case writes a chart with its own definition alone and axis
    // ids that start from 7 again.
    auto fresh = [&] {
        Space.Chart->PlotArea = TOwned<TXlsxChartPlotArea>(std::make_unique<TXlsxChartPlotArea>(Sequence({7})));
    };
    for (const TCase &c : cases) {
        fresh();
        c.Set(Space.Chart->PlotArea->AddChartDefinition(cfLine, 0).AddSeries());
        const std::string xml = Write();
        EXPECT_NE(xml.find(c.Expected), std::string::npos) << c.Name << "\n" << xml;
    }
    // The split position belongs to the percent, position and value splits only.
    for (const auto &[split, expected] : {std::pair{4, R"(<c:splitType val="val"/><c:splitPos val="3"/>)"},
                                          {1, R"(<c:splitType val="cust"/><c:secondPieSize)"}}) {
        fresh();
        TXlsxChartDefinition &pie = Space.Chart->PlotArea->AddChartDefinition(cfPie, 0);
        pie.PieClass = 3;
        pie.SplitType = split;
        pie.SplitPos = 3;
        pie.AddSeries();
        const std::string xml = Write();
        EXPECT_NE(xml.find(expected), std::string::npos) << split << "\n" << xml;
    }
    fresh();
    Bars();
    // An axis kind past its table has no fallback name: the write itself must throw. Bars comes
    // first because the axis exists only once a definition has been added.
    Space.Chart->PlotArea->Axes.at(0).Kind = 4;
    EXPECT_THROW(Write(), Exception);
}
