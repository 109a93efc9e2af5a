// Chart parts behind a drawing's graphic frames: groups, series formulas and caches, axes, the
// clamps of out-of-range values, kept extensions, the chart API over the records, and damaged
// chart parts, which drop their chart and nothing else.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/records/PageSetup.h"
#include "testing/TempFolder.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/XlsxChartLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"

namespace sheet {
namespace {

// These three are the spreadsheet drawing, DrawingML and chart namespaces. The chart one doubles
// as the uri of a graphicData element, which marks its content as a chart.
const std::string Xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string C = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// Builds one anchored chart frame. The xdr, a and r prefixes are not declared here, so the result
// is only well formed inside the wsDr root that Load writes, and id has to match a relationship of
// the drawing. The anchor counts from zero: column 1, row 2 to column 6, row 12 is read back as
// columns 2 to 7 and rows 3 to 13.
std::string Frame(const std::string &id, const std::string &name) {
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
           "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff>"
           "<xdr:row>12</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:graphicFrame macro=\"\">"
           "<xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"" + name + "\" descr=\"About sales\"/>"
           "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
           "</xdr:xfrm><a:graphic><a:graphicData uri=\"" + C + "\"><c:chart xmlns:c=\"" + C + "\" r:id=\"" + id +
           "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
}

// The space argument lands in front of c:chart, where elements such as style, roundedCorners,
// clrMapOvr and pivotSource belong. Elements that follow c:chart, such as printSettings, can't go
// through it and have to be inserted before the closing tag by the caller.
std::string ChartPart(const std::string &chart, const std::string &space = "") {
    return "<c:chartSpace xmlns:c=\"" + C + "\" xmlns:a=\"" + A + "\" xmlns:r=\"" + RelNs + "\">" + space +
           "<c:chart>" + chart + "</c:chart></c:chartSpace>";
}

// Gives one series over column col of sheet "Data": Ser(1, "C") takes its title from $C$1, its
// values from $C$2:$C$4 and its categories from $A$2:$A$4. idx and order get the same number. No
// caches are written, so values that a test reads come from the cells. Anything in extra follows
// c:val.
std::string Ser(int idx, const std::string &col, const std::string &extra = "") {
    return "<c:ser><c:idx val=\"" + std::to_string(idx) + "\"/><c:order val=\"" + std::to_string(idx) +
           "\"/><c:tx><c:strRef><c:f>Data!$" + col + "$1</c:f></c:strRef></c:tx>"
           "<c:cat><c:strRef><c:f>Data!$A$2:$A$4</c:f></c:strRef></c:cat>"
           "<c:val><c:numRef><c:f>Data!$" + col + "$2:$" + col + "$4</c:f></c:numRef></c:val>" + extra + "</c:ser>";
}

// The ids 10 and 20 tie a group to the two records in Axes, which also name each other in crossAx.
// A test that replaces Axes must keep these ids or write its own pair.
const std::string BarAxes = "<c:axId val=\"10\"/><c:axId val=\"20\"/>";
const std::string Axes = "<c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                         "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"20\"/></c:catAx>"
                         "<c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"50\"/>"
                         "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"10\"/></c:valAx>";

// A clustered column group on the primary axis pair, with no legend or title. The gap width of 80
// is a percentage in the file and is held as 0.8 in the records.
std::string Bar(const std::string &series) {
    return "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + series +
           "<c:gapWidth val=\"80\"/>" + BarAxes + "</c:barChart>" + Axes + "</c:plotArea>";
}

// A workbook with sheet "Data" (A1:D4) whose drawing holds one frame per chart part given, or,
// when given, the anchors of drawing with those chart parts as rId1, rId2 ...
void Load(TXlsFile &file, const std::vector<std::string> &charts, bool withDrawing = true,
          const std::string &drawing = "") {
    TTestPackage package;
    std::string rows = "<sheetData>";
    // Each entry holds the value of the t attribute and the rest of the cell, so the first becomes
    // <c r="A1" t="s"><v>0</v></c>. Text cells are indexes into the shared strings below. The
    // sheet reads Month, North, South, West across the top, Jan to Mar down column A, and 10, 12,
    // 9, then 4, 6, 8, then 40, 30, 20 in columns B to D.
    const char *cells[4][4] = {{"\"s\"><v>0</v>", "\"s\"><v>1</v>", "\"s\"><v>2</v>", "\"s\"><v>3</v>"},
                               {"\"s\"><v>4</v>", "\"n\"><v>10</v>", "\"n\"><v>4</v>", "\"n\"><v>40</v>"},
                               {"\"s\"><v>5</v>", "\"n\"><v>12</v>", "\"n\"><v>6</v>", "\"n\"><v>30</v>"},
                               {"\"s\"><v>6</v>", "\"n\"><v>9</v>", "\"n\"><v>8</v>", "\"n\"><v>20</v>"}};
    for (int r = 0; r < 4; ++r) {
        rows += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (int c = 0; c < 4; ++c)
            rows += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1) + "\" t=" +
                    cells[r][c] + "</c>";
        rows += "</row>";
    }
    rows += "</sheetData>";
    package.SharedStrings = {"<t>Month</t>", "<t>North</t>", "<t>South</t>", "<t>West</t>",
                             "<t>Jan</t>",   "<t>Feb</t>",   "<t>Mar</t>"};
    package.Sheets.push_back({"Data", Worksheet(rows + (withDrawing ? "<drawing r:id=\"rId9\"/>" : "")), "",
                              "<Relationship Id=\"rId9\" Type=\"" + OfficeRel("drawing") +
                                  "\" Target=\"../drawings/drawing1.xml\"/>"});
    std::string frames;
    std::vector<TTestRel> rels;
    // Chart i gets relationship rId(i+1), part chart(i+1).xml and the frame name "Chart i+1", so
    // the numbers in the drawing, its relationships and the package always agree.
    for (std::size_t i = 0; i < charts.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        frames += Frame("rId" + n, "Chart " + n);
        rels.push_back({"rId" + n, OfficeRel("chart"), "../charts/chart" + n + ".xml", ""});
        // An empty string keeps the frame and the relationship but writes no part, which is how a
        // test gets a chart whose target is missing.
        if (!charts[i].empty())
            package.Extra.push_back({"xl/charts/chart" + n + ".xml", charts[i]});
    }
    package.Extra.push_back({"xl/drawings/drawing1.xml", "<xdr:wsDr xmlns:xdr=\"" + Xdr + "\" xmlns:a=\"" + A +
                                                             "\" xmlns:r=\"" + RelNs + "\">" +
                                                             (drawing.empty() ? frames : drawing) + "</xdr:wsDr>"});
    package.Extra.push_back({"xl/drawings/_rels/drawing1.xml.rels", RelsXml(rels)});
    OpenBytes(file, package.Build());
    file.SetActiveSheet(1);
}

// Returns the chart's live records, not a snapshot, so a test can change the chart through its
// interface and look at the effect here. The index counts from 1.
TXlsxChartSpaceRecord &Space(TXlsFile &file, int index = 1) {
    return ChartObject(file, index)->Space();
}

// A value that isn't a number becomes -1, so the list keeps its length and a wrong cell type shows
// at its own position. None of the numbers in the test sheet is negative.
std::vector<double> Numbers(const std::vector<TCellValue> &values) {
    std::vector<double> numbers;
    for (const TCellValue &v : values)
        numbers.push_back(v.IsNumber() ? v.AsNumber() : -1);
    return numbers;
}

TEST(XlsxChartLoader, AChartInAGroupIsAMemberOfTheGroup) {
    // A group of a rectangle and a chart's frame, side by side in the group's own coordinates.
    const std::string group =
        "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
        "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>9</xdr:col><xdr:colOff>0</xdr:colOff>"
        "<xdr:row>20</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:grpSp><xdr:nvGrpSpPr>"
        "<xdr:cNvPr id=\"5\" name=\"Pair\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"2000000\" cy=\"1000000\"/><a:chOff x=\"0\" y=\"0\"/>"
        "<a:chExt cx=\"2000000\" cy=\"1000000\"/></a:xfrm></xdr:grpSpPr>"
        "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"6\" name=\"Box\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1000000\" cy=\"1000000\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>"
        "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"7\" name=\"Inner chart\"/>"
        "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"1000000\" y=\"0\"/>"
        "<a:ext cx=\"1000000\" cy=\"1000000\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"" + C + "\">"
        "<c:chart xmlns:c=\"" + C + "\" r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame>"
        "</xdr:grpSp><xdr:clientData/></xdr:twoCellAnchor>";
    // Applied to the loaded file and again to the saved one, so both have to satisfy the same
    // expectations. A failed ASSERT inside leaves only the lambda, and the rest of the test still
    // runs.
    const auto check = [](TXlsFile &file) {
        // The group is the sheet's only object. The chart inside it isn't counted separately and
        // is reached through the group's children or through a path.
        ASSERT_EQ(file.ObjectCount(), 1);
        const std::shared_ptr<TObjectProperties> pair = file.ObjectPropertiesAt(1, u"", false);
        ASSERT_NE(pair, nullptr);
        ASSERT_TRUE(pair->Children);
        ASSERT_EQ(pair->Children->size(), 2u);
        EXPECT_EQ(pair->Children->at(1)->ObjectType, 5);
        EXPECT_EQ(pair->Children->at(1)->ShapeName, u"Inner chart");
        // The member takes the right half of the group.
        EXPECT_EQ(pair->Children->at(1)->Offset.X.Emu, 1000000);
        EXPECT_DOUBLE_EQ(pair->Children->at(1)->Extent.Width, 1000000);
        // A path names the object and then the member, both counted from 1. Member 1 is the
        // rectangle, which has no chart and gives null, and member 2 is the chart's frame.
        EXPECT_EQ(file.GetChart(1, u"\\1\\1"), nullptr);
        const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(file.GetChart(1, u"\\1\\2"));
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(chart->SeriesCount(), 2);
        EXPECT_EQ(chart->GetSeries(2, true, false, false)->ValuesFormula(), u"Data!$C$2:$C$4");
    };
    TXlsFile file;
    Load(file, {ChartPart(Bar(Ser(0, "B") + Ser(1, "C")))}, true, group);
    check(file);
    // The group comes back from a save with its chart, and deleting it takes the chart along.
    TXlsFile saved;
    TMemoryStream stream;
    file.WriteWorkbookStream(stream, ffXlsx, nullptr, u'\t');
    OpenBytes(saved, stream.Data());
    saved.SetActiveSheet(1);
    check(saved);
    saved.DeleteObjectByPath(1, u"");
    EXPECT_EQ(saved.ObjectCount(), 0);
    // The chart list is checked besides the object list, because a chart that outlived its group
    // would be left without a frame.
    EXPECT_EQ(ChartObjectCount(saved), 0);
}

// Follows one plain chart from its frame to its series, axes and legend. The other loader tests
// rest on the same helpers, so a failure here usually explains failures further down.
TEST(XlsxChartLoader, ABarChartGivesItsGroupSeriesAndAxes) {
    TXlsFile file;
    Load(file, {ChartPart("<c:autoTitleDeleted val=\"1\"/>" + Bar(Ser(0, "B") + Ser(1, "C")) +
                          "<c:legend><c:legendPos val=\"b\"/></c:legend><c:plotVisOnly val=\"1\"/>")});
    ASSERT_EQ(ChartObjectCount(file), 1);
    // The frame is the sheet's one drawing object.
    ASSERT_EQ(file.ObjectCount(), 1);
    const std::shared_ptr<TObjectProperties> frame = file.ObjectPropertiesAt(1, u"", false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ShapeName, u"Chart 1");
    EXPECT_EQ(frame->AltText, u"About sales");
    // The file counts rows and columns from zero and the object's anchor counts from one, so row 2
    // in the XML is Row1 = 3 and column 6 is Col2 = 7.
    EXPECT_EQ(frame->Anchor.Row1, 3);
    EXPECT_EQ(frame->Anchor.Col1, 2);
    EXPECT_EQ(frame->Anchor.Row2, 13);
    EXPECT_EQ(frame->Anchor.Col2, 7);

    const IXlsxChart chart = ChartObject(file, 1);
    ASSERT_EQ(chart->SubchartCount(), 1);
    EXPECT_EQ(chart->ChartOptions()[0]->ChartType(), ctBar);
    ASSERT_EQ(chart->SeriesCount(), 2);
    const IChartSeries second = chart->GetSeries(2, true, true, false);
    EXPECT_EQ(second->TitleFormula(), u"Data!$C$1");
    EXPECT_EQ(second->ValuesFormula(), u"Data!$C$2:$C$4");
    EXPECT_EQ(second->CategoriesFormula(), u"Data!$A$2:$A$4");
    // The series carries no cache, so "South" and the numbers 4, 6, 8 are looked up in cells C1 to
    // C4 of the sheet.
    EXPECT_EQ(second->TitleValue().AsText(), u"South");
    EXPECT_EQ(Numbers(second->Values()), (std::vector<double>{4, 6, 8}));

    const TXlsxChartDefinition &bar = chart->Space().Chart->PlotArea->Definitions[0];
    EXPECT_EQ(bar.AxisIds, (std::vector<std::int64_t>{10, 20}));
    EXPECT_DOUBLE_EQ(bar.GapWidth, 0.8);
    const std::vector<TXlsxChartAxis> &axes = chart->Space().Chart->PlotArea->Axes;
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].Kind, cakCategory);
    // Each axis names the other one as its crossing axis. The pairing of axes in the chart's
    // interface depends on these ids, not on the order of the records alone.
    EXPECT_EQ(axes[0].CrossAxisId, 20);
    EXPECT_EQ(axes[1].Kind, cakValue);
    EXPECT_EQ(axes[1].CrossAxisId, 10);
    EXPECT_EQ(axes[1].Max, 50);
    // Position holds a code, not the letter from the file: "b" is 0 here, and a legend on the left
    // is 4 in the legend test further down. The legend has no overlay element, which reads as not
    // overlaid.
    EXPECT_EQ(chart->Space().Chart->Legend->Position, 0);
    EXPECT_FALSE(chart->GetChartLegend()->Overlay());
    EXPECT_EQ(chart->Space().Chart->AutoTitleDeleted, true);
}

