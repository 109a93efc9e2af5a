// Charts of an .xlsx as drawing objects among the others: python3-xlsxwriter's sheet with a
// picture, a chart and a text box opens as three objects whose chart answers over its chart
// records; saved again the drawing part keeps their order and openpyxl and LibreOffice read the
// chart; saved as .xls the picture, the chart and the box stay and LibreOffice opens it; a deleted chart
// leaves its part out; inserted rows move the frame and its series; a copied sheet's chart is a
// chart of its own.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const char *const Script = KV_TEST_DATA "/mixed_objects.py";
// The objects of the sheet as xlsxwriter writes them.
constexpr int PictureObject = 1, ChartObject = 2, BoxObject = 3;

std::string ScriptOutput(const char *command, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, command, path}, &out), 0) << out;
    return out;
}

class XlsFileXlsxChartObjectsPeers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
        Book.ReadWorkbookFile(Utf8ToUtf16(Folder.File("mixed.xlsx")));
    }
    std::string Saved(const std::string &name, int format = ffAutomatic) {
        const std::string path = Folder.File(name);
        Book.WriteWorkbookFile(Utf8ToUtf16(path), format);
        return path;
    }
    IXlsxChart Chart(int object) { return std::dynamic_pointer_cast<TXlsxChart>(Book.GetChart(object)); }
    std::u16string FirstValues(int object) {
        const IXlsxChart chart = Chart(object);
        return chart ? chart->GetSeries(1, true, false, false)->ValuesFormula() : u"no chart";
    }

    TTempFolder Folder;
    TXlsFile Book;
};

TEST_F(XlsFileXlsxChartObjectsPeers, TheChartIsAnObjectAmongThePictureAndTheBox) {
    ASSERT_EQ(ScriptOutput("parts", Folder.File("mixed.xlsx")), "19 3 pic\n1 3 graphicFrame\n19 7 sp\n"
                                                                 "xl/charts/chart1.xml\n");
    ASSERT_EQ(Book.ObjectCount(), 3);
    EXPECT_EQ(FirstValues(ChartObject), u"Data!$B$2:$B$5");
    EXPECT_EQ(Chart(ChartObject)->SeriesCount(), 1);
    // The other objects hold no chart.
    EXPECT_EQ(Book.GetChart(PictureObject), nullptr);
    EXPECT_EQ(Book.GetChart(BoxObject), nullptr);
    EXPECT_EQ(Book.ObjectImageIndex(PictureObject), 1);
    EXPECT_EQ(Book.ObjectImageIndex(ChartObject), 0);
}

TEST_F(XlsFileXlsxChartObjectsPeers, ASaveKeepsTheOrderAndThePeersReadTheChart) {
    // The chart goes on top: the saved part and the peers see it last.
    Book.BringObjectToFront(ChartObject);
    const std::string ours = Saved("ours.xlsx");
    EXPECT_EQ(ScriptOutput("parts", ours), "19 3 pic\n19 7 sp\n1 3 graphicFrame\nxl/charts/chart1.xml\n");
    EXPECT_EQ(ScriptOutput("charts", ours), "Data 1 1\n  chart at 1\n    Data!$B$2:$B$5\n");
    const std::string office = ConvertWithLibreOffice(Folder, ours, "xlsx", "office");
    EXPECT_EQ(ScriptOutput("charts", office), "Data 1 1\n  chart at 1\n    Data!$B$2:$B$5\n");
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(ours));
    ASSERT_EQ(again.ObjectCount(), 3);
    const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(again.GetChart(3));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSeries(1, true, false, false)->ValuesFormula(), u"Data!$B$2:$B$5");
}

