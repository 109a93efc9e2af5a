// Charts of every type python3-xlsxwriter writes, and LibreOffice's copies of them: loaded with
// their groups, series formulas and axes, edited through the chart object (a series moved to other
// cells, the title changed), saved, read back by openpyxl and drawn by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {
namespace {

const std::string Script = KV_TEST_DATA "/chart_books.py";

struct TKind {
    const char *Name;
    int Family;
    int Series;
};
const TKind Kinds[] = {
    {"bar", cfBar, 3},       {"column", cfBar, 3},   {"line", cfLine, 3},
    {"pie", cfPie, 1},       {"doughnut", cfPie, 1}, {"area", cfArea, 3},
    {"scatter", cfScatter, 3}, {"radar", cfRadar, 3}, {"stock", cfStock, 3},
    {"column_stacked", cfBar, 3}, {"bar_percent_stacked", cfBar, 3}, {"scatter_smooth_with_markers", cfScatter, 3},
    {"radar_filled", cfRadar, 3},
};

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The series references openpyxl sees: "title categories values" per series.
std::vector<std::string> PeerSeries(const std::string &path) {
    std::string output;
    if (RunProgram({"/usr/bin/python3", Script, "dump", path}, &output) != 0)
        return {"openpyxl failed"};
    std::vector<std::string> refs;
    for (const std::string &line : Lines(output)) {
        // Chart number and type tags first.
        const std::size_t afterTags = line.find(' ', line.find(' ') + 1);
        refs.push_back(line.substr(afterTags + 1));
    }
    return refs;
}

std::string Expected(char column, bool withCategories = true) {
    const std::string c(1, column);
    return "Data!$" + c + "$1 " + (withCategories ? "Data!$A$2:$A$6 " : "") + "Data!$" + c + "$2:$" + c + "$6";
}

class XlsxChartPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    std::string Book(const std::string &name) { return Folder.File(name + ".xlsx"); }
    bool HasLibreOffice() { return RunProgram({"/usr/bin/which", "soffice"}) == 0; }
    // The files converted into the folder outDir, one LibreOffice run for all.
    void Convert(const std::vector<std::string> &sources, const std::string &format, const std::string &outDir) {
        std::vector<std::string> argv{"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless",
                                      "--convert-to", format, "--outdir", Folder.File(outDir)};
        argv.insert(argv.end(), sources.begin(), sources.end());
        ASSERT_EQ(RunProgram(argv), 0);
    }
    // Loads the book, checks its one chart, moves series 1 to column F and retitles the chart; the
    // saved file's path.
    std::string LoadEditAndSave(const std::string &source, const TKind &kind, const std::string &savedName) {
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(source));
        file.SetActiveSheet(1);
        EXPECT_EQ(ChartObjectCount(file), 1) << source;
        if (ChartObjectCount(file) != 1)
            return {};
        const IXlsxChart chart = ChartObject(file, 1);
        const TXlsxChartPlotArea &plot = *chart->Space().Chart->PlotArea;
        EXPECT_EQ(plot.Definitions.at(0).Type, kind.Family) << source;
        EXPECT_EQ(chart->SeriesCount(), kind.Series) << source;
        for (int i = 1; i <= chart->SeriesCount(); ++i) {
            const IChartSeries s = chart->GetSeries(i, true, true, false);
            const char column = static_cast<char>('B' + i - 1);
            EXPECT_EQ(Utf16ToUtf8(s->TitleFormula() + u" " + s->CategoriesFormula() + u" " + s->ValuesFormula()),
                      Expected(column))
                << source << " series " << i;
            EXPECT_EQ(s->Values().size(), 5u) << source;
        }
        // Every axis a group names is there and crosses the other one of its pair.
        for (const TXlsxChartDefinition &d : plot.Definitions) {
            if (d.Type == cfPie)
                continue;
            EXPECT_EQ(d.AxisIds.size(), 2u) << source;
            const TXlsxChartAxis *x = d.AxisIds.size() == 2 ? plot.AxisById(d.AxisIds[0]) : nullptr;
            const TXlsxChartAxis *y = d.AxisIds.size() == 2 ? plot.AxisById(d.AxisIds[1]) : nullptr;
            EXPECT_TRUE(x && y) << source;
            if (!x || !y)
                continue;
            EXPECT_EQ(x->CrossAxisId, y->Id) << source;
            EXPECT_EQ(y->CrossAxisId, x->Id) << source;
        }
        IChartSeries moved = NewChartSeries();
        moved->SetTitleFormula(u"=Data!$F$1");
        moved->SetValuesFormula(u"Data!$F$2:$F$6");
        moved->SetCategoriesFormula(u"Data!$A$2:$A$6");
        chart->SetSeries(1, *moved);
        IDataLabel title = std::make_shared<TDataLabel>();
        title->SetTextValues({TCellValue::FromText(Utf8ToUtf16(std::string("Edited ") + kind.Name))});
        chart->SetTitle(title);
        const std::string saved = Folder.File(savedName);
        file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        return saved;
    }
    std::vector<std::string> EditedSeries(const TKind &kind) {
        std::vector<std::string> series{Expected('F')};
        for (int i = 2; i <= kind.Series; ++i)
            series.push_back(Expected(static_cast<char>('B' + i - 1)));
        return series;
    }
    TTempFolder Folder;
};

