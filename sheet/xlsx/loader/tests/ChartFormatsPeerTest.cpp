// Formatted xlsxwriter charts (coloured, outlined and patterned series, dashed lines, markers,
// points, fonts of titles, axes, legend and labels, gridlines, chart and plot area fills) keep
// every fill, line and font through a load and a save: openpyxl reads the same properties from
// our file as from xlsxwriter's, and our reader reads the same records again. Edits through the
// chart object (legend moved, title font, plot-area fill, value labels, a line subchart added)
// are saved, seen by openpyxl and drawn by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {
namespace {

// One script serves both tests in four modes: "make" writes the source workbook into a folder,
// "dump" prints chart properties as text lines, "edits" prints a summary of an edited chart, and
// "pixels" prints a number for one colour in an image.
const std::string Script = KV_TEST_DATA "/chart_formats.py";

// Runs the script's dump mode and splits its output into lines. A failed run gives a single line
// naming the path instead of an empty list, so two failed dumps of different files never compare
// as equal.
std::vector<std::string> Dump(const std::string &path) {
    std::string output;
    if (RunProgram({"/usr/bin/python3", Script, "dump", path}, &output) != 0)
        return {"openpyxl failed on " + path};
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives the fill colour without its alpha byte, so 0xFFC00000 would come back as 0xC00000. Missing
// properties, a missing fill and a fill that isn't solid all give 0, the same as black, so the
// expected colours in these tests are never black. The type check has to come before the cast.
std::uint32_t SolidRgb(const TXlsxChartShapePropsPtr &props) {
    if (!props || !props->Fill || props->Fill->FillType() != ftSolid)
        return 0;
    return static_cast<const TSolidFill &>(*props->Fill).Color.Rgb & 0xFFFFFF;
}

std::uint32_t LineRgb(const TXlsxChartShapePropsPtr &props) {
    if (!props || !props->Line || !props->Line->Fill || props->Line->Fill->FillType() != ftSolid)
        return 0;
    return static_cast<const TSolidFill &>(*props->Line->Fill).Color.Rgb & 0xFFFFFF;
}

// Two absent texts are equal and an absent one never equals a present one. SameAs runs only when
// both hold a value, because `!a` stops the evaluation before the dereference.
bool SameText(const std::optional<TTxPr> &a, const std::optional<TTxPr> &b) {
    return a.has_value() == b.has_value() && (!a || TTxPr::SameAs(*a, *b));
}

// Compares fill, line and the two visibility flags. Null properties equal only null properties,
// and the same rule holds inside for a missing fill or line. Effects are not part of the
// comparison.
bool SameShape(const TXlsxChartShapePropsPtr &a, const TXlsxChartShapePropsPtr &b) {
    if (!a || !b)
        return !a && !b;
    auto same = [](const auto &x, const auto &y) { return x ? y && x->Equals(y.get()) : !y; };
    return same(a->Fill, b->Fill) && same(a->Line, b->Line) && a->FillVisible == b->FillVisible &&
           a->LineVisible == b->LineVisible;
}

// Turns a failed program into a text that no expectation matches, so the failure shows up in the
// comparing line. The text names argv[1], so callers must pass at least one argument after the
// program.
std::string OutputOf(const std::vector<std::string> &argv) {
    std::string output;
    if (RunProgram(argv, &output) != 0)
        return "failed: " + argv[1];
    return output;
}

class XlsxChartFormatsPeer : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running. GoogleTest builds a new
    // fixture object per test, so each test gets its own folder and its own freshly made workbook.
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    TTempFolder Folder;
};

TEST_F(XlsxChartFormatsPeer, FillsLinesAndFontsSurviveALoadAndASave) {
    const std::string source = Folder.File("formats.xlsx");
    const std::vector<std::string> before = Dump(source);
    ASSERT_GT(before.size(), 20u) << "the fixture lost its formatting";

    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    file.SetActiveSheet(1);
    ASSERT_EQ(ChartObjectCount(file), 2);
    const TXlsxChartSpaceRecord &columns = ChartObject(file, 1)->Space();
    const TXlsxChartSpaceRecord &lines = ChartObject(file, 2)->Space();
    // What the records hold, read straight from xlsxwriter's parts.
    const TXlsxChartPlotArea &plot = *columns.Chart->PlotArea;
    const TXlsxChartSer &red = plot.Definitions.at(0).Series.at(0);
    EXPECT_EQ(SolidRgb(red.ShapeProps), 0xC00000u);
    EXPECT_EQ(LineRgb(red.ShapeProps), 0x1F3864u);
    ASSERT_TRUE(red.ShapeProps->Line->Width.HasValue());
    // Line widths are in EMU, 12700 to the point, so 25400 is a line of 2 pt.
    EXPECT_EQ(red.ShapeProps->Line->Width.Value(), 25400);
    EXPECT_EQ(SolidRgb(red.Points.at(0).ShapeProps), 0x00B050u);
    ASSERT_TRUE(red.Labels);
    EXPECT_TRUE(red.Labels->Settings.TextProps);
    EXPECT_EQ(plot.Definitions.at(0).Series.at(1).ShapeProps->Fill->FillType(), ftPattern);
    EXPECT_EQ(plot.ShapeProps->Fill->FillType(), ftGradient);
    EXPECT_EQ(SolidRgb(columns.ShapeProps), 0xFFF2CCu);
    ASSERT_TRUE(columns.Chart->Title && columns.Chart->Title->Tx && columns.Chart->Title->Tx->Rich);
    EXPECT_EQ(columns.Chart->Title->Tx->Rich->Text.TextOf(), u"Formatted columns");
    ASSERT_TRUE(columns.Chart->Legend);
    EXPECT_TRUE(columns.Chart->Legend->TextProps);
    const TXlsxChartDefinition &line = lines.Chart->PlotArea->Definitions.at(0);
    ASSERT_TRUE(line.UpDownBars);
    EXPECT_TRUE(line.UpDownBars->UpBars && line.UpDownBars->DownBars);
    EXPECT_EQ(LineRgb(line.DropLines), 0xA6A6A6u);
    EXPECT_EQ(SolidRgb(line.Series.at(0).Marker->ShapeProps), 0xFFC000u);
    EXPECT_EQ(LineRgb(line.Series.at(1).Trendline->ShapeProps), 0xFF0000u);
    // An explicit "no fill" is a fill object of its own type, not a null pointer. Losing that
    // difference on a save would turn a transparent chart into one with the automatic fill.
    EXPECT_EQ(lines.ShapeProps->Fill->FillType(), ftNoFill);

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    const std::vector<std::string> after = Dump(saved);
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string want = i < before.size() ? before[i] : "(none)";
        const std::string got = i < after.size() ? after[i] : "(none)";
        EXPECT_EQ(got, want) << "line " << i;
    }

