// A chart sheet whose chart carries user shapes (python3-xlsxwriter, the shapes put into the chart
// part): the chart and its shapes loaded, the chart retitled, saved, seen by openpyxl and our own
// reader, and drawn by LibreOffice.
#include <gtest/gtest.h>

#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/writer/XlsxChart.h"

namespace sheet {
namespace {

const std::string Script = KV_TEST_DATA "/chart_sheets.py";

class XlsxChartSheetPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlsxwriter"}) != 0)
            GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    std::string Dump(const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "dump", path}, &output), 0);
        return output;
    }
    // The chart of the chart sheet "Sales", the file's second sheet.
    static IXlsxChart SalesChart(TXlsFile &file) {
        file.SetActiveSheet(2);
        EXPECT_EQ(ChartObjectCount(file), 1);
        return ChartObjectCount(file) == 1 ? ChartObject(file, 1) : nullptr;
    }
    TTempFolder Folder;
};

TEST_F(XlsxChartSheetPeer, ChartSheetAndUserShapesLoadEditAndSave) {
    const std::string source = Folder.File("chartsheet.xlsx");
    const std::string peerView = "sheet Data worksheet 0\nsheet Sales chartsheet 1\nanchor absolute True\n"
                                 "shape rel 0.1 0.12 0.45 0.25 - FFFF00 Peak in March\n"
                                 "shape abs 0.7 0.6 1270000 635000 0070C0 -\n";
    ASSERT_EQ(Dump(source), peerView);

    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    const IXlsxChart chart = SalesChart(file);
    ASSERT_TRUE(chart);
    const std::vector<TChartUserShape> &shapes = chart->Space().UserShapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_FALSE(shapes[0].AbsoluteSize);
    EXPECT_EQ(shapes[0].X1, 0.1);
    EXPECT_EQ(shapes[0].Y2, 0.25);
    EXPECT_TRUE(shapes[1].AbsoluteSize);
    EXPECT_EQ(shapes[1].Cx, 1270000);
    EXPECT_EQ(shapes[1].Cy, 635000);
    IDataLabel title = std::make_shared<TDataLabel>();
    title->SetTextValues({TCellValue::FromText(u"Edited sales")});
    chart->SetTitle(title);
    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');

    // openpyxl finds the chart on its sheet; the shapes keep their corners, fills and text.
    EXPECT_EQ(Dump(saved), peerView);
    // A chart sheet has no cells: no dimension, columns or sheetData, and its view no first cell.
    std::string part;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "sys.stdout.write(z.read([n for n in z.namelist() if n.startswith('xl/chartsheets/sheet')"
                          " and n.endswith('.xml')][0]).decode())",
                          saved},
                         &part),
              0);
    EXPECT_NE(part.find("<chartsheet "), std::string::npos) << part;
    EXPECT_NE(part.find("<sheetView "), std::string::npos) << part;
    for (const char *absent : {"<dimension", "<cols", "<sheetData", "topLeftCell"})
        EXPECT_EQ(part.find(absent), std::string::npos) << absent << ": " << part;
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const IXlsxChart read = SalesChart(again);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Title()->TextValues().at(0).AsText(), u"Edited sales");
    EXPECT_EQ(read->Space().UserShapes.size(), 2u);

    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless", "--convert-to",
                          "pdf", "--outdir", Folder.Path(), saved}),
              0);
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.File("saved.pdf"), "-"}, &text), 0);
    EXPECT_NE(text.find("Edited sales"), std::string::npos) << text;
    EXPECT_NE(text.find("Peak in March"), std::string::npos) << text;
}

// Saved as .xls, the sheet list calls the chart sheet a chart: xlrd, which trusts the list, opens
// the file and leaves the chart out, and our own reader finds the chart sheet where it was.
TEST_F(XlsxChartSheetPeer, AChartSheetSavedAsXlsIsListedAsAChart) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Folder.File("chartsheet.xlsx")));
    const std::string saved = Folder.File("saved.xls");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "book = xlrd.open_workbook(sys.argv[1])\n"
                          "print(book.sheet_names(), book.sheet_by_name('Data').cell_value(3, 1))",
                          saved},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "['Data'] 19.0\n");
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    ASSERT_EQ(again.SheetCount(), 2);
    again.SetActiveSheet(2);
    EXPECT_EQ(again.ActiveSheetName(), u"Sales");
    EXPECT_EQ(again.ActiveSheetKind(), skChart);
}

} // namespace
} // namespace sheet