TEST_F(XlsxChartPeer, XlsxwriterChartsLoadEditAndSave) {
    for (const TKind &kind : Kinds) {
        const std::string saved = LoadEditAndSave(Book(kind.Name), kind, std::string(kind.Name) + "_saved.xlsx");
        EXPECT_EQ(PeerSeries(saved), EditedSeries(kind)) << kind.Name;
        // Our file loads again with the edit.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        again.SetActiveSheet(1);
        ASSERT_EQ(ChartObjectCount(again), 1) << kind.Name;
        const IXlsxChart chart = ChartObject(again, 1);
        EXPECT_EQ(chart->GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$F$2:$F$6") << kind.Name;
        EXPECT_EQ(chart->Title()->TextValues().at(0).AsText(), Utf8ToUtf16(std::string("Edited ") + kind.Name));
    }
}

TEST_F(XlsxChartPeer, LibreOfficeChartsLoadEditAndSaveAndLibreOfficeDrawsThem) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    std::vector<std::string> sources;
    for (const TKind &kind : Kinds)
        sources.push_back(Book(kind.Name));
    Convert(sources, "xlsx", "lo");
    ASSERT_EQ(RunProgram({"/usr/bin/mkdir", Folder.File("ours")}), 0);
    std::vector<std::string> saved;
    for (const TKind &kind : Kinds) {
        const std::string converted = Folder.File("lo") + "/" + kind.Name + ".xlsx";
        const std::string ours = LoadEditAndSave(converted, kind, std::string("ours/") + kind.Name + ".xlsx");
        if (ours.empty())
            continue;
        EXPECT_EQ(PeerSeries(ours), EditedSeries(kind)) << kind.Name;
        saved.push_back(ours);
    }
    // LibreOffice draws each saved chart with its new title and the moved series' name. Each sheet
    // prints on one page: with the metric-compatible fonts the columns are wide enough that a page
    // edge would cut a chart and its title in two.
    Convert(saved, R"(pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}})", "pdf");
    for (const TKind &kind : Kinds) {
        const std::string pdf = Folder.File("pdf") + "/" + kind.Name + ".pdf";
        std::string text;
        ASSERT_EQ(RunProgram({"pdftotext", "-layout", pdf, "-"}, &text), 0) << kind.Name;
        // Long titles wrap beside the cells: compared in drawing order, without white space.
        std::string drawn;
        ASSERT_EQ(RunProgram({"pdftotext", "-raw", pdf, "-"}, &drawn), 0) << kind.Name;
        std::string squeezed;
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(squeezed), [](char c) { return !std::isspace(c); });
        EXPECT_NE(squeezed.find(std::string("Edited") + kind.Name), std::string::npos) << kind.Name << "\n" << text;
        if (kind.Family != cfPie) {
            EXPECT_NE(text.find("West"), std::string::npos) << kind.Name;
        }
    }
}