// Loads the same series and axes once under each chart element and compares the family, the
// options type and what a series of that family may carry. A new element name needs a row here.
TEST(XlsxChartLoader, EveryGroupElementGivesItsFamily) {
    struct TCase {
        const char *Element;
        int Family, PieClass;
        bool Class3D;
        int ChartType;
        // The series' smooth line as read, and whether setting it takes; the parts of the whole
        // series' options: markers, smooth line and 3-D bubble, pie explosion.
        bool Smooth, Settable, Marker, Misc, Pie;
    };
    // The 3-D variants of area, line, bar and surface share the family of the flat kind and differ
    // in Class3D. The pies are told apart by PieClass instead, so pie3DChart has class 1 with
    // Class3D false. Where ChartType is ctUnknown, the kind has no options type of its own.
    const TCase cases[] = {
        // Only the plain 2-D kinds have options of their own.
        {"areaChart", cfArea, 0, false, ctArea, true, false, false, false, false},
        {"area3DChart", cfArea, 0, true, ctUnknown, true, false, false, false, false},
        {"lineChart", cfLine, 0, false, ctLine, false, true, true, true, false},
        {"line3DChart", cfLine, 0, true, ctUnknown, false, true, true, true, false},
        {"stockChart", cfStock, 0, false, ctUnknown, false, true, true, true, false},
        {"radarChart", cfRadar, 0, false, ctUnknown, true, false, true, false, false},
        {"scatterChart", cfScatter, 0, false, ctScatter, false, true, true, true, false},
        {"pieChart", cfPie, 0, false, ctPie, true, false, false, false, true},
        {"pie3DChart", cfPie, 1, false, ctUnknown, true, false, false, false, true},
        {"doughnutChart", cfPie, 2, false, ctPie, true, false, false, false, true},
        {"ofPieChart", cfPie, 3, false, ctUnknown, true, false, false, false, true},
        {"barChart", cfBar, 0, false, ctBar, true, false, false, false, false},
        {"bar3DChart", cfBar, 0, true, ctUnknown, true, false, false, false, false},
        {"surfaceChart", cfSurface, 0, false, ctUnknown, true, false, false, false, false},
        {"surface3DChart", cfSurface, 0, true, ctUnknown, true, false, false, false, false},
        {"bubbleChart", cfBubble, 0, false, ctBubble, false, false, false, true, false},
    };
    for (const TCase &c : cases) {
        const std::string e = c.Element;
        TXlsFile file;
        Load(file, {ChartPart("<c:plotArea><c:" + e + ">" + Ser(0, "B") + BarAxes + "</c:" + e + ">" + Axes +
                              "</c:plotArea>")});
        const IXlsxChart chart = ChartObject(file, 1);
        const TXlsxChartDefinition &d = chart->Space().Chart->PlotArea->Definitions.at(0);
        EXPECT_EQ(d.Type, c.Family) << e;
        EXPECT_EQ(d.PieClass, c.PieClass) << e;
        EXPECT_EQ(d.Class3D, c.Class3D) << e;
        EXPECT_EQ(chart->ChartOptions()[0]->ChartType(), c.ChartType) << e;
        // The formula is the same for each kind, which shows that reading a series doesn't depend
        // on the group element around it.
        EXPECT_EQ(chart->GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$B$2:$B$4") << e;
        // A pie has no axes of its own.
        EXPECT_EQ(d.AxisIds.size(), c.Family == cfPie ? 0u : 2u) << e;
        EXPECT_EQ(chart->GetSmooth(1), c.Smooth) << e;
        // Asks for the opposite of what was read, so a family that ignores the setting can be told
        // from one that takes it.
        chart->SetSmooth(1, !c.Smooth);
        // After the attempt the value is the opposite if the setting takes and unchanged if not,
        // which is what the inequality works out. A line chart (settable, not smooth) ends true,
        // an area chart (not settable, smooth) stays true, and a bubble chart (neither) stays
        // false.
        EXPECT_EQ(chart->GetSmooth(1), c.Settable != c.Smooth) << e;
        const std::unique_ptr<TChartSeriesOptions> options = chart->GetSeriesOptions(1);
        EXPECT_EQ(options->MarkerOptions() != nullptr, c.Marker) << e;
        EXPECT_EQ(options->MiscOptions() != nullptr, c.Misc) << e;
        EXPECT_EQ(options->PieOptions() != nullptr, c.Pie) << e;
    }
}

TEST(XlsxChartLoader, CachesFormulasAndClamps) {
    // The points stand in the order 2, 0, 1 and one of them is the text TRUE. Together they show
    // whether the reader goes by idx or by file order, and whether a number cache may hold
    // something that isn't a number.
    const std::string numbers = "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"3\"/>"
                                "<c:pt idx=\"2\"><c:v>30</c:v></c:pt><c:pt idx=\"0\"><c:v>10</c:v></c:pt>"
                                "<c:pt idx=\"1\"><c:v>TRUE</c:v></c:pt></c:numCache>";
    const std::string texts = "<c:strCache><c:ptCount val=\"3\"/><c:pt idx=\"2\"><c:v>c</c:v></c:pt>"
                              "<c:pt idx=\"0\"><c:v>a</c:v></c:pt><c:pt idx=\"1\"><c:v>b</c:v></c:pt></c:strCache>";
    // A formula with a syntax error keeps its cache as literal data; reading goes on.
    const std::string series =
        "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:marker><c:symbol val=\"circle\"/><c:size val=\"0\"/>"
        "</c:marker><c:trendline><c:trendlineType val=\"poly\"/><c:order val=\"9\"/></c:trendline>"
        "<c:trendline><c:trendlineType val=\"movingAvg\"/><c:period val=\"0\"/></c:trendline>"
        "<c:errBars><c:errDir val=\"y\"/><c:errValType val=\"stdErr\"/></c:errBars><c:errBars><c:errDir val=\"x\"/>"
        "</c:errBars><c:cat><c:strRef><c:f>Data!((</c:f>" + texts + "</c:strRef><c:numRef><c:f>Data!$A$2:$A$4</c:f>"
        "</c:numRef></c:cat><c:val><c:numRef><c:f>Data!$B$2:$B$4+</c:f>" + numbers + "</c:numRef></c:val>"
        "<c:smooth val=\"0\"/><c:extLst><c:ext uri=\"{ABC}\"><x:kept xmlns:x=\"urn:k\"/></c:ext></c:extLst></c:ser>";
    TXlsFile file;
    // Each value here is out of range: rotX 120, rotY 400 and style 60. They are brought into
    // range while the rest of the chart is read as usual.
    Load(file, {ChartPart("<c:view3D><c:rotX val=\"120\"/><c:rotY val=\"400\"/></c:view3D><c:plotArea>"
                          "<c:lineChart><c:grouping val=\"standard\"/>" + series + BarAxes + "</c:lineChart>" +
                              Axes + "</c:plotArea>",
                          "<c:style val=\"60\"/>")});
    const IXlsxChart chart = ChartObject(file, 1);
    const TXlsxChartChartRecord &record = *chart->Space().Chart;
    EXPECT_EQ(record.View3D->RotX, 90);
    EXPECT_EQ(record.View3D->RotY, 360);
    // Style 60 lies in neither of the valid ranges, 1 to 48 and 101 to 148, so the chart reports
    // the default style 2.
    EXPECT_EQ(chart->ChartStyle(), 2);
    const TXlsxChartSer &s = record.PlotArea->Definitions[0].Series[0];
    // A size of 0 becomes the default 5, although other sizes that are too small become 2. The
    // table in ValueTablesAndClampsAtTheirEdges shows both cases.
    EXPECT_EQ(s.Marker->Size, 5);
    EXPECT_EQ(s.Marker->Symbol, cmsCircle);
    ASSERT_TRUE(s.Trendline);
    EXPECT_EQ(s.Trendline->Type, 3);
    EXPECT_EQ(s.Trendline->Period, 2);
    // Error bars are held as a list because a series may have one set for each direction, while
    // the trendline is a single record even when the file has several. Direction 1 is y and 0 is
    // x.
    ASSERT_EQ(s.ErrorBars.size(), 2u);
    EXPECT_EQ(s.ErrorBars[0].Direction, 1);
    EXPECT_EQ(s.ErrorBars[0].ValueType, 4);
    EXPECT_EQ(s.ErrorBars[1].Direction, 0);
    // The last category source holds.
    EXPECT_EQ(s.Categories.Kind, cskNumRef);
    // Values: the formula failed, so the cache in idx order stands as literal data.
    EXPECT_FALSE(s.Values.IsReference());
    // The points are sorted by idx, so the file order 30, 10, TRUE becomes 10, TRUE, 30. Values
    // stay text, which is why TRUE survives in a numeric cache.
    ASSERT_EQ(s.Values.NumLit.Points.size(), 3u);
    EXPECT_EQ(s.Values.NumLit.Points[0].Value, u"10");
    EXPECT_EQ(s.Values.NumLit.Points[1].Value, u"TRUE");
    EXPECT_EQ(s.Values.NumLit.Points[2].Value, u"30");
    // Extension content the reader doesn't know is kept as XML, uri included, so that a save can
    // write it out again.
    ASSERT_TRUE(s.KeptExtensions.get());
    EXPECT_NE(s.KeptExtensions.get()->Item(0).Xml().find(u"{ABC}"), std::u16string::npos);
    EXPECT_EQ(chart->GetSeries(1, true, false, false)->CategoriesFormula(), u"Data!$A$2:$A$4");

    // A string cache keeps file order.
    TXlsFile strings;
    Load(strings, {ChartPart(Bar("<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:cat><c:strRef><c:f>Data!((</c:f>" +
                                 texts + "</c:strRef></c:cat></c:ser>"
                                 // Caches that count points and hold none.
                                 "<c:ser><c:idx val=\"1\"/><c:order val=\"1\"/><c:cat><c:strRef><c:f>Data!((</c:f>"
                                 "<c:strCache><c:ptCount val=\"3\"/></c:strCache></c:strRef></c:cat><c:val><c:numRef>"
                                 "<c:f>Data!((</c:f><c:numCache><c:formatCode>0.0</c:formatCode><c:ptCount val=\"3\"/>"
                                 "</c:numCache></c:numRef></c:val></c:ser><c:ser/>"))});
    // The group has three series: one with a full string cache, one whose caches state a count but
    // hold no points, and one that is an empty element.
    const std::vector<TXlsxChartSer> &cached = Space(strings).Chart->PlotArea->Definitions[0].Series;
    const TXlsxChartAxDataSource &cat = cached[0].Categories;
    EXPECT_EQ(cat.Kind, cskStrLit);
    ASSERT_EQ(cat.StrLit.Points.size(), 3u);
    EXPECT_EQ(cat.StrLit.Points[0].Value, u"c");
    EXPECT_EQ(cat.StrLit.Points[2].Value, u"b");
    // An empty series element is still a series.
    ASSERT_EQ(cached.size(), 3u);
    EXPECT_TRUE(cached[1].Categories.StrLit.Points.empty());
    // The declared count is kept apart from the points, so a cache of three blank entries doesn't
    // shrink to nothing.
    EXPECT_EQ(cached[1].Categories.StrLit.PointCount, 3);
    EXPECT_EQ(cached[1].Values.NumLit.FormatCode, u"0.0");
    EXPECT_TRUE(cached[1].Values.NumLit.Points.empty());
    // The flag tells a series without a values element from one whose values are merely empty,
    // like the series before it.
    EXPECT_FALSE(cached[2].HasValues);

    // The 3-D view's angles and perspective beside each end of their ranges.
    struct View {
        // The first three members are the values written to the file and the next three are what
        // the record has to hold. RotX is limited to -90 to 90, RotY to 0 to 360 and Perspective
        // to 0 to 240, so 91, 361 and 241 come back as 90, 360 and 240 while the limits themselves
        // pass unchanged.
        const char *RotX, *RotY, *Perspective;
        int X, Y, P;
    } views[] = {{"-91", "-5", "-1", -90, 0, 0},
                 {"-90", "0", "0", -90, 0, 0},
                 {"90", "360", "240", 90, 360, 240},
                 {"91", "361", "241", 90, 360, 240},
                 {"120", "400", "500", 90, 360, 240}};
    for (const View &v : views) {
        TXlsFile viewed;
        Load(viewed, {ChartPart(std::string("<c:view3D><c:rotX val=\"") + v.RotX + "\"/><c:rotY val=\"" + v.RotY +
                                "\"/><c:perspective val=\"" + v.Perspective + "\"/></c:view3D>" +
                                Bar("<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/></c:ser>"))});
        const TXlsxChartView3D &view = *Space(viewed).Chart->View3D;
        // Comparing the three values as one tuple reports them together, with the given rotX
        // naming the failing row.
        EXPECT_EQ(std::tuple(view.RotX, view.RotY, view.Perspective), std::tuple(v.X, v.Y, v.P)) << v.RotX;
    }
}

// The first chart is cut in half and is no longer well-formed XML, the second has a relationship
// but no part, and the third is whole. The sound one comes last to show that reading goes on after
// both failures.
TEST(XlsxChartLoader, DamagedChartPartsDropTheirChartOnly) {
    const std::string good = ChartPart(Bar(Ser(0, "B")));
    TXlsFile file;
    // Cut short, missing, and a sound one last.
    Load(file, {good.substr(0, good.size() / 2), "", good});
    EXPECT_EQ(ChartObjectCount(file), 1);
    int xf = 0;
    // Cell B2 still holds 10, so the damaged charts don't cost the sheet its cells. The surviving
    // chart is number 1, because dropped charts leave no gap in the numbering.
    EXPECT_EQ(file.ReadCellOnSheet(1, 2, 2, xf).AsNumber(), 10);
    EXPECT_EQ(ChartObject(file, 1)->SeriesCount(), 1);
}

// Walks one chart through many edits in sequence, so each block starts from what the block before
// it left behind. Moving or removing a block changes the numbers that later ones expect.
TEST(XlsxChartApi, SeriesAreSetAddedAndDeleted) {
    TXlsFile file;
    // The bars have idx 0 and 4 and the line has idx 1, so the largest idx isn't the last one. The
    // line stands on its own axes 30 and 40, whose records come with the value axis first.
    Load(file, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + Ser(4, "C") + BarAxes +
                          "</c:barChart><c:lineChart><c:grouping val=\"standard\"/>" + Ser(1, "D") +
                          "<c:axId val=\"30\"/><c:axId val=\"40\"/></c:lineChart>" + Axes +
                          "<c:valAx><c:axId val=\"40\"/><c:scaling/><c:crossAx val=\"30\"/></c:valAx>"
                          "<c:catAx><c:axId val=\"30\"/><c:scaling/><c:crossAx val=\"40\"/></c:catAx></c:plotArea>")});
    const IXlsxChart chart = ChartObject(file, 1);
    ASSERT_EQ(chart->SubchartCount(), 2);
    EXPECT_EQ(chart->SeriesCount(), 3);
    EXPECT_EQ(chart->SubchartSeriesCount(2), 1);
    // Series are numbered from 1 across all subcharts in order: 1 and 2 are the bars and 3 is the
    // line. The index of the options counts from 0, so 1 means the second subchart.
    EXPECT_EQ(chart->GetSeries(3, true, false, false)->ChartOptionsIndex(), 1);
    EXPECT_EQ(chart->ChartOptions()[1]->AxisGroup(), 1);
    EXPECT_EQ(chart->Axes().size(), 2u);
    EXPECT_EQ(MessageOf([&] { chart->GetSeries(0, true, false, false); }),
              "Invalid value for parameter \"SeriesIndex\": 0 is not on the range 1 - 3");

    // A series moved to other cells, with a literal title.
    IChartSeries moved = NewChartSeries();
    moved->SetTitleFormula(u"Moved");
    moved->SetValuesFormula(u"=Data!$D$2:$D$4");
    moved->SetCategoriesFormula(u"Data!$A$2:$A$4");
    chart->SetSeries(1, *moved);
    const IChartSeries read = ChartObject(file, 1)->GetSeries(1, true, true, false);
    // The leading equals sign is accepted on the way in and is gone when the formula is read.
    EXPECT_EQ(read->ValuesFormula(), u"Data!$D$2:$D$4");
    // "Moved" is no reference, so it is stored as literal text: the formula comes back empty and
    // the text comes back as the value. A caller has to look at both to know which kind of title a
    // series has.
    EXPECT_EQ(read->TitleFormula(), u"");
    EXPECT_EQ(read->TitleValue().AsText(), u"Moved");
    EXPECT_EQ(Numbers(read->Values()), (std::vector<double>{40, 30, 20}));

    // A series read with its formulas and written back keeps its title reference, also when the
    // reference has moved; a literal title stays literal, also when it looks like a cell.
    chart->SetSeries(2, *chart->GetSeries(2, true, true, true));
    EXPECT_EQ(chart->GetSeries(2, true, false, false)->TitleFormula(), u"Data!$C$1");
    IChartSeries renamed = chart->GetSeries(2, true, true, true);
    renamed->SetTitleFormula(u"Data!$D$1");
    chart->SetSeries(2, *renamed);
    // The reference set last is the one that counts. The title value read along with the series
    // earlier was still "South" and must not bring the old reference back, and the new cell D1
    // gives "West".
    EXPECT_EQ(chart->GetSeries(2, true, false, false)->TitleFormula(), u"Data!$D$1");
    EXPECT_EQ(chart->GetSeries(2, true, true, false)->TitleValue().AsText(), u"West");
    // None of these is wholly a reference to a cell on a sheet of this workbook: Q1 names no
    // sheet, "North!" names no cell, the sheet "Nowhere" doesn't exist, and the last has text
    // after the reference. Treating any of them as a formula would lose the title the user typed.
    for (const char16_t *literal : {u"Q1", u"North!", u"Nowhere!$A$1", u"Data!$D$1 and more"}) {
        IChartSeries named = chart->GetSeries(2, true, true, true);
        named->SetTitleFormula(literal);
        chart->SetSeries(2, *named);
        const IChartSeries back = chart->GetSeries(2, true, true, false);
        EXPECT_EQ(back->TitleFormula(), u"") << Utf16ToUtf8(literal);
        EXPECT_EQ(back->TitleValue().AsText(), literal) << Utf16ToUtf8(literal);
    }

    // Error bars set on a series come back as set: their half and which source is plus and which minus.
    for (const int barType : {ebbPlus, ebbMinus, ebbBoth}) {
        IChartSeries barred = NewChartSeries();
        // A new series object is used for each type, so nothing of the previous error bars can
        // carry over into the next check.
        barred->SetValuesFormula(u"=Data!$D$2:$D$4");
        barred->SetYErrorBars(std::make_unique<TChartErrorBars>(ebdY, barType, ebeCustom, 1, 0, nullptr,
                                                                u"=Data!$B$2:$B$4", u"=Data!$C$2:$C$4",
                                                                std::vector<TCellValue>(), std::vector<TCellValue>()));
        chart->SetSeries(1, *barred);
        const IChartSeries back = ChartObject(file, 1)->GetSeries(1, true, false, false);
        ASSERT_TRUE(back->YErrorBars()) << barType;
        EXPECT_EQ(back->YErrorBars()->BarType, barType);
        // Both formulas come back for each type, even when only the plus or only the minus half is
        // drawn. Swapping the two would go unnoticed with equal ranges, so they point at different
        // columns.
        EXPECT_EQ(back->YErrorBars()->PlusFormula, u"Data!$B$2:$B$4") << barType;
        EXPECT_EQ(back->YErrorBars()->MinusFormula, u"Data!$C$2:$C$4") << barType;
    }

    // Each kind of error amount and the end caps come back as set.
    for (const int errorType : {ebePercentage, ebeFixedValue, ebeStandardDeviation, ebeStandardError, ebeCustom}) {
        IChartSeries barred = NewChartSeries();
        barred->SetValuesFormula(u"=Data!$D$2:$D$4");
        // The caps follow the parity of the error type code, which ties them to the case without a
        // second loop. The amount is 5 throughout, and the formulas are empty because no cell
        // range is involved.
        barred->SetYErrorBars(std::make_unique<TChartErrorBars>(ebdY, ebbBoth, errorType, errorType % 2, 5, nullptr,
                                                                u"", u"", std::vector<TCellValue>(),
                                                                std::vector<TCellValue>()));
        chart->SetSeries(1, *barred);
        const IChartSeries back = ChartObject(file, 1)->GetSeries(1, true, false, false);
        ASSERT_TRUE(back->YErrorBars()) << errorType;
        EXPECT_EQ(back->YErrorBars()->ErrorType, errorType);
        EXPECT_EQ(back->YErrorBars()->EndCaps, errorType % 2) << errorType;
    }

    // A line series without a marker of its own has automatic markers, and keeps them written back.
    const IChartSeries line = chart->GetSeries(3, true, true, true);
    // Options for the series as a whole are stored beside those for single points, under the
    // special index WholeSeriesPointIndex.
    const TChartSeriesOptions *lineOptions = line->PointOptions().Find(WholeSeriesPointIndex);
    ASSERT_TRUE(lineOptions && lineOptions->MarkerOptions());
    EXPECT_TRUE(lineOptions->MarkerOptions()->Automatic);
    chart->SetSeries(3, *line);
    // Automatic markers read from a series without a marker element must not create one when they
    // are written back, or reading and writing a series would change the file.
    EXPECT_FALSE(chart->Space().Chart->PlotArea->Definitions[1].Series[0].Marker);

    // A new series goes into the last subchart with idx and order one above the largest.
    IChartSeries added = NewChartSeries();
    added->SetTitleFormula(u"=Data!$B$1");
    added->SetValuesFormula(u"Data!$B$2:$B$4");
    // AddSeries returns the new series' number, here 4 because there were three. That number says
    // nothing about idx: the largest idx or order is 4, so the new series gets 5 for both.
    EXPECT_EQ(chart->AddSeries(*added), 4);
    const TXlsxChartSer &last = chart->Space().Chart->PlotArea->Definitions[1].Series.back();
    EXPECT_EQ(last.Index, 5);
    EXPECT_EQ(last.Order, 5);

    // Deleting every series of the second subchart removes it and its own axes.
    chart->DeleteSeries(4);
    // The higher number goes first, because deleting a series moves those after it down by one.
    // With both gone, the line subchart and axes 30 and 40 disappear and axes 10 and 20 are left.
    chart->DeleteSeries(3);
    EXPECT_EQ(chart->SubchartCount(), 1);
    EXPECT_EQ(chart->Space().Chart->PlotArea->Axes.size(), 2u);
    // The last subchart stays without series.
    chart->DeleteSeries(2);
    chart->DeleteSeries(1);
    EXPECT_EQ(chart->SubchartCount(), 1);
    EXPECT_EQ(chart->SeriesCount(), 0);
    // With no series left there is no range to quote, so the message differs from the one for an
    // index that is out of range.
    EXPECT_EQ(MessageOf([&] { chart->DeleteSeries(1); }),
              "Invalid value for parameter \"SeriesIndex\": 1 There are no elements in the list.");

    // Written back with its options, a series keeps its marker's fill beside the marker's outline,
    // and the shadow of its own shape properties.
    TXlsFile marked;
    // Carries a line and a shadow for the series itself, and a fill and an outline for its marker.
    // These are parts that could be lost when a series is read into options and built again from
    // them.
    const std::string formats =
        "<c:spPr><a:ln w=\"12700\"/><a:effectLst><a:outerShdw blurRad=\"38100\"><a:srgbClr val=\"000000\"/>"
        "</a:outerShdw></a:effectLst></c:spPr><c:marker><c:symbol val=\"diamond\"/><c:size val=\"8\"/><c:spPr>"
        "<a:solidFill><a:srgbClr val=\"FFC000\"/></a:solidFill><a:ln><a:solidFill><a:srgbClr val=\"000000\"/>"
        "</a:solidFill></a:ln></c:spPr></c:marker>";
    Load(marked, {ChartPart("<c:plotArea><c:lineChart><c:grouping val=\"standard\"/>" + Ser(0, "B", formats) + BarAxes +
                            "</c:lineChart>" + Axes + "</c:plotArea>")});
    const IXlsxChart markers = ChartObject(marked, 1);
    // Reads series 1 with its options and writes the same object back. The records after it are
    // new ones, so what they hold has passed through the options in both directions.
    markers->SetSeries(1, *markers->GetSeries(1, true, true, true));
    const TXlsxChartSer &rewritten = markers->Space().Chart->PlotArea->Definitions[0].Series[0];
    ASSERT_TRUE(rewritten.Marker && rewritten.Marker->ShapeProps);
    EXPECT_TRUE(rewritten.Marker->ShapeProps->Fill);
    EXPECT_TRUE(rewritten.Marker->ShapeProps->Line);
    ASSERT_TRUE(rewritten.ShapeProps);
    EXPECT_TRUE(rewritten.ShapeProps->Line);
    EXPECT_TRUE(rewritten.ShapeProps->Effects);
}