TEST_F(XlsFileXlsxChartObjectsPeers, AnXlsKeepsThePictureTheChartAndTheBox) {
    const std::string xls = Saved("ours.xls", ffXls);
    TXlsFile binary;
    binary.ReadWorkbookFile(Utf8ToUtf16(xls));
    ASSERT_EQ(binary.ObjectCount(), 3);
    EXPECT_EQ(binary.ObjectImageIndex(PictureObject), 1);
    EXPECT_EQ(binary.GetChart(PictureObject), nullptr);
    EXPECT_EQ(binary.GetChart(BoxObject), nullptr);
    // The chart is an .xls chart of its kind with its series.
    const std::shared_ptr<TXlsBaseChart> chart = binary.GetChart(ChartObject);
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<TXlsxChart>(chart));
    // LibreOffice opens it and writes the three objects into its own package.
    const std::string office = ConvertWithLibreOffice(Folder, xls, "xlsx", "office");
    EXPECT_EQ(ScriptOutput("charts", office), "Data 1 1\n  chart at 1\n    Data!$B$2:$B$5\n");
    // The model in memory still has the chart in package form, and a package saved after the .xls
    // writes it.
    EXPECT_TRUE(Chart(ChartObject));
    EXPECT_EQ(ScriptOutput("charts", Saved("after.xlsx")), "Data 1 1\n  chart at 1\n    Data!$B$2:$B$5\n");
}

TEST_F(XlsFileXlsxChartObjectsPeers, ADeletedChartLeavesItsPartOut) {
    Book.DeleteObjectByPath(ChartObject, u"");
    ASSERT_EQ(Book.ObjectCount(), 2);
    const std::string ours = Saved("ours.xlsx");
    EXPECT_EQ(ScriptOutput("parts", ours), "19 3 pic\n19 7 sp\n");
    EXPECT_EQ(ScriptOutput("charts", ours), "Data 0 1\n");
}

TEST_F(XlsFileXlsxChartObjectsPeers, InsertedRowsMoveTheFrameAndItsSeries) {
    // Three whole rows above the data and the objects.
    Book.InsertRangeCopies(TXlsCellRange::Create(1, 1, 3, 1), 1, 1, 1, 2, rcmNone, nullptr, 0);
    EXPECT_EQ(FirstValues(ChartObject), u"Data!$B$5:$B$8");
    const std::string ours = Saved("ours.xlsx");
    EXPECT_EQ(ScriptOutput("parts", ours), "22 3 pic\n4 3 graphicFrame\n22 7 sp\nxl/charts/chart1.xml\n");
    EXPECT_EQ(ScriptOutput("charts", ours), "Data 1 1\n  chart at 4\n    Data!$B$5:$B$8\n");
}

TEST_F(XlsFileXlsxChartObjectsPeers, ACopiedSheetsChartIsItsOwn) {
    Book.InsertSheetCopies(1, 2, 1, nullptr);
    Book.SetActiveSheet(2);
    Book.RenameActiveSheet(u"Copy");
    ASSERT_EQ(Book.ObjectCount(), 3);
    EXPECT_EQ(FirstValues(ChartObject), u"Copy!$B$2:$B$5");
    // Rows inserted on the copy move the copy's chart alone.
    Book.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2, rcmNone, nullptr, 0);
    EXPECT_EQ(FirstValues(ChartObject), u"Copy!$B$4:$B$7");
    Book.SetActiveSheet(1);
    EXPECT_EQ(FirstValues(ChartObject), u"Data!$B$2:$B$5");
    // An edit through the original's chart leaves the copy's alone.
    const IChartSeries series = Chart(ChartObject)->GetSeries(1, true, false, false);
    series->SetValuesFormula(u"Data!$B$3:$B$5");
    Chart(ChartObject)->SetSeries(1, *series);
    Book.SetActiveSheet(2);
    EXPECT_EQ(FirstValues(ChartObject), u"Copy!$B$4:$B$7");
    EXPECT_EQ(ScriptOutput("charts", Saved("ours.xlsx")), "Data 1 1\n  chart at 1\n    Data!$B$3:$B$5\n"
                                                          "Copy 1 1\n  chart at 3\n    Copy!$B$4:$B$7\n");
}

} // namespace
} // namespace sheet