TEST_F(XlsxChartPeer, AxisFontsAndLinesEditedAreWhatOpenpyxlAndLibreOfficeSee) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Book("column")));
    file.SetActiveSheet(1);
    ASSERT_EQ(ChartObjectCount(file), 1);
    const IXlsxChart chart = ChartObject(file, 1);
    std::vector<IChartAxis> pairs = chart->Axes();
    ASSERT_EQ(pairs.size(), 1u);
    // xlsxwriter gives the value axis gridlines in the automatic line and neither axis a font.
    TBaseAxis &x = *pairs[0]->XAxis(), &y = *pairs[0]->YAxis();
    EXPECT_TRUE(y.LineOptions->MajorGridLines);
    EXPECT_FALSE(x.LineOptions->MajorGridLines);
    TZvFont font = TZvFont::InitDefault();
    font.Name = u"DejaVu Serif";
    font.Size20 = 280;
    font.Color = TExcelColor::FromArgb(0xFFC00000);
    x.Font = ChartFontFrom(font);
    const IFillStyle red = std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFFC00000));
    x.LineOptions->AxisLine =
        NewChartLineOptions(NewShapeLineWithStyle(true, std::make_shared<TLineStyle>(red, 38100)));
    y.LineOptions->MinorGridLines = y.LineOptions->MajorGridLines;
    chart->SetChartAxis(pairs[0]);
    const std::string saved = Folder.File("axes.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');

    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "axes", saved}, &output), 0);
    EXPECT_EQ(Lines(output), (std::vector<std::string>{"catAx DejaVu Serif 38100 0 0", "valAx - - 1 1"}));
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // LibreOffice draws the category labels in the new typeface; nothing else of the book uses it.
    Convert({saved}, "pdf", "pdf");
    std::string fonts;
    ASSERT_EQ(RunProgram({"pdffonts", Folder.File("pdf") + "/axes.pdf"}, &fonts), 0);
    EXPECT_NE(fonts.find("DejaVuSerif"), std::string::npos) << fonts;
}

TEST_F(XlsxChartPeer, XlsChartsSavedAsXlsxKeepTheirSeries) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const TKind kinds[] = {{"bar", cfBar, 3},   {"column", cfBar, 3},    {"line", cfLine, 3},
                           {"pie", cfPie, 1},   {"area", cfArea, 3},     {"scatter", cfScatter, 3},
                           {"column_stacked", cfBar, 3}};
    std::vector<std::string> sources;
    for (const TKind &kind : kinds)
        sources.push_back(Book(kind.Name));
    Convert(sources, "xls", "xls");
    std::vector<std::string> saved;
    for (const TKind &kind : kinds) {
        TXlsFile file;
        file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("xls") + "/" + kind.Name + ".xls"));
        const std::string ours = Folder.File(std::string("xls/") + kind.Name + ".xlsx");
        file.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic, nullptr, u'\t');
        std::vector<std::string> expected;
        for (int i = 0; i < kind.Series; ++i)
            expected.push_back(Expected(static_cast<char>('B' + i)));
        // LibreOffice's .xls stacks area series in reverse; the order is the file's.
        std::vector<std::string> seen = PeerSeries(ours);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected) << kind.Name;
        // Loaded again, the chart is ours to edit.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(ours));
        again.SetActiveSheet(1);
        ASSERT_EQ(ChartObjectCount(again), 1) << kind.Name;
        EXPECT_EQ(ChartObject(again, 1)->Space().Chart->PlotArea->Definitions.at(0).Type, kind.Family) << kind.Name;
        saved.push_back(ours);
    }
    // LibreOffice draws them with their titles and series names.
    Convert(saved, "pdf", "pdf");
    for (const TKind &kind : kinds) {
        std::string text;
        ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.File("pdf") + "/" + kind.Name + ".pdf", "-"}, &text), 0);
        std::string squeezed;
        std::copy_if(text.begin(), text.end(), std::back_inserter(squeezed), [](char c) { return !std::isspace(c); });
        EXPECT_NE(squeezed.find(std::string("Sales") + kind.Name), std::string::npos) << kind.Name << "\n" << text;
    }
}

} // namespace
} // namespace sheet