// A new series takes one above the largest idx or order, and never less than the series count.
TEST(XlsxChartApi, NewSeriesNumbersStandAboveEveryIdxAndOrder) {
    // Ser writes the same number for idx and order, so the order element is swapped for another
    // one afterwards. For numbered(1, 7) it looks for the order element with 1 and puts 7 there,
    // leaving idx at 1.
    auto numbered = [](int idx, int order) {
        std::string ser = Ser(idx, "B");
        const std::string from = "<c:order val=\"" + std::to_string(idx) + "\"/>";
        return ser.replace(ser.find(from), from.size(), "<c:order val=\"" + std::to_string(order) + "\"/>");
    };
    // The pairs are the idx and order of the series already present, and Next is what the added
    // one has to get. An order of 7 gives 8 and an idx of 9 gives 10. Three series that all have 0
    // give 3, since one above the largest would be 1, which is less than the series count.
    struct {
        std::vector<std::pair<int, int>> Numbers;
        std::int64_t Next;
    } const cases[] = {
        {{{0, 0}, {1, 1}, {2, 2}}, 3},
        {{{0, 0}, {1, 7}, {2, 2}}, 8},
        {{{0, 0}, {9, 1}}, 10},
        {{{0, 0}, {0, 0}, {0, 0}}, 3},
        {{{5, 5}}, 6},
    };
    for (const auto &c : cases) {
        std::string series;
        for (const auto &[idx, order] : c.Numbers)
            series += numbered(idx, order);
        TXlsFile file;
        Load(file, {ChartPart(Bar(series))});
        const IXlsxChart chart = ChartObject(file, 1);
        IChartSeries added = NewChartSeries();
        added->SetValuesFormula(u"Data!$B$2:$B$4");
        // The position returned depends on the count alone: the case with the single pair 5, 5
        // returns 2 although the new idx is 6.
        EXPECT_EQ(chart->AddSeries(*added), static_cast<int>(c.Numbers.size()) + 1);
        const TXlsxChartSer &last = chart->Space().Chart->PlotArea->Definitions[0].Series.back();
        EXPECT_EQ(last.Index, c.Next) << series;
        EXPECT_EQ(last.Order, c.Next) << series;
    }
}

// Covers the settings of the chart as a whole: its title as text or as a cell, the default fonts,
// the handling of empty and hidden cells, and the style number.
TEST(XlsxChartApi, TitleStyleAndCellSettings) {
    TXlsFile file;
    Load(file, {ChartPart("<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Old</a:t></a:r></a:p></c:rich></c:tx>"
                          "</c:title>" + Bar(Ser(0, "B")) + "<c:dispBlanksAs val=\"span\"/>")});
    const IXlsxChart chart = ChartObject(file, 1);
    ASSERT_TRUE(chart->Title());
    EXPECT_EQ(chart->Title()->TextValues().at(0).AsText(), u"Old");
    IDataLabel title = std::make_shared<TDataLabel>();
    // Text values without a formula make a literal title that replaces the old text.
    title->SetTextValues({TCellValue::FromText(u"New title")});
    chart->SetTitle(title);
    EXPECT_EQ(ChartObject(file, 1)->Title()->TextValues().at(0).AsText(), u"New title");
    // The values are cleared before the formula is set, so the title that comes back as "West" can
    // only have taken its text from cell D1.
    title->SetTextValues({});
    title->SetTextFormula(u"=Data!$D$1");
    chart->SetTitle(title);
    EXPECT_EQ(chart->Title()->TextFormula(), u"Data!$D$1");
    EXPECT_EQ(chart->Title()->TextValues().at(0).AsText(), u"West");

    // Without text properties of its own the chart speaks in the workbook's font at 10 pt, and
    // its title at 18 pt.
    EXPECT_EQ(chart->GetDefaultFont().Font.Name, file.DefaultFont().Name);
    // Sizes are in twentieths of a point: 200 is 10 pt and 360 is 18 pt.
    EXPECT_EQ(chart->GetDefaultFont().Font.Size20, 200);
    EXPECT_EQ(chart->GetDefaultTitleFont().Font.Size20, 360);
    TZvFont georgia = TZvFont::InitDefault();
    georgia.Name = u"Georgia";
    georgia.Size20 = 280;
    chart->SetDefaultFont(ChartFontFrom(georgia));
    EXPECT_EQ(chart->GetDefaultFont().Font.Name, u"Georgia");
    // The default label font follows the chart's font, so Georgia at 14 pt (280 twentieths) shows
    // up there without being set separately.
    EXPECT_EQ(chart->GetDefaultLabelFont().Font.Size20, 280);

    EXPECT_EQ(chart->PlotEmptyCells(), 2);
    chart->SetPlotEmptyCells(1);
    EXPECT_EQ(chart->Space().Chart->DisplayBlanksAs, 1);
    // The interface and the record state opposite things: plotting hidden cells means
    // PlotVisibleOnly is false.
    chart->SetPlotHiddenCells(true);
    EXPECT_FALSE(chart->Space().Chart->PlotVisibleOnly);
    // The stored style isn't always the one given: 50 is no valid style and becomes 2, while 7,
    // 102 and 148 are stored as they are.
    for (const auto &[given, stored] : {std::pair{102, 102}, {50, 2}, {7, 7}, {148, 148}}) {
        chart->SetChartStyle(given);
        EXPECT_EQ(chart->Space().Style, stored) << given;
    }
}