    // Our reader takes the same records from our file.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    again.SetActiveSheet(1);
    ASSERT_EQ(ChartObjectCount(again), 2);
    for (int n = 1; n <= 2; ++n) {
        const TXlsxChartSpaceRecord &a = ChartObject(file, n)->Space();
        const TXlsxChartSpaceRecord &b = ChartObject(again, n)->Space();
        EXPECT_TRUE(SameShape(a.ShapeProps, b.ShapeProps)) << n;
        EXPECT_TRUE(SameShape(a.Chart->PlotArea->ShapeProps, b.Chart->PlotArea->ShapeProps)) << n;
        ASSERT_EQ(a.Chart->Title.get() != nullptr, b.Chart->Title.get() != nullptr);
        if (a.Chart->Title && a.Chart->Title->Tx && a.Chart->Title->Tx->Rich) {
            ASSERT_TRUE(b.Chart->Title->Tx && b.Chart->Title->Tx->Rich) << n;
            EXPECT_TRUE(TTxPr::SameAs(*a.Chart->Title->Tx->Rich, *b.Chart->Title->Tx->Rich)) << n;
        }
        EXPECT_TRUE(SameText(a.Chart->Title->TextProps, b.Chart->Title->TextProps)) << n;
        const auto &da = a.Chart->PlotArea->Definitions.at(0), &db = b.Chart->PlotArea->Definitions.at(0);
        // The sizes are asserted before each inner loop because the loops index both sides with
        // the same counter. A mismatch stops the test here instead of reading past the end.
        ASSERT_EQ(da.Series.size(), db.Series.size());
        for (std::size_t s = 0; s < da.Series.size(); ++s) {
            EXPECT_TRUE(SameShape(da.Series[s].ShapeProps, db.Series[s].ShapeProps)) << n << " series " << s;
            ASSERT_EQ(da.Series[s].Points.size(), db.Series[s].Points.size());
            for (std::size_t p = 0; p < da.Series[s].Points.size(); ++p)
                EXPECT_TRUE(SameShape(da.Series[s].Points[p].ShapeProps, db.Series[s].Points[p].ShapeProps));
        }
        ASSERT_EQ(a.Chart->PlotArea->Axes.size(), b.Chart->PlotArea->Axes.size());
        for (std::size_t x = 0; x < a.Chart->PlotArea->Axes.size(); ++x) {
            const TXlsxChartAxis &xa = a.Chart->PlotArea->Axes[x], &xb = b.Chart->PlotArea->Axes[x];
            EXPECT_TRUE(SameShape(xa.ShapeProps, xb.ShapeProps)) << n << " axis " << x;
            EXPECT_TRUE(SameShape(xa.MajorGridlines, xb.MajorGridlines)) << n << " axis " << x;
            EXPECT_TRUE(SameText(xa.TextProps, xb.TextProps)) << n << " axis " << x;
        }
    }
}