TEST(XlsxChartApi, BackgroundPlotAreaAndWalls) {
    TXlsFile file;
    // Chart 1 has a manual layout without a height and a green plot area, chart 2 has no manual
    // layout at all, and chart 3 has a complete one. The tests below pick them by these numbers.
    Load(file, {ChartPart("<c:plotArea><c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:x val=\"0.1\"/>"
                          "<c:y val=\"0.2\"/><c:w val=\"0.5\"/></c:manualLayout></c:layout><c:barChart>"
                          "<c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes + "</c:barChart>" + Axes +
                          "<c:spPr><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></c:spPr></c:plotArea>",
                          "<c:roundedCorners val=\"1\"/>") ,
                ChartPart(Bar(Ser(0, "B")), ""),
                ChartPart("<c:plotArea><c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:x val=\"0.1\"/>"
                          "<c:y val=\"0.2\"/><c:w val=\"0.5\"/><c:h val=\"0.6\"/></c:manualLayout></c:layout>"
                          "<c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes + "</c:barChart>" + Axes +
                          "</c:plotArea>")});
    // A whole manual layout: an absent mode is a factor, an absent target the outer one.
    const TChartPlotAreaPosition whole = ChartObject(file, 3)->GetPlotArea()->Position();
    EXPECT_FALSE(whole.Automatic);
    EXPECT_EQ(whole.Rectangle, TChartRelativeRectangle::Create(0.1, 0.2, 0.5, 0.6, clmEdge, clmFactor, clmFactor,
                                                               clmFactor));
    EXPECT_EQ(whole.LayoutTarget, cltOuter);
    // A rectangle without modes gives a manual layout of only its target, and no plot-area layout.
    const TChartRelativeRectangle modeless =
        TChartRelativeRectangle::Create(0.1, 0.2, 0.5, 0.6, clmAuto, clmAuto, clmAuto, clmAuto);
    const TOwned<TXlsxChartManualLayout> bare = ChartManualLayoutOf(modeless, true);
    EXPECT_EQ(bare->InnerTarget, std::optional<bool>(true));
    EXPECT_FALSE(bare->X || bare->Y || bare->W || bare->H);
    TChartPlotAreaPosition modes;
    modes.Rectangle = modeless;
    // The plot area keeps an empty layout element while the manual part goes, because a rectangle
    // without any mode doesn't fix a position.
    ChartObject(file, 3)->SetPlotArea(NewChartPlotArea(nullptr, modes, false));
    ASSERT_TRUE(Space(file, 3).Chart->PlotArea->Layout);
    EXPECT_FALSE(Space(file, 3).Chart->PlotArea->Layout->Manual);

    const IXlsxChart chart = ChartObject(file, 1);
    const IChartFrameOptions background = chart->GetBackground();
    EXPECT_FALSE(background->Fill());
    EXPECT_FALSE(background->Line());
    EXPECT_TRUE(background->InvertIfNegative()); // the rounded corners

    // A layout without its height: manual, but no rectangle, and the inner target.
    IChartPlotArea plot = chart->GetPlotArea();
    ASSERT_TRUE(plot);
    EXPECT_FALSE(plot->Position().Automatic);
    EXPECT_EQ(plot->Position().Rectangle, TChartRelativeRectangle());
    EXPECT_EQ(plot->Position().LayoutTarget, cltInner);
    // The green fill arrives through the frame, which holds the plot area's own formatting apart
    // from its position.
    EXPECT_TRUE(plot->Frame()->ExtendedFormat());
    ASSERT_TRUE(plot->Frame()->Fill());
    EXPECT_EQ(plot->Frame()->Fill()->ShapeFill()->OwnFill()->FillType(), ftSolid);
    EXPECT_TRUE(ChartObject(file, 2)->GetPlotArea()->Position().Automatic);
    EXPECT_FALSE(chart->GetFloor());
    EXPECT_FALSE(chart->GetSideWall());

    // A whole rectangle goes in with its modes and target and comes back.
    TChartPlotAreaPosition position;
    // Only x is given as an edge position. The record holds optional flags, so the edge mode of x
    // is stored as XEdge = true and the outer target as InnerTarget = false.
    position.Rectangle = TChartRelativeRectangle::Create(0.1, 0.15, 0.6, 0.7, clmEdge, clmFactor, clmFactor, clmFactor);
    position.LayoutTarget = cltOuter;
    // The frame comes from the chart's background, which has neither fill nor line. Passing it
    // replaces the plot area's formatting, and the green fill is gone afterwards.
    chart->SetPlotArea(NewChartPlotArea(chart->GetBackground(), position, false));
    const TXlsxChartManualLayout &m = *Space(file).Chart->PlotArea->Layout->Manual;
    EXPECT_EQ(m.InnerTarget, std::optional<bool>(false));
    EXPECT_EQ(m.XEdge, std::optional<bool>(true));
    EXPECT_EQ(m.H, std::optional<double>(0.7));
    plot = chart->GetPlotArea();
    EXPECT_EQ(plot->Position().Rectangle, position.Rectangle);
    EXPECT_EQ(plot->Position().LayoutTarget, cltOuter);
    EXPECT_FALSE(Space(file).Chart->PlotArea->ShapeProps->Fill); // the background's frame had none

    // An automatic position drops the manual layout and keeps the layout.
    chart->SetPlotArea(NewChartPlotArea(nullptr, TChartPlotAreaPosition::Create(true, {}, cltInner, 1), false));
    EXPECT_TRUE(Space(file).Chart->PlotArea->Layout);
    EXPECT_FALSE(Space(file).Chart->PlotArea->Layout->Manual);

    // No frame keeps the shape properties and clears the rounded corners.
    const IFillStyle blue = std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFF0000FF));
    chart->SetBackground(NewChartFrameOptions(nullptr, NewChartFillOptions(NewShapeFill(true, blue)), true));
    // The third argument of the frame options is the flag that also carries the rounded corners,
    // and it is checked in both directions here.
    EXPECT_TRUE(Space(file).RoundedCorners);
    ASSERT_TRUE(Space(file).ShapeProps && Space(file).ShapeProps->Fill);
    chart->SetBackground(nullptr);
    EXPECT_FALSE(Space(file).RoundedCorners);
    // The blue fill survives a null frame. To remove a fill, a caller has to pass a frame whose
    // fill options are empty, as in the next step.
    EXPECT_TRUE(Space(file).ShapeProps->Fill);
    // A frame with empty fill options writes properties without a fill.
    chart->SetBackground(NewChartFrameOptions(nullptr, NewChartFillOptions(nullptr), false));
    ASSERT_TRUE(Space(file).ShapeProps);
    EXPECT_FALSE(Space(file).ShapeProps->Fill);
}

TEST(XlsxChartApi, RotationCodesAndLabelPositions) {
    // Rot is in degrees and Code is the cell style of rotation: 1 to 90 for turning one way, 91 to
    // 180 for the other, 255 for vertical text. An angle of -45 gives 45, and 30 gives 90 + 30 =
    // 120. Full turns are taken off first: -1000 + 3 * 360 = 80, so its code is 170, and 270 is
    // the same as -90, code 90. The angle 30.5 rounds to the even 30.
    struct TCase {
        double Rot;
        int Vertical;
        int Code;
    };
    // Angles beyond a quarter turn either way keep the nearest of the two.
    for (const TCase &c :
         {TCase{-45, tvtHorizontal, 45}, TCase{30, tvtHorizontal, 120}, TCase{180, tvtHorizontal, 180},
          TCase{-1000, tvtHorizontal, 170}, TCase{0, tvtVertical, 255}, TCase{270, tvtHorizontal, 90},
          TCase{90, tvtHorizontal, 180}, TCase{91, tvtHorizontal, 180}, TCase{-90, tvtHorizontal, 90},
          TCase{-91, tvtHorizontal, 90}, TCase{450, tvtHorizontal, 180}, TCase{120, tvtHorizontal, 180},
          TCase{-120, tvtHorizontal, 90}, TCase{30.5, tvtHorizontal, 120}}) {
        TBodyPr body;
        // A body has to be marked as present for its rotation to count. The default body after
        // this loop isn't, and gives no code at all, which differs from code 0 for text that is
        // known to be level.
        body.Present = true;
        body.Rotation = c.Rot;
        body.VerticalType = c.Vertical;
        EXPECT_EQ(ChartRotationOf(body), std::optional<int>(c.Code)) << c.Rot;
    }
    EXPECT_EQ(ChartRotationOf(TBodyPr()), std::nullopt);
    // Writing back: 45 is -45 degrees, 120 is 30; 0 and 255 leave the angle alone.
    for (const auto &[code, rot] : {std::pair{45, -45.0}, {120, 30.0}, {0, 7.0}, {255, 7.0}}) {
        TTxPr text;
        text.Body.Present = true;
        // The angle starts at 7 degrees so that a code which leaves it alone can be told from one
        // that writes a value.
        text.Body.Rotation = 7.0;
        WriteChartTextProps(code, 0, EmptyChartFont(), 1, text);
        EXPECT_EQ(text.Body.Rotation.Value(), rot) << code;
    }
    // Label positions from their record codes; best fit is a pie's only.
    struct TPosition {
        // Record is the code held in the chart records, and Position is the value the chart's
        // interface uses for it. A code outside the table, such as 10, reads as the default
        // position.
        int Record;
        bool Pie;
        int Position;
    };
    for (const TPosition c : {TPosition{7, false, clpOutsideEnd}, TPosition{5, false, clpInsideEnd},
                              TPosition{3, false, clpCenter}, TPosition{4, false, clpInsideBase},
                              TPosition{9, false, clpAbove}, TPosition{1, false, clpBelow}, TPosition{6, false, clpLeft},
                              TPosition{8, true, clpRight}, TPosition{2, false, clpDefault},
                              TPosition{2, true, clpBestFit}, TPosition{0, false, clpDefault},
                              TPosition{10, true, clpDefault}})
        EXPECT_EQ(ChartLabelPositionOf(c.Record, c.Pie), c.Position) << c.Record << c.Pie;
    // Best fit has no meaning outside pies, so it is written as 0 there, the code for no position.
    EXPECT_EQ(ChartRecordLabelPosition(clpBestFit, false), 0);
    EXPECT_EQ(ChartRecordLabelPosition(clpBestFit, true), 2);
    // For a pie each code from 0 to 9 survives the way to the interface value and back. Without
    // the pie flag, code 2 would come back as 0.
    for (int record = 0; record <= 9; ++record)
        EXPECT_EQ(ChartRecordLabelPosition(ChartLabelPositionOf(record, true), true), record);
}

TEST(XlsxChartApi, LegendAndTitleFonts) {
    TXlsFile file;
    // Units differ between file and interface: rot is in 60000ths of a degree, so -5400000 is -90
    // degrees and rotation code 90, and sz is in hundredths of a point, so 1400 is 14 pt, or 280
    // twentieths.
    Load(file, {ChartPart("<c:title><c:tx><c:rich><a:bodyPr rot=\"-5400000\"/><a:p><a:pPr><a:defRPr sz=\"1400\" b=\"1\">"
                          "<a:latin typeface=\"Georgia\"/></a:defRPr></a:pPr><a:r><a:t>Old</a:t></a:r></a:p>"
                          "</c:rich></c:tx></c:title>" + Bar(Ser(0, "B")) +
                          "<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>")});
    const IXlsxChart chart = ChartObject(file, 1);
    const IDataLabel title = chart->Title();
    EXPECT_EQ(title->TextOptions()->Font().Font.Name, u"Georgia");
    EXPECT_EQ(title->TextOptions()->Font().Font.Size20, 280);
    EXPECT_EQ(title->TextOptions()->Rotation(), 90);

    IChartLegend legend = chart->GetChartLegend();
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->Placement(), clgBottom);
    EXPECT_FALSE(legend->ManualLayout().HasValue());
    // The legend's font is the label font until the legend says otherwise.
    EXPECT_TRUE(legend->TextOptions()->Font().Flag);

    // The same text options are used for the legend here and for the chart's title at the end, so
    // both are expected to report Courier New.
    IChartTextOptions text = NewChartTextOptions();
    TZvFont font = TZvFont::InitDefault();
    font.Name = u"Courier New";
    font.Size20 = 240;
    font.Color = TExcelColor::FromArgb(0xFFC00000);
    text->SetFont(ChartFontFrom(font));
    chart->SetChartLegend(NewChartLegend(clgLeft, true, nullptr,
                                         NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::Create(
                                             0.02, 0.3, 0.2, 0.4, clmEdge, clmEdge, clmFactor, clmFactor)),
                                         {}, text));
    const TXlsxChartLegend &record = *Space(file).Chart->Legend;
    // The legend code for the left side is 4 and the one for the bottom is 0. The records keep
    // these codes, and the interface gives clgLeft and clgBottom.
    EXPECT_EQ(record.Position, 4);
    EXPECT_EQ(record.Overlay, std::optional<bool>(true));
    ASSERT_TRUE(record.Layout && record.Layout->Manual);
    EXPECT_EQ(record.Layout->Manual->W, std::optional<double>(0.2));
    legend = chart->GetChartLegend();
    EXPECT_EQ(legend->Placement(), clgLeft);
    EXPECT_EQ(legend->TextOptions()->Font().Font.Name, u"Courier New");
    EXPECT_EQ(legend->TextOptions()->Font().Font.Size20, 240);
    // The mask drops the alpha byte, since the colour was given as 0xFFC00000 and only its red,
    // green and blue parts are compared.
    EXPECT_EQ(legend->TextOptions()->Font().Font.Color.Value & 0xFFFFFF, 0xC00000u);
    ASSERT_TRUE(legend->ManualLayout().HasValue());
    EXPECT_EQ(legend->ManualLayout().Value().XMode, clmEdge);
    // A null legend removes the record itself, and with no record both the query and the getter
    // report that there is none.
    chart->SetChartLegend(nullptr);
    EXPECT_FALSE(chart->HasLegend());
    EXPECT_FALSE(chart->GetChartLegend());

    // A title set with a font keeps it; its text is the new one.
    IDataLabel edited = std::make_shared<TDataLabel>();
    // The label has text and a font but no formula. The old title's Georgia must not shine
    // through, because the options given here replace it.
    edited->SetTextValues({TCellValue::FromText(u"New")});
    edited->SetTextOptions(text);
    chart->SetTitle(edited);
    const IDataLabel read = chart->Title();
    EXPECT_EQ(read->TextValues().at(0).AsText(), u"New");
    EXPECT_EQ(read->TextOptions()->Font().Font.Name, u"Courier New");
}

// Reads both axes, writes them back unchanged, then edits them step by step. The unchanged write
// comes first to prove that it alters nothing, so later differences are due to the edits.
TEST(XlsxChartApi, AxisFontsAndLines) {
    TXlsFile file;
    // The category axis has a line of 19050 EMU (1.5 pt), labels turned by -45 degrees and
    // gridlines without formatting. The value axis has formatted gridlines of 3175 EMU (0.25 pt),
    // no line of its own, and a title of two runs, bold and italic.
    const std::string axes =
        "<c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
        "<c:axPos val=\"b\"/><c:majorGridlines/><c:tickLblPos val=\"nextTo\"/><c:spPr><a:ln w=\"19050\">"
        "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr><c:txPr><a:bodyPr rot=\"-2700000\"/>"
        "<a:p><a:pPr><a:defRPr sz=\"900\" i=\"1\"><a:latin typeface=\"Georgia\"/></a:defRPr></a:pPr>"
        "<a:endParaRPr lang=\"en-US\"/></a:p></c:txPr><c:crossAx val=\"20\"/></c:catAx>"
        "<c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
        "<c:axPos val=\"l\"/><c:majorGridlines><c:spPr><a:ln w=\"3175\"><a:solidFill><a:srgbClr val=\"00FF00\"/>"
        "</a:solidFill></a:ln></c:spPr></c:majorGridlines><c:title><c:tx><c:rich><a:bodyPr rot=\"-5400000\"/>"
        "<a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" b=\"1\"><a:solidFill><a:srgbClr val=\"C00000\"/></a:solidFill>"
        "</a:rPr><a:t>Flow </a:t></a:r><a:r><a:rPr lang=\"en-US\" i=\"1\"/><a:t>m3/h</a:t></a:r></a:p></c:rich></c:tx>"
        "<c:overlay val=\"0\"/></c:title><c:crossAx val=\"10\"/></c:valAx>";
    Load(file, {ChartPart("<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                          "</c:barChart>" + axes + "</c:plotArea>")});
    // The value axis title's runs, each with its text and whether it is bold.
    const auto titleRuns = [&] {
        std::vector<std::pair<std::u16string, bool>> runs;
        const TXlsxChartAxis &axis = Space(file).Chart->PlotArea->Axes.at(1);
        // An axis may have lost its title or its rich text by now. An empty list then fails the
        // comparison, where following the null pointers would crash.
        if (!axis.Title || !axis.Title->Tx || !axis.Title->Tx->Rich)
            return runs;
        for (const TDrawingTextParagraph &p : axis.Title->Tx->Rich->Text.Paragraphs)
            for (int i = 0; i < p.RunCount(); ++i)
                runs.emplace_back(p.GetRun(i).Text, p.GetRun(i).Properties.Attributes.Bold.ValueOrDefault());
        return runs;
    };
    // The first run ends in a space, which has to stay, or the title would read "Flowm3/h".
    const std::vector<std::pair<std::u16string, bool>> readRuns{{u"Flow ", true}, {u"m3/h", false}};
    const IXlsxChart chart = ChartObject(file, 1);
    std::vector<IChartAxis> pairs = chart->Axes();
    ASSERT_EQ(pairs.size(), 1u);
    const TBaseAxis &x = *pairs[0]->XAxis(), &y = *pairs[0]->YAxis();
    EXPECT_EQ(x.Font.Font.Name, u"Georgia");
    EXPECT_EQ(x.Font.Font.Size20, 180);
    EXPECT_EQ(x.TickOptions->LabelRotation(), NullableInt32(45));
    ASSERT_TRUE(x.LineOptions->AxisLine);
    EXPECT_EQ(x.LineOptions->AxisLine->ShapeLine()->OwnLineStyle()->Width, NullableInt32(19050));
    // Gridlines in the automatic line are gridlines still; the value axis has its own line.
    EXPECT_TRUE(x.LineOptions->MajorGridLines);
    EXPECT_FALSE(x.LineOptions->MinorGridLines);
    ASSERT_TRUE(y.LineOptions->MajorGridLines);
    EXPECT_EQ(y.LineOptions->MajorGridLines->ShapeLine()->OwnLineStyle()->Width, NullableInt32(3175));
    EXPECT_FALSE(y.LineOptions->AxisLine);
    // The value axis says nothing of its font: the chart's axis-label font, marked as a default.
    EXPECT_TRUE(y.Font.Flag);

    // Written back unchanged, both keep what they had, and the value axis gains no text properties.
    chart->SetChartAxis(pairs[0]);
    // The reference is taken once and used again after later calls of SetChartAxis, which change
    // the axis records in place and leave their order alone.
    const std::vector<TXlsxChartAxis> &records = Space(file).Chart->PlotArea->Axes;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].MajorGridlines);
    EXPECT_FALSE(records[0].MinorGridlines);
    ASSERT_TRUE(records[0].ShapeProps && records[0].ShapeProps->Line);
    EXPECT_TRUE(records[1].MajorGridlines && records[1].MajorGridlines->Line);
    // The font read for the value axis was only the chart's default, marked by Flag. Writing it
    // out as the axis' own would stop the axis from following later changes of the chart's font.
    EXPECT_FALSE(records[1].TextProps);
    EXPECT_EQ(ChartFontOf(records[0].TextProps, TZvChartFont()).Font.Name, u"Georgia");
    EXPECT_EQ(titleRuns(), readRuns) << "the title's text is the same: its runs stay as they were";

    // A new font, no axis line, minor gridlines copied from the major ones, and the major ones gone.
    pairs = chart->Axes();
    TBaseAxis &edited = *pairs[0]->XAxis();
    TZvFont font = TZvFont::InitDefault();
    font.Name = u"Courier New";
    font.Size20 = 240;
    edited.Font = ChartFontFrom(font);
    edited.LineOptions->AxisLine = nullptr;
    // The value axis' major gridlines are handed to the category axis as its minor ones, so their
    // width of 3175 EMU is what the new record has to show.
    edited.LineOptions->MinorGridLines = pairs[0]->YAxis()->LineOptions->MajorGridLines;
    edited.LineOptions->MajorGridLines = nullptr;
    chart->SetChartAxis(pairs[0]);
    EXPECT_FALSE(records[0].ShapeProps);
    // A null line object means no gridlines and removes the element. Gridlines drawn in the
    // automatic line are a non-null object instead, as the first read showed.
    EXPECT_FALSE(records[0].MajorGridlines);
    ASSERT_TRUE(records[0].MinorGridlines && records[0].MinorGridlines->Line);
    EXPECT_EQ(records[0].MinorGridlines->Line->Width, NullableInt32(3175));
    pairs = chart->Axes();
    const TBaseAxis &read = *pairs[0]->XAxis();
    EXPECT_EQ(read.Font.Font.Name, u"Courier New");
    EXPECT_EQ(read.Font.Font.Size20, 240);
    // The label rotation is kept in the tick options, not in the font, so the new font leaves the
    // 45 as it was.
    EXPECT_EQ(read.TickOptions->LabelRotation(), NullableInt32(45));
    EXPECT_EQ(titleRuns(), readRuns);

    // A new title text takes the first run's format; the title's body and list style stay.
    pairs[0]->YAxis()->Title->SetTextValues({TCellValue::FromText(u"Pressure")});
    chart->SetChartAxis(pairs[0]);
    // The two runs become one, which is bold because the first run was. The italic second run
    // leaves nothing behind.
    EXPECT_EQ(titleRuns(), (std::vector<std::pair<std::u16string, bool>>{{u"Pressure", true}}));
    const TTxPr &title = *records[1].Title->Tx->Rich;
    // The body keeps -90 degrees because only the runs were replaced.
    EXPECT_EQ(title.Body.Rotation.ValueOrDefault(), -90);
    EXPECT_FALSE(title.ListStyleXml.empty());
}

// Axis titles use the same label type as chart titles and data labels, and LinkKind says what the
// label belongs to. The two titles here cover a text taken from a cell and a title with formatting
// only.
TEST(XlsxChartApi, AxisTitlesAreLabels) {
    // The category axis runs along the bottom with a title of a cell; the value axis stands at the
    // left with a filled title that has no text of its own.
    const std::string axes =
        "<c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
        "<c:axPos val=\"b\"/><c:title><c:tx><c:strRef><c:f>Data!$B$1</c:f></c:strRef></c:tx></c:title>"
        "<c:crossAx val=\"20\"/></c:catAx><c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/>"
        "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:title><c:spPr><a:solidFill><a:srgbClr "
        "val=\"FFFF00\"/></a:solidFill></c:spPr></c:title><c:crossAx val=\"10\"/></c:valAx>";
    TXlsFile file;
    Load(file, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                          "</c:barChart>" + axes + "</c:plotArea>")});
    const IXlsxChart chart = ChartObject(file, 1);
    std::vector<IChartAxis> pairs = chart->Axes();
    ASSERT_EQ(pairs.size(), 1u);
    const IDataLabel along = pairs[0]->XAxis()->Title, upright = pairs[0]->YAxis()->Title;
    ASSERT_TRUE(along && upright);
    EXPECT_EQ(along->LinkKind(), loCategoryAxisTitle);
    EXPECT_EQ(along->TextFormula(), u"Data!$B$1");
    ASSERT_EQ(along->TextValues().size(), 1u);
    EXPECT_EQ(along->TextValues()[0].AsText(), u"North");
    // Neither title states a rotation. The bottom one reads as 0 and the left one as 90, so the
    // value comes from the side on which the axis stands.
    EXPECT_EQ(along->TextOptions()->Rotation(), 0);
    EXPECT_EQ(along->TextOptions()->BackgroundMode(), bmTransparent);
    EXPECT_EQ(upright->LinkKind(), loValueAxisTitle);
    EXPECT_TRUE(upright->TextValues().empty());
    EXPECT_EQ(upright->TextOptions()->Rotation(), 90);
    // The background mode follows the title's fill: opaque with the yellow fill, transparent for
    // the title without one.
    EXPECT_EQ(upright->TextOptions()->BackgroundMode(), bmOpaque);
    ASSERT_TRUE(upright->Frame() && upright->Frame()->Fill());
    // Written back, the title without text stays one, and the other keeps its reference.
    chart->SetChartAxis(pairs[0]);
    const std::vector<TXlsxChartAxis> &records = Space(file).Chart->PlotArea->Axes;
    ASSERT_TRUE(records[1].Title);
    // A title without text is a valid state in which the application shows its own wording.
    // Writing an empty text instead would leave the axis with a blank title.
    EXPECT_FALSE(records[1].Title->Tx);
    ASSERT_TRUE(records[0].Title && records[0].Title->Tx && records[0].Title->Tx->Ref);
    EXPECT_EQ(chart->Axes()[0]->XAxis()->Title->TextFormula(), u"Data!$B$1");
    // A title whose text is taken away shows the application's.
    pairs = chart->Axes();
    pairs[0]->XAxis()->Title->SetTextFormula(u"");
    // Formula and values are both cleared, since either one alone would still give the title a
    // text. The title record stays and only its text goes.
    pairs[0]->XAxis()->Title->SetTextValues({});
    chart->SetChartAxis(pairs[0]);
    ASSERT_TRUE(records[0].Title);
    EXPECT_FALSE(records[0].Title->Tx);

    // Titles of axes at either side read upwards, at the top or bottom across.
    for (const auto &[position, rotation] : {std::pair{"l", 90}, {"r", 90}, {"t", 0}, {"b", 0}}) {
        TXlsFile placed;
        std::string moved = axes;
        // The pattern is 18 characters long, which is the length replaced. It finds the value axis
        // only, because the category axis has position "b".
        moved.replace(moved.find("<c:axPos val=\"l\"/>"), 18, std::string("<c:axPos val=\"") + position + "\"/>");
        Load(placed, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                                "</c:barChart>" + moved + "</c:plotArea>")});
        EXPECT_EQ(ChartObject(placed, 1)->Axes()[0]->YAxis()->Title->TextOptions()->Rotation(), rotation) << position;
    }
}

// Puts together one axis element in schema order: the text in before comes between the scaling and
// crossAx, and the text in after follows crossAx. Deletion, position and formatting therefore go
// into before, and crossings, label skips and similar settings into after.
std::string AxisRecord(const std::string &kind, int id, int crosses, const std::string &scaling,
                       const std::string &before, const std::string &after) {
    return "<c:" + kind + "><c:axId val=\"" + std::to_string(id) + "\"/><c:scaling>" + scaling +
           "</c:scaling>" + before + "<c:crossAx val=\"" + std::to_string(crosses) + "\"/>" + after + "</c:" + kind +
           ">";
}

// An axis record says where it crosses the other axis, while the interface describes this on the
// axis being crossed. Much of what follows checks that the two views are converted correctly in
// both directions.
TEST(XlsxChartApi, AxisPairsCrossingsAndErrors) {
    TXlsFile file;
    const std::string minMax = "<c:orientation val=\"minMax\"/>";
    const std::string labels = "<c:spPr><a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill></c:spPr><c:txPr>"
                               "<a:bodyPr/><a:p><a:pPr><a:defRPr><a:solidFill><a:srgbClr val=\"0000FF\"/>"
                               "</a:solidFill></a:defRPr></a:pPr><a:endParaRPr lang=\"en-US\"/></a:p></c:txPr>";
    // Axes 10 and 20 serve the bars and 30 and 40 the line. Axis 30 crosses at 2 and axis 40 at
    // the maximum, so reading has to carry each setting over to its partner.
    const std::string plot =
        "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
        "</c:barChart><c:lineChart>" + Ser(1, "C") + "<c:axId val=\"30\"/><c:axId val=\"40\"/></c:lineChart>" +
        AxisRecord("catAx", 10, 20, minMax, "<c:delete val=\"0\"/><c:axPos val=\"b\"/>" + labels,
                   "<c:crosses val=\"autoZero\"/><c:tickLblSkip val=\"0\"/>") +
        AxisRecord("valAx", 20, 10, minMax, "<c:delete val=\"0\"/><c:axPos val=\"l\"/>",
                   "<c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/>") +
        AxisRecord("catAx", 30, 40, minMax, "<c:delete val=\"1\"/><c:axPos val=\"b\"/>", "<c:crossesAt val=\"2\"/>") +
        AxisRecord("valAx", 40, 30, "<c:orientation val=\"maxMin\"/><c:min val=\"5\"/>",
                   "<c:delete val=\"0\"/><c:axPos val=\"r\"/>", "<c:crosses val=\"max\"/>") +
        "</c:plotArea>";
    const std::string pie = "<c:plotArea><c:layout/><c:pieChart>" + Ser(0, "B") + "</c:pieChart></c:plotArea>";
    // The only axis record is number 10, which names the absent axis 99 as its partner, and the
    // group's second id, 20, has no record either. No pair can be built from that.
    const std::string half = "<c:plotArea><c:layout/><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                             "</c:barChart>" + AxisRecord("catAx", 10, 99, minMax, "", "") + "</c:plotArea>";
    const std::string dated = "<c:plotArea><c:layout/><c:lineChart>" + Ser(0, "B") + BarAxes + "</c:lineChart>" +
                              AxisRecord("dateAx", 10, 20, minMax, "", "<c:auto val=\"1\"/>") +
                              AxisRecord("valAx", 20, 10, minMax, "", "<c:crosses val=\"autoZero\"/>") +
                              "</c:plotArea>";
    Load(file, {ChartPart(plot), ChartPart(pie), ChartPart(half), ChartPart(dated)});
    const IXlsxChart chart = ChartObject(file, 1);
    std::vector<IChartAxis> pairs = chart->Axes();
    ASSERT_EQ(pairs.size(), 2u);

    // The primary pair: label colour and background from the category axis's own formatting, and
    // a value axis crossed at zero with nothing fixed.
    const auto &x = dynamic_cast<const TCategoryAxis &>(*pairs[0]->XAxis());
    const auto &y = dynamic_cast<const TValueAxis &>(*pairs[0]->YAxis());
    EXPECT_EQ(x.TickOptions->LabelColor, TDrawingColor::FromRgb(0xFF0000FF));
    EXPECT_EQ(x.TickOptions->BackgroundMode, bmOpaque);
    // A label skip of 0 in the file makes no sense as a step, and it is read as 1, which labels
    // each category.
    EXPECT_EQ(x.RangeOptions->LabelFrequency, 1);
    EXPECT_TRUE(x.RangeOptions->CrossBetween);
    EXPECT_EQ(y.TickOptions->LabelColor, TDrawingColor::FromTheme(tcDark1));
    EXPECT_EQ(y.TickOptions->BackgroundMode, bmTransparent);
    // All five low option bits are set, which is the state of an axis with nothing fixed. The
    // secondary value axis below lacks the automatic minimum, since its file gives a minimum of 5,
    // and has vaoReversed from the maxMin orientation.
    EXPECT_EQ(y.Options, 0x1F);

    // The secondary pair: a hidden category axis crossing the value axis at 2, and a reversed
    // value axis crossing at the last category.
    const auto &x2 = dynamic_cast<const TCategoryAxis &>(*pairs[1]->XAxis());
    const auto &y2 = dynamic_cast<const TValueAxis &>(*pairs[1]->YAxis());
    EXPECT_EQ(pairs[1]->AxisGroup(), 1);
    EXPECT_TRUE(x2.LineOptions->AxisHidden);
    // Comes from axis 40, whose record says "max": the value axis crosses at the far end of the
    // categories. In the same way, the crossing value 2 on the value axis is read from the record
    // of axis 30.
    EXPECT_TRUE(x2.RangeOptions->CrossesAtMax);
    EXPECT_EQ(y2.Min, 5);
    EXPECT_EQ(y2.CrossesAt, 2);
    EXPECT_EQ(y2.Options, vaoAutoMax | vaoAutoMajor | vaoAutoMinor | vaoReversed);

    // Written back, the secondary records keep their crossings; a new maximum and a value axis no
    // longer at the last category reach only axes 30 and 40.
    const std::vector<TXlsxChartAxis> &records = Space(file).Chart->PlotArea->Axes;
    chart->SetChartAxis(pairs[1]);
    // CrossesKind codes are 1 for a given value, 2 for automatic zero and 3 for the maximum. Axis
    // 30 keeps its value 2 and axis 40 its maximum, although the interface held them on the
    // opposite axes.
    EXPECT_EQ(records[2].CrossesKind, 1);
    EXPECT_EQ(records[2].CrossesAt, 2);
    EXPECT_EQ(records[3].CrossesKind, 3);
    auto &editedY = dynamic_cast<TValueAxis &>(*pairs[1]->YAxis());
    // The automatic flag is cleared along with setting the value, because the options say whether
    // the maximum is fixed or left to the application.
    editedY.Options &= static_cast<TValueAxisOptions>(~vaoAutoMax);
    editedY.Max = 50;
    dynamic_cast<TCategoryAxis &>(*pairs[1]->XAxis()).RangeOptions->CrossesAtMax = false;
    chart->SetChartAxis(pairs[1]);
    EXPECT_EQ(records[3].Max, std::optional<double>(50));
    EXPECT_EQ(records[3].CrossesKind, 2);
    EXPECT_EQ(records[3].CrossAxisId, 30);
    // The primary value axis is looked at too, since a write that picked the wrong pair would put
    // the maximum of 50 there.
    EXPECT_FALSE(records[1].Max);
    EXPECT_EQ(records[1].CrossesKind, 2);

    // Group 2 is no group; a pie chart has no pair; a pair missing its second axis; a date axis
    // without a base unit.
    pairs[1]->SetAxisGroup(2);
    EXPECT_EQ(MessageOf([&] { chart->SetChartAxis(pairs[1]); }),
              "Invalid value for parameter \"AxisIndex\": 2 is not on the range 0 - 1");
    // A pie chart has no axis pairs, so even index 0 is too large, and the message states 0 as the
    // limit.
    EXPECT_EQ(MessageOf([&] { ChartObject(file, 2)->SetChartAxis(NewChartAxis(0, nullptr, nullptr)); }),
              "The axis Id \"0\" is too big. It must be less than 0.");
    // The broken pair is reported when the axes are asked for. The chart itself was loaded without
    // complaint.
    EXPECT_EQ(MessageOf([&] { ChartObject(file, 3)->Axes(); }), "Invalid xlsx file.");
    const std::vector<IChartAxis> dates = ChartObject(file, 4)->Axes();
    ASSERT_EQ(dates.size(), 1u);
    const auto &date = dynamic_cast<const TCategoryAxis &>(*dates[0]->XAxis());
    EXPECT_EQ(date.Options, caoAutoMin | caoAutoMax | caoAutoMajor | caoAutoMinor | caoDateAxis | caoAutoBase |
                                caoAutoCross | caoAutoDate);
}