TEST_F(XlsxChartFormatsPeer, EditsThroughTheChartObjectAreSavedAndDrawn) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("formats.xlsx")));
    file.SetActiveSheet(1);
    const IXlsxChart chart = ChartObject(file, 1);

    TZvFont font = TZvFont::InitDefault();
    font.Name = u"DejaVu Serif";
    // Size20 counts twentieths of a point, so 480 is 24 pt. The script prints hundredths of a
    // point, hence the 2400 in the expected text below.
    font.Size20 = 480;
    font.Color = TExcelColor::FromArgb(0xFF0000C0);
    IChartTextOptions text = NewChartTextOptions();
    text->SetFont(ChartFontFrom(font));
    IDataLabel title = chart->Title();
    title->SetTextValues({TCellValue::FromText(u"Edited title")});
    title->SetTextOptions(text);
    chart->SetTitle(title);

    IChartLegend legend = chart->GetChartLegend();
    legend->SetPlacement(clgLeft);
    chart->SetChartLegend(legend);

    const IFillStyle yellow = std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFFFFFF00));
    chart->SetPlotArea(NewChartPlotArea(NewChartFrameOptions(nullptr, NewChartFillOptions(NewShapeFill(true, yellow)),
                                                             false),
                                        TChartPlotAreaPosition::Create(true, {}, cltInner, 1), false));

    // SetDataLabels replaces the labels of the whole chart, so the present ones are read first and
    // the new label is appended to them. Series index 1 is the second series, counted from zero,
    // and point -1 means the series as a whole.
    std::vector<IDataLabel> labels = chart->GetDataLabels();
    IDataLabel values = NewDataLabel();
    values->SetLinkKind(loDataLabel);
    values->SetSeriesIndex(1);
    values->SetLabelPointIndex(-1);
    auto options = std::make_unique<TDataLabelOptions>();
    options->ShowValue = true;
    options->Position = clpOutsideEnd;
    values->SetOptions(std::move(options));
    labels.push_back(values);
    chart->SetDataLabels(&labels);

    // The subchart has to exist before the series is added, since AddSeries puts a new series into
    // the last subchart. Added the other way round, the series would join the bars.
    chart->AddSubchart(3, 1);
    IChartSeries east = NewChartSeries();
    east->SetTitleFormula(u"=Data!$D$1");
    east->SetValuesFormula(u"Data!$D$2:$D$6");
    east->SetCategoriesFormula(u"Data!$A$2:$A$6");
    chart->AddSeries(*east);

    const std::string saved = Folder.File("edited.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(OutputOf({"/usr/bin/python3", Script, "edits", saved}),
              "groups barChart lineChart\n"
              "legend l\n"
              "plot fill FFFF00\n"
              "title font DejaVu Serif 2400 0000C0\n"
              "values shown 1 1 0\n");

    // The checks of the saved file are done by now, and a failure among them still fails the test
    // despite the skip.
    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // A profile inside the test's folder keeps the conversion apart from the user's own
    // LibreOffice settings and from an instance that is already running.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless", "--convert-to",
                          "pdf", "--outdir", Folder.Path(), saved}),
              0);
    const std::string pdf = Folder.File("edited.pdf");
    EXPECT_NE(OutputOf({"pdftotext", pdf, "-"}).find("Edited title"), std::string::npos);
    ASSERT_EQ(RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdf, Folder.File("page")}), 0);
    const std::string png = Folder.File("page-1.png");
    // The yellow plot area is drawn.
    EXPECT_GT(std::stoi(OutputOf({"/usr/bin/python3", Script, "pixels", png, "FFFF00"})), 2000);
}

} // namespace
} // namespace sheet