// Labels are listed for a series first and then for its points. Writing takes such a list as the
// complete new state of the chart.
TEST(XlsxChartApi, DataLabels) {
    TXlsFile file;
    // The labels of the first series show values, with point 1 carrying its own text and point 2
    // deleted. Their position is best fit, which exists only for pies, so on bars it has to fall
    // back to the default.
    const std::string shown = "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Peak</a:t>"
                              "</a:r></a:p></c:rich></c:tx><c:showVal val=\"1\"/></c:dLbl><c:dLbl><c:idx val=\"2\"/>"
                              "<c:delete val=\"1\"/></c:dLbl><c:dLblPos val=\"bestFit\"/><c:showVal val=\"1\"/>"
                              "</c:dLbls>";
    Load(file, {ChartPart(Bar(Ser(0, "B", shown) + Ser(1, "C", "<c:dLbls><c:delete val=\"1\"/></c:dLbls>") +
                              Ser(2, "D")))});
    const IXlsxChart chart = ChartObject(file, 1);
    std::vector<IDataLabel> labels = chart->GetDataLabels();
    // The series' labels, then its point labels: one with its own text, one deleted.
    ASSERT_EQ(labels.size(), 3u);
    // Series count from 0 here, unlike the numbers given to GetSeries. The second series has its
    // labels deleted and the third has none, so all three labels belong to the first.
    EXPECT_EQ(labels[0]->SeriesIndex(), 0);
    EXPECT_EQ(labels[0]->LabelPointIndex(), -1);
    EXPECT_TRUE(labels[0]->Options()->ShowValue);
    EXPECT_EQ(labels[0]->Options()->Position, clpDefault); // best fit on bars is none
    EXPECT_EQ(labels[0]->Options()->AutoText, 1);
    EXPECT_TRUE(labels[0]->ShowLeaderLines());
    EXPECT_EQ(labels[1]->LabelPointIndex(), 1);
    // AutoText 0 marks a label with text of its own and 1 a label whose text is made from the
    // values shown.
    EXPECT_EQ(labels[1]->Options()->AutoText, 0);
    EXPECT_EQ(labels[1]->Options()->Deleted, 0);
    ASSERT_EQ(labels[1]->TextValues().size(), 1u);
    EXPECT_EQ(labels[1]->TextValues()[0].AsText(), u"Peak");
    EXPECT_EQ(labels[2]->LabelPointIndex(), 2);
    EXPECT_EQ(labels[2]->Options()->AutoText, 1);
    // A deleted point label stays in the list with its flag set, so writing the list back doesn't
    // revive it. It shows no value, although the series around it does.
    EXPECT_EQ(labels[2]->Options()->Deleted, 1);
    EXPECT_FALSE(labels[2]->Options()->ShowValue);

    // Series 0, then 7 (there are 3), then 1: only the first is applied.
    auto label = [](int series, int point) {
        IDataLabel l = NewDataLabel();
        l->SetLinkKind(loDataLabel);
        l->SetSeriesIndex(series);
        l->SetLabelPointIndex(point);
        auto options = std::make_unique<TDataLabelOptions>();
        options->ShowCategoryName = true;
        options->Position = clpAbove;
        l->SetOptions(std::move(options));
        return l;
    };
    IDataLabel placed = label(0, 2);
    // Only x and y have a mode. The width and height are 0 in automatic mode and must not reach
    // the record.
    placed->SetManualLayout(NullableTChartRelativeRectangle::FromValue(
        TChartRelativeRectangle::Create(0.1, 0.05, 0, 0, clmFactor, clmFactor, clmAuto, clmAuto)));
    const std::vector<IDataLabel> given{label(0, -1), placed, label(7, -1), label(1, -1)};
    chart->SetDataLabels(&given);
    const auto &series = Space(file).Chart->PlotArea->Definitions[0].Series;
    ASSERT_TRUE(series[0].Labels);
    // The list is read in order and reading ends at series 7, which doesn't exist. The valid label
    // for series 1 comes after it and is not applied, and the earlier labels of series 1 are gone
    // as well.
    EXPECT_FALSE(series[1].Labels);
    EXPECT_EQ(series[0].Labels->Settings.Position, 9);
    EXPECT_EQ(series[0].Labels->Settings.ShowCatName, std::optional<bool>(true));
    ASSERT_EQ(series[0].Labels->Labels.size(), 1u);
    const TXlsxChartDLbl &point = series[0].Labels->Labels[0];
    EXPECT_EQ(point.Index, 2);
    // The label asked for the position above, but its manual layout wins: the record has no
    // position code, and reading gives clpManual. The label of the whole series has no layout and
    // keeps code 9.
    EXPECT_EQ(point.Settings.Position, 0);
    ASSERT_TRUE(point.Layout && point.Layout->Manual);
    EXPECT_EQ(point.Layout->Manual->Y, std::optional<double>(0.05));
    EXPECT_FALSE(point.Layout->Manual->W);
    labels = chart->GetDataLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1]->LabelPointIndex(), 2);
    EXPECT_EQ(labels[1]->Options()->Position, clpManual);

    // A null list removes the labels from each series, the same as for a chart that never had any.
    chart->SetDataLabels(nullptr);
    EXPECT_TRUE(chart->GetDataLabels().empty());
    EXPECT_FALSE(Space(file).Chart->PlotArea->Definitions[0].Series[0].Labels);
}

// Alternates between the two axis groups to check that an empty last subchart is replaced, and
// that axes go only when no subchart stands on them.
TEST(XlsxChartApi, SubchartsAdded) {
    TXlsFile file;
    Load(file, {ChartPart(Bar(Ser(0, "B")))});
    const IXlsxChart chart = ChartObject(file, 1);
    // The first argument is the chart family, 3 for lines, and the second the axis group. Group 1
    // has no axes yet, so a new pair joins the present one and the plot area has four.
    chart->AddSubchart(3, 1);
    ASSERT_EQ(chart->SubchartCount(), 2);
    const TXlsxChartPlotArea &plot = *Space(file).Chart->PlotArea;
    EXPECT_EQ(plot.Definitions[1].Type, cfLine);
    EXPECT_EQ(plot.Axes.size(), 4u);
    // The empty line subchart gives way to the next one, on the first pair.
    chart->AddSubchart(1, 0);
    ASSERT_EQ(chart->SubchartCount(), 2);
    EXPECT_EQ(plot.Definitions[1].Type, cfArea);
    EXPECT_EQ(plot.Definitions[1].AxisIds, plot.Definitions[0].AxisIds);
    // The pair made for the line subchart goes with it. The area subchart shares the bars' ids, so
    // no new axes were needed.
    EXPECT_EQ(plot.Axes.size(), 2u);
    // The empty area subchart goes again, but the bar subchart still stands on its axes.
    chart->AddSubchart(3, 1);
    ASSERT_EQ(chart->SubchartCount(), 2);
    EXPECT_EQ(plot.Definitions[1].Type, cfLine);
    EXPECT_EQ(plot.Axes.size(), 4u);
    EXPECT_EQ(MessageOf([&] { chart->AddSubchart(2, 2); }),
              "Invalid value for parameter \"AxisIndex\": 2 is not on the range 0 - 1");
    // A surface chart can't be added. Catching the exception by hand lets the test compare its
    // exact text and report a failure when nothing is thrown.
    try {
        chart->AddSubchart(7, 0);
        ADD_FAILURE() << "a surface subchart was added";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Surface charts are not currently supported.");
    }
}

// Takes the options of each subchart, changes them and writes them back. Options have to match
// their subchart's kind, and the messages for a mismatch are checked as well.
TEST(XlsxChartApi, ChartOptionsReadAndWritten) {
    TXlsFile file;
    const std::string doughnut = "<c:doughnutChart><c:varyColors val=\"1\"/>" + Ser(0, "B") +
                                 "<c:firstSliceAng val=\"30\"/><c:holeSize val=\"12.5\"/></c:doughnutChart>";
    // The up/down bars have a gap of 150 percent and the group names axes 30 and 40, which puts
    // the line chart on the secondary pair.
    const std::string line = "<c:lineChart><c:grouping val=\"standard\"/>" + Ser(1, "C") +
                             "<c:upDownBars><c:gapWidth val=\"150\"/><c:upBars/><c:downBars/></c:upDownBars>"
                             "<c:axId val=\"30\"/><c:axId val=\"40\"/></c:lineChart>";
    Load(file, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/>" + Ser(0, "B") +
                          "<c:gapWidth val=\"80\"/><c:overlap val=\"25\"/>" + BarAxes + "</c:barChart>" + line + Axes +
                          "<c:valAx><c:axId val=\"40\"/><c:scaling/><c:crossAx val=\"30\"/></c:valAx>"
                          "<c:catAx><c:axId val=\"30\"/><c:scaling/><c:crossAx val=\"40\"/></c:catAx></c:plotArea>"),
                ChartPart("<c:plotArea>" + doughnut + "<c:pieChart>" + Ser(1, "C") +
                          "</c:pieChart><c:bubbleChart>" + Ser(2, "D") + "<c:bubbleScale val=\"100\"/>"
                          "<c:sizeRepresents val=\"w\"/>" + BarAxes + "</c:bubbleChart><c:radarChart>" + Ser(3, "B") +
                          BarAxes + "</c:radarChart><c:bar3DChart>" + Ser(4, "C") + BarAxes + "</c:bar3DChart>" +
                          Axes + "</c:plotArea>")});
    const IXlsxChart bars = ChartObject(file, 1);
    std::vector<IChartOptions> options = bars->ChartOptions();
    ASSERT_EQ(options.size(), 2u);
    // The options come as a common base type and are cast to the kind of their subchart. The
    // changes are made through this pointer, so options[0] carries them into SetChartOptions.
    auto *bar = dynamic_cast<TBarChartOptions *>(options[0].get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->AxisGroup(), 0);
    EXPECT_TRUE(bar->Horizontal());
    EXPECT_EQ(bar->StackedMode(), cgStacked);
    // Overlap has the opposite sign in the interface: 25 percent in the file is 0.25 in the record
    // and -0.25 here. Setting -0.4 below therefore stores 0.4.
    EXPECT_DOUBLE_EQ(bar->Overlap(), -0.25);
    EXPECT_DOUBLE_EQ(bar->GapWidth(), 0.8);
    auto *lines = dynamic_cast<TLineChartOptions *>(options[1].get());
    ASSERT_TRUE(lines && lines->DropBars() && lines->DropBars()->UpBars);
    EXPECT_EQ(lines->AxisGroup(), 1);
    // The interface holds the gap as a percentage on each bar kind, while the record has one
    // fraction for both, so 150 here is 1.5 there.
    EXPECT_EQ(lines->DropBars()->UpBars->GapWidth, 150);
    EXPECT_FALSE(lines->DropBars()->DropLines);

    bar->SetOverlap(-0.4);
    bar->SetHorizontal(false);
    bars->SetChartOptions(1, options[0]);
    const TXlsxChartDefinition &b = Space(file).Chart->PlotArea->Definitions[0];
    EXPECT_DOUBLE_EQ(b.Overlap, 0.4);
    EXPECT_TRUE(b.ColumnDirection);
    // Only down bars: their gap, and no up bars; no bars at all: the default gap and no bars.
    lines->SetDropBars(std::make_unique<TChartDropBars>(nullptr, std::make_unique<TChartOneDropBar>(nullptr, 200),
                                                        nullptr, nullptr));
    bars->SetChartOptions(2, options[1]);
    const TXlsxChartDefinition &l = Space(file).Chart->PlotArea->Definitions[1];
    ASSERT_TRUE(l.UpDownBars);
    // With no up bars, the gap is taken from the down bars: 200 percent becomes 2.0.
    EXPECT_DOUBLE_EQ(l.UpDownBars->GapWidth, 2.0);
    EXPECT_FALSE(l.UpDownBars->UpBars);
    lines->SetDropBars(std::make_unique<TChartDropBars>(nullptr, nullptr, nullptr, nullptr));
    bars->SetChartOptions(2, options[1]);
    // Neither kind of bar gives a gap now, so the record returns to 1.5 instead of keeping the 2.0
    // from the write before.
    EXPECT_DOUBLE_EQ(l.UpDownBars->GapWidth, 1.5);
    EXPECT_FALSE(l.UpDownBars->DownBars);
    EXPECT_EQ(MessageOf([&] { bars->SetChartOptions(1, options[1]); }),
              "The chart options are invalid. For a bar chart, you need to use options of type TBarChartOptions.");

    const IXlsxChart mixed = ChartObject(file, 2);
    options = mixed->ChartOptions();
    // The five groups stand in file order: doughnut, pie, bubble, radar and 3-D bar.
    // SetChartOptions counts them from 1, while this vector counts from 0.
    ASSERT_EQ(options.size(), 5u);
    auto *ring = dynamic_cast<TPieChartOptions *>(options[0].get());
    ASSERT_TRUE(ring && ring->IsDoughnut());
    EXPECT_EQ(ring->HoleSize(), 12); // 12.5 goes to the even neighbour
    auto *bubble = dynamic_cast<TScatterChartOptions *>(options[2].get());
    ASSERT_TRUE(bubble && bubble->IsBubble());
    EXPECT_EQ(bubble->BubbleScale(), 100);
    EXPECT_EQ(bubble->SizeRepresents(), bstWidth);
    EXPECT_EQ(options[3]->ChartType(), ctUnknown); // radar
    EXPECT_EQ(options[4]->ChartType(), ctUnknown); // 3-D bar
    // Pie and doughnut share one options type, so the type alone can't reveal the mismatch. The
    // doughnut flag is compared too, and a conversion is refused in either direction.
    EXPECT_EQ(MessageOf([&] { mixed->SetChartOptions(1, options[1]); }),
              "The chart options are invalid. A Doughnut chart can't be converted into Pie.");
    EXPECT_EQ(MessageOf([&] { mixed->SetChartOptions(2, options[0]); }),
              "The chart options are invalid. A Pie chart can't be converted into Doughnut.");
    bubble->SetSizeRepresents(bstArea);
    bubble->SetBubbleScale(150);
    mixed->SetChartOptions(3, options[2]);
    const TXlsxChartDefinition &bub = Space(file, 2).Chart->PlotArea->Definitions[2];
    // The record code is 0 for area and 1 for width, and the scale of 150 percent is held as 1.5.
    EXPECT_EQ(bub.SizeRepresents, 0);
    EXPECT_DOUBLE_EQ(bub.BubbleScale, 1.5);
    bubble->SetSizeRepresents(bstWidth);
    mixed->SetChartOptions(3, options[2]);
    EXPECT_EQ(bub.SizeRepresents, 1);
    // A 3-D bar takes no bar options and keeps what it has.
    const IChartOptions barOptions = bars->ChartOptions()[0];
    EXPECT_ANY_THROW(mixed->SetChartOptions(5, barOptions));
    // The gap is the default of 1.5, since the file gives none. The bar options passed in had 0.8,
    // so their gap didn't get through before the exception.
    EXPECT_DOUBLE_EQ(Space(file, 2).Chart->PlotArea->Definitions[4].GapWidth, 1.5);
    // Radar subcharts take any options and keep theirs.
    mixed->SetChartOptions(4, options[0]);
    // The doughnut options passed in vary their colours, so a true value here would mean that they
    // had been applied to the radar chart.
    EXPECT_FALSE(Space(file, 2).Chart->PlotArea->Definitions[3].VaryColors);

    // An area subchart gives and takes its grouping and drop lines, and no up/down bars.
    TXlsFile areas;
    Load(areas, {ChartPart("<c:plotArea><c:areaChart><c:grouping val=\"stacked\"/>" + Ser(0, "B") +
                           "<c:dropLines><c:spPr><a:ln w=\"9525\"/></c:spPr></c:dropLines>" + BarAxes +
                           "</c:areaChart>" + Axes + "</c:plotArea>")});
    const IXlsxChart area = ChartObject(areas, 1);
    const IChartOptions areaOptions = area->ChartOptions()[0];
    auto *stacked = dynamic_cast<TAreaChartOptions *>(areaOptions.get());
    ASSERT_TRUE(stacked && stacked->DropBars());
    EXPECT_EQ(stacked->StackedMode(), cgStacked);
    EXPECT_TRUE(stacked->DropBars()->DropLines);
    EXPECT_FALSE(stacked->DropBars()->UpBars);
    stacked->SetStackedMode(cgPercentStacked);
    // A null object for the drop bars removes the drop lines too, because the interface keeps drop
    // lines and up/down bars together.
    stacked->SetDropBars(nullptr);
    area->SetChartOptions(1, areaOptions);
    const TXlsxChartDefinition &a = Space(areas).Chart->PlotArea->Definitions[0];
    EXPECT_EQ(a.Grouping, cgPercentStacked);
    EXPECT_FALSE(a.DropLines);
    EXPECT_EQ(MessageOf([&] { area->SetChartOptions(1, barOptions); }),
              "The chart options are invalid. For a area chart, you need to use options of type TAreaChartOptions.");
}

// A pivot chart's source and formats, and a colour map whose names no theme colour has (or that it
// leaves out) map to the first theme colour, so that the map written back stays one a reader takes.
TEST(XlsxChartLoader, ColourMapPivotSourceAndPivotFormats) {
    // Of the twelve slots only some are given. "paper" is no theme colour, tx2 and accent2 to
    // accent6 are left out, and hlink and folHlink are swapped to show that the names are mapped,
    // not copied by slot.
    const std::string space =
        "<c:clrMapOvr bg1=\"dk1\" tx1=\"lt1\" bg2=\"paper\" accent1=\"accent6\" hlink=\"folHlink\" "
        "folHlink=\"hlink\"/><c:pivotSource><c:name>[b.xlsx]Data!P1</c:name><c:fmtId val=\"4\"/>"
        "<c:extLst><c:ext uri=\"{X}\"/></c:extLst></c:pivotSource>";
    // Three formats, the middle one empty. The first has a marker and a label, and the last has
    // only text properties, so each kind of content is seen at least once.
    const std::string formats = "<c:pivotFmts><c:pivotFmt><c:idx val=\"2\"/><c:marker><c:symbol val=\"x\"/>"
                                "</c:marker><c:dLbl><c:idx val=\"0\"/><c:showVal val=\"1\"/></c:dLbl></c:pivotFmt>"
                                "<c:pivotFmt/><c:pivotFmt><c:idx val=\"5\"/><c:txPr><a:bodyPr/><a:p/></c:txPr>"
                                "</c:pivotFmt></c:pivotFmts>";
    TXlsFile file;
    Load(file, {ChartPart(formats + Bar(Ser(0, "B")), space), ChartPart(Bar(Ser(0, "B")))});
    const TXlsxChartSpaceRecord &pivot = Space(file);
    ASSERT_TRUE(pivot.ColorMapOverride);
    // The slots are in the order bg1, tx1, bg2, tx2, accent1 to accent6, hlink, folHlink. Valid
    // names stay, as dk1 in the first slot, and unknown or absent ones become lt1.
    EXPECT_EQ(*pivot.ColorMapOverride,
              (std::vector<std::u16string>{u"dk1", u"lt1", u"lt1", u"lt1", u"accent6", u"lt1", u"lt1", u"lt1",
                                           u"lt1", u"lt1", u"folHlink", u"hlink"}));
    ASSERT_TRUE(pivot.PivotSource);
    EXPECT_EQ(pivot.PivotSource->Name, u"[b.xlsx]Data!P1");
    EXPECT_EQ(pivot.PivotSource->FormatId, 4u);
    EXPECT_TRUE(pivot.PivotSource->Kept.Storage);
    const std::vector<TXlsxChartPivotFmt> &read = pivot.Chart->PivotFormats;
    ASSERT_EQ(read.size(), 2u) << "an empty pivotFmt adds nothing";
    EXPECT_EQ(read[0].Index, 2);
    ASSERT_TRUE(read[0].Marker);
    EXPECT_EQ(read[0].Marker->Symbol, cmsX);
    ASSERT_TRUE(read[0].Label);
    EXPECT_EQ(read[0].Label->Settings.ShowVal, true);
    EXPECT_EQ(read[1].Index, 5);
    EXPECT_TRUE(read[1].TextProps);
    EXPECT_TRUE(pivot.Chart->PlotArea) << "the plot area after the formats is read";
    // A copy owns its own kept XML.
    {
        TOwned<TXlsxChartSpaceRecord> copy = pivot.Clone();
        ASSERT_TRUE(copy->PivotSource && copy->PivotSource->Kept.Storage);
        // Different addresses with equal content show a deep copy. The copy is destroyed at the
        // end of this block, and the count read afterwards shows that the source still has its own
        // XML.
        EXPECT_NE(copy->PivotSource->Kept.Storage.get(), pivot.PivotSource->Kept.Storage.get());
        EXPECT_EQ(copy->PivotSource->Kept.Storage->Count(), 1);
        EXPECT_EQ(copy->Chart->PivotFormats.size(), 2u);
        EXPECT_EQ(*copy->ColorMapOverride, *pivot.ColorMapOverride);
    }
    EXPECT_EQ(pivot.PivotSource->Kept.Storage->Count(), 1);
    const TXlsxChartSpaceRecord &plain = Space(file, 2);
    // A chart without these elements holds no record for them, which keeps a save from writing out
    // empty ones.
    EXPECT_FALSE(plain.ColorMapOverride);
    EXPECT_FALSE(plain.PivotSource);
    EXPECT_TRUE(plain.Chart->PivotFormats.empty());
}

// A chart's print settings are read and come back from a save as they were.
TEST(XlsxChartLoader, PrintSettingsLiveThroughASave) {
    const std::string print =
        "<c:printSettings><c:headerFooter alignWithMargins=\"0\" differentFirst=\"1\"><c:oddHeader>&amp;CPlant"
        "</c:oddHeader><c:firstFooter>&amp;P</c:firstFooter></c:headerFooter><c:pageMargins b=\"0.75\" l=\"0.7\" "
        "r=\"0.6\" t=\"0.8\" header=\"0.3\" footer=\"0.25\"/><c:pageSetup paperSize=\"9\" "
        "orientation=\"landscape\" blackAndWhite=\"1\" horizontalDpi=\"300\" copies=\"2\"/></c:printSettings>";
    std::string part = ChartPart(Bar(Ser(0, "B")));
    // ChartPart can only add text before c:chart, and print settings come after it, so they are
    // put in front of the closing tag.
    part.insert(part.find("</c:chartSpace>"), print);
    TXlsFile file;
    Load(file, {part});
    TTempFolder folder;
    // Pass 0 checks what was read from the built package, and pass 1 checks the same values after
    // a save and a second load. The save in pass 1 isn't looked at again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Taken anew in each pass, because reading the workbook at the end of the loop replaces
        // the records that the old reference pointed to.
        const TXlsxChartSpaceRecord &space = Space(file);
        ASSERT_TRUE(space.PageSetup);
        const TPageSetup &settings = *space.PageSetup;
        EXPECT_EQ(settings.HeaderAndFooter.DefaultHeader, u"&CPlant");
        EXPECT_EQ(settings.HeaderAndFooter.FirstFooter, u"&P");
        EXPECT_TRUE(settings.HeaderAndFooter.DifferentFirst);
        EXPECT_FALSE(settings.AlignWithMargins);
        EXPECT_DOUBLE_EQ(settings.LeftMargin, 0.7);
        EXPECT_DOUBLE_EQ(settings.RightMargin, 0.6);
        EXPECT_DOUBLE_EQ(settings.TopMargin, 0.8);
        EXPECT_DOUBLE_EQ(settings.BottomMargin, 0.75);
        EXPECT_DOUBLE_EQ(settings.Setup->HeaderMargin(), 0.3);
        EXPECT_DOUBLE_EQ(settings.Setup->FooterMargin(), 0.25);
        EXPECT_EQ(settings.Setup->PaperSize(), 9);
        EXPECT_TRUE(settings.Setup->Landscape(false));
        // Black and white is one bit of a flags word in the page setup record. Masking leaves the
        // other flags in that word out of the comparison.
        EXPECT_EQ(settings.Setup->UInt16At(10) & 0x0008, 0x0008) << "black and white";
        EXPECT_EQ(settings.Setup->XResolution(), 300);
        // The file gives only the horizontal resolution, so the vertical one is the default of 600
        // and doesn't follow the 300.
        EXPECT_EQ(settings.Setup->YResolution(), 600);
        EXPECT_EQ(settings.Setup->Copies(), 2);
        const std::string saved = folder.File("print" + std::to_string(pass) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        file.ReadWorkbookFile(Utf8ToUtf16(saved));
        file.SetActiveSheet(1);
    }
}

// Time units of a date axis: a base unit the file does not name stays unset, the major and minor units
// take "days".
TEST(XlsxChartLoader, DateAxisTimeUnits) {
    // Days are 0, months 1 and years 2. Weeks and hours are no units of this format: as a base
    // unit such a name stays unset, and as a major or minor unit it gives 0, the same as days.
    const struct {
        const char *Base, *Major, *Minor;
        std::optional<int> BaseUnit;
        int MajorUnit, MinorUnit;
    } cases[] = {{"days", "months", "years", 0, 1, 2}, {"months", "weeks", "days", 1, 0, 0},
                 {"weeks", "years", "hours", std::nullopt, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Base);
        TXlsFile file;
        Load(file, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                              "</c:barChart><c:dateAx><c:axId val=\"10\"/><c:scaling><c:orientation "
                              "val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>"
                              "<c:crossAx val=\"20\"/><c:baseTimeUnit val=\"" + std::string(c.Base) +
                              "\"/><c:majorTimeUnit val=\"" + c.Major + "\"/><c:minorTimeUnit val=\"" + c.Minor +
                              "\"/></c:dateAx><c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation "
                              "val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"
                              "<c:crossAx val=\"10\"/></c:valAx></c:plotArea>")});
        // The axis is looked up by its id, so the test doesn't depend on the order of the records.
        const TXlsxChartAxis *axis = Space(file).Chart->PlotArea->AxisById(10);
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->BaseTimeUnit, c.BaseUnit);
        EXPECT_EQ(axis->MajorTimeUnit, c.MajorUnit);
        EXPECT_EQ(axis->MinorTimeUnit, c.MinorUnit);
    }
}

// Kept extension lists of a part written with the chart namespace as its default come back in that
// namespace, whether the list declares it itself or inherits it.
TEST(XlsxChartLoader, KeptXmlOfADefaultNamespacePartKeepsItsNamespace) {
    // The inner list inherits the default namespace from c:chart, and the outer one declares it
    // itself. Kept as bare text, the first would lose its namespace once it was written under
    // another parent.
    const std::string part = "<c:chartSpace xmlns:c=\"" + C + "\" xmlns:a=\"" + A + "\" xmlns:r=\"" + RelNs +
                             "\"><c:chart xmlns=\"" + C + "\">" + Bar(Ser(0, "B")) +
                             "<extLst><ext uri=\"{B}\"><inner/></ext></extLst></c:chart><extLst xmlns=\"" + C +
                             "\"><ext uri=\"{A}\"/></extLst></c:chartSpace>";
    TXlsFile file;
    Load(file, {part});
    TTempFolder folder;
    // The second pass reads what the first one saved, so a declaration dropped or added by the
    // save is seen there.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const TXlsxChartSpaceRecord &space = Space(file);
        ASSERT_TRUE(space.Kept.Storage);
        ASSERT_EQ(space.Kept.Storage->Count(), 1);
        // Declared once: a second declaration would make the saved part no XML.
        const std::u16string declaring = space.Kept.Storage->Item(0).Xml();
        // Comparing the first and the last occurrence shows that there is no second one. An
        // element that declares the same default namespace twice isn't well formed.
        EXPECT_EQ(declaring.find(u"xmlns"), declaring.rfind(u"xmlns")) << Utf16ToUtf8(declaring);
        ASSERT_TRUE(space.Chart->Kept.Storage);
        ASSERT_EQ(space.Chart->Kept.Storage->Count(), 1);
        EXPECT_NE(space.Chart->Kept.Storage->Item(0).Xml().find(u"{B}"), std::u16string::npos);
        const std::string saved = folder.File("kept" + std::to_string(pass) + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        file.ReadWorkbookFile(Utf8ToUtf16(saved));
        file.SetActiveSheet(1);
    }
}

// Packs many tables into one chart: a series for each marker row, with trendlines and labels on
// the first few, and a value axis for each display unit. The index ties what was written to what
// is expected.
TEST(XlsxChartLoader, ValueTablesAndClampsAtTheirEdges) {
    // The first two members go into the file and the rest are the expected record. Sizes are held
    // within 2 to 72, so -4 gives 2 and 100 gives 72, but exactly 0 gives 5. An unknown symbol and
    // "auto" both have code cmsNone and differ in the Automatic flag.
    struct TMarker {
        const char *Symbol;
        const char *Size;
        bool Automatic;
        int Code, HeldSize;
    };
    const TMarker markers[] = {{"auto", "0", true, cmsNone, 5},     {"picture", "1", false, cmsPicture, 2},
                               {"square", "-4", false, cmsSquare, 2}, {"bogus", "2", false, cmsNone, 2},
                               {"none", "72", false, cmsNone, 72},   {"plus", "73", false, cmsPlus, 72},
                               {"dash", "100", false, cmsDash, 72}};
    // An order outside 2 to 6 falls back to 2, so 7 gives 2 and not 6. Periods are limited
    // instead: 1 rises to 2 and 300 drops to 255.
    const std::pair<const char *, int> orders[] = {{"1", 2}, {"2", 2}, {"6", 6}, {"7", 2}, {"3", 3}};
    const std::pair<const char *, int> periods[] = {{"1", 2}, {"7", 7}, {"255", 255}, {"300", 255}, {"3", 3}};
    // dLblPos and builtInUnit: the ends of each table, and other text as "none".
    const std::pair<const char *, int> positions[] = {{"b", 1}, {"t", 9}, {"above", 0}, {"CTR", 0}};
    const std::pair<const char *, int> units[] = {{"hundreds", 1}, {"trillions", 9}, {"lakhs", 0}};
    std::string series;
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        std::string extra = "<c:marker><c:symbol val=\"" + std::string(markers[i].Symbol) + "\"/><c:size val=\"" +
                            markers[i].Size + "\"/></c:marker>";
        // Orders and periods share this index and are written into the same trendline, so the two
        // arrays need the same length.
        if (i < std::size(orders))
            extra += "<c:trendline><c:trendlineType val=\"poly\"/><c:order val=\"" + std::string(orders[i].first) +
                     "\"/><c:period val=\"" + periods[i].first + "\"/></c:trendline>";
        if (i < std::size(positions))
            extra += "<c:dLbls><c:dLblPos val=\"" + std::string(positions[i].first) + "\"/></c:dLbls>";
        series += Ser(static_cast<int>(i), "B", extra);
    }
    std::string axes;
    // The value axes get the ids 20, 21 and 22, and all name axis 10 as their partner. Only axis
    // 20 belongs to the line group, and the others are still read.
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const std::string id = std::to_string(20 + i);
        axes += "<c:valAx><c:axId val=\"" + id + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                "<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"10\"/><c:dispUnits><c:custUnit val=\"7\"/>"
                "<c:builtInUnit val=\"" + units[i].first + "\"/></c:dispUnits></c:valAx>";
    }
    TXlsFile file;
    Load(file, {ChartPart("<c:plotArea><c:lineChart><c:grouping val=\"standard\"/>" + series + BarAxes +
                          "</c:lineChart><c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/>"
                          "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:majorTickMark val=\"out\"/>"
                          "<c:minorTickMark val=\"cross\"/><c:crossAx val=\"20\"/></c:catAx>" +
                          axes + "</c:plotArea>"),
                ChartPart("<c:plotArea><c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                          Ser(0, "B") + "<c:shape val=\"pyramidToMax\"/>" + BarAxes + "</c:bar3DChart>" + Axes +
                          "</c:plotArea>")});
    const TXlsxChartPlotArea &plot = *Space(file).Chart->PlotArea;
    const std::vector<TXlsxChartSer> &read = plot.Definitions.at(0).Series;
    // The count is asserted first, because the loop reads the series by the index of the marker
    // table.
    ASSERT_EQ(read.size(), std::size(markers));
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        ASSERT_TRUE(read[i].Marker) << i;
        EXPECT_EQ(read[i].Marker->Automatic, markers[i].Automatic) << markers[i].Symbol;
        EXPECT_EQ(read[i].Marker->Symbol, markers[i].Code) << markers[i].Symbol;
        EXPECT_EQ(read[i].Marker->Size, markers[i].HeldSize) << markers[i].Size;
        if (i < std::size(orders)) {
            ASSERT_TRUE(read[i].Trendline) << i;
            EXPECT_EQ(read[i].Trendline->Order, orders[i].second) << orders[i].first;
            EXPECT_EQ(read[i].Trendline->Period, periods[i].second) << periods[i].first;
        }
        if (i < std::size(positions)) {
            ASSERT_TRUE(read[i].Labels) << i;
            EXPECT_EQ(read[i].Labels->Settings.Position, positions[i].second) << positions[i].first;
        }
    }
    const TXlsxChartAxis *categories = plot.AxisById(10);
    ASSERT_TRUE(categories);
    // Tick mark codes seen here are 2 for "out" and 3 for "cross".
    EXPECT_EQ(categories->MajorTickMark, 2);
    EXPECT_EQ(categories->MinorTickMark, 3);
    // The shape is written after the series, as a setting of the whole 3-D bar group, and
    // "pyramidToMax" has code 5.
    EXPECT_EQ(Space(file, 2).Chart->PlotArea->Definitions.at(0).BarShape, 5);
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const TXlsxChartAxis *axis = plot.AxisById(static_cast<std::int64_t>(20 + i));
        ASSERT_TRUE(axis && axis->DisplayUnits) << units[i].first;
        EXPECT_EQ(axis->DisplayUnits->BuiltIn, units[i].second) << units[i].first;
        // A built-in unit read after a custom one clears it.
        EXPECT_EQ(axis->DisplayUnits->Custom, 0) << units[i].first;
    }
}

TEST(XlsxChartApi, StyleAndRotationCodesAtTheirEdges) {
    TXlsFile file;
    Load(file, {ChartPart(Bar(Ser(1, "B")))});
    const IXlsxChart chart = ChartObject(file, 1);
    // Valid styles are 1 to 48 and 101 to 148. Whatever else is found in the record reads as 2,
    // even 100 and 149, which lie next to the upper range.
    for (const auto &[stored, read] : {std::pair{1, 1}, {48, 48}, {49, 2}, {0, 2}, {100, 2}, {101, 101},
                                       {148, 148}, {149, 2}}) {
        chart->Space().Style = stored;
        EXPECT_EQ(chart->ChartStyle(), read) << stored;
    }
    // Setting is different from reading: an invalid number below 100 is stored as 2, while 100 and
    // 149 are stored as 102, the counterpart of 2 in the upper range.
    for (const auto &[set, stored] : {std::pair{1, 1}, {48, 48}, {49, 2}, {0, 2}, {100, 102}, {101, 101},
                                      {148, 148}, {149, 102}}) {
        chart->SetChartStyle(set);
        EXPECT_EQ(chart->Space().Style, stored) << set;
    }
    // Code 0 is level text. Positive angles start at 91 for 1 degree, and negative ones end at 90.
    // An angle of -89.5 rounds to 90.
    for (const auto &[rot, code] : {std::pair{0.0, 0}, {1.0, 91}, {90.0, 180}, {-90.0, 90}, {-89.5, 90}}) {
        TBodyPr body;
        body.Present = true;
        body.Rotation = rot;
        EXPECT_EQ(ChartRotationOf(body), std::optional<int>(code)) << rot;
    }
    // Codes 1 to 90 turn into negative degrees and 91 to 180 into positive ones: 91 is 1 degree
    // and 180 is 90. Code 181 is no angle and leaves the 7 degrees in place.
    for (const auto &[code, rot] : {std::pair{1, -1.0}, {90, -90.0}, {91, 1.0}, {180, 90.0}, {181, 7.0}}) {
        TTxPr text;
        text.Body.Present = true;
        text.Body.Rotation = 7.0;
        WriteChartTextProps(code, 0, EmptyChartFont(), 1, text);
        EXPECT_EQ(text.Body.Rotation.Value(), rot) << code;
    }
}

// Checks what a record holds when an element, or the val attribute of an element, is left out.
TEST(XlsxChartLoader, PieFamilyAndAxisDefaults) {
    const std::string line = "<c:serLines><c:spPr><a:ln w=\"9525\"/></c:spPr></c:serLines>";
    const std::string doughnut = "<c:plotArea><c:doughnutChart><c:varyColors val=\"1\"/>" + Ser(0, "B") +
                                 "</c:doughnutChart></c:plotArea>";
    const std::string doughnutNoVal = "<c:plotArea><c:doughnutChart><c:varyColors val=\"1\"/>" + Ser(0, "B") +
                                      "<c:holeSize/></c:doughnutChart></c:plotArea>";
    TXlsFile file;
    // Five charts: a bar-of-pie with a custom split, a doughnut without a hole size, one whose
    // hole size has no value, a bar chart on a date axis, and a plain one. The checks below
    // address them by this order.
    Load(file, {ChartPart("<c:plotArea><c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/>" +
                          Ser(0, "B") + "<c:secondPieSize/><c:splitType val=\"cust\"/><c:custSplit><c:secondPiePt val=\"3\"/>"
                          "<c:secondPiePt val=\"5\"/></c:custSplit>" + line + line + line +
                          "</c:ofPieChart></c:plotArea>"),
                ChartPart(doughnut), ChartPart(doughnutNoVal),
                ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                          "</c:barChart><c:dateAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/>"
                          "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"20\"/></c:dateAx>"
                          "<c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                          "<c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"10\"/></c:valAx></c:plotArea>"),
                ChartPart(Bar(Ser(0, "B")))});
    const TXlsxChartDefinition &ofPie = Space(file, 1).Chart->PlotArea->Definitions.at(0);
    EXPECT_TRUE(ofPie.OfPieBar);
    EXPECT_EQ(ofPie.SplitType, 1);
    EXPECT_EQ(ofPie.SecondPiePoints, (std::vector<std::int64_t>{3, 5}));
    // Unlike most settings, series lines are a list, so each of the three equal elements adds an
    // entry.
    EXPECT_EQ(ofPie.SeriesLines.size(), 3u);
    EXPECT_EQ(ofPie.SecondPieSize, 0.75);
    // A missing holeSize element and one without a value both give 0.1, so the two ways of leaving
    // the size out can't be told apart afterwards.
    EXPECT_EQ(Space(file, 2).Chart->PlotArea->Definitions.at(0).HoleSize, 0.1);
    EXPECT_EQ(Space(file, 3).Chart->PlotArea->Definitions.at(0).HoleSize, 0.1);
    // A pie series takes its explosion from the options as given, also below zero.
    const IXlsxChart pie = ChartObject(file, 2);
    pie->SetSeriesOptions(1, *NewChartSeriesOptions(WholeSeriesPointIndex, nullptr, nullptr, true, nullptr, nullptr,
                                                    std::make_unique<TChartSeriesPieOptions>(-1)));
    EXPECT_EQ(Space(file, 2).Chart->PlotArea->Definitions.at(0).Series.at(0).Explosion, -1);
    EXPECT_EQ(pie->GetSeriesOptions(1)->PieOptions()->Explosion, -1);
    // Neither a date axis nor a category axis without a label offset moves its labels.
    const TXlsxChartAxis *date = Space(file, 4).Chart->PlotArea->AxisById(10);
    ASSERT_TRUE(date);
    // The label offset is a factor, where 1 is the normal distance. Here it comes from the
    // default, since neither axis states one.
    EXPECT_EQ(date->LabelOffset, 1);
    EXPECT_FALSE(date->BaseTimeUnit);
    const TXlsxChartAxis *categories = Space(file, 5).Chart->PlotArea->AxisById(10);
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->LabelOffset, 1);

    // The last crossing read holds; "crosses" clears a crossing value read before it.
    const std::pair<const char *, int> crossings[] = {{"autoZero", 2}, {"max", 3}, {"min", 4}, {"zero", 0}};
    // The category axis has crossesAt before crosses and the value axis the other way round, so
    // one chart covers both orders. "zero" is no valid word and gives code 0.
    for (const auto &[text, kind] : crossings) {
        TXlsFile crossed;
        Load(crossed, {ChartPart("<c:plotArea><c:barChart><c:barDir val=\"col\"/>" + Ser(0, "B") + BarAxes +
                                 "</c:barChart><c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation "
                                 "val=\"minMax\"/></c:scaling><c:axPos val=\"bottom\"/><c:crossAx val=\"20\"/>"
                                 "<c:crossesAt val=\"7\"/><c:crosses val=\"" + std::string(text) +
                                 "\"/></c:catAx><c:valAx><c:axId val=\"20\"/><c:scaling><c:orientation "
                                 "val=\"minMax\"/></c:scaling><c:axPos val=\"l\"/><c:crossAx val=\"10\"/>"
                                 "<c:crosses val=\"max\"/><c:crossesAt val=\"7\"/></c:valAx></c:plotArea>")});
        const TXlsxChartPlotArea &plot = *Space(crossed).Chart->PlotArea;
        EXPECT_EQ(plot.AxisById(10)->CrossesKind, kind) << text;
        // The 7 was read first and then dropped by the crosses element after it, even by the
        // unknown word "zero". Left in place, it would contradict the new kind.
        EXPECT_EQ(plot.AxisById(10)->CrossesAt, 0) << text;
        EXPECT_EQ(plot.AxisById(10)->Position, 0) << text; // "bottom" is not "b"
        EXPECT_EQ(plot.AxisById(20)->CrossesKind, 1) << text;
        // In the opposite order the value replaces the maximum: the kind changes from 3 to 1, and
        // 7 is held.
        EXPECT_EQ(plot.AxisById(20)->CrossesAt, 7) << text;
    }
}

} // namespace
} // namespace sheet
