// Text of package charts through the chart API: an axis whose labels name the theme's heading font
// ("+mj-lt") in a scheme colour reads with the theme's font name and that theme colour; axis labels
// that name no font are in the theme's body font. openpyxl reads the font a save keeps.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// xlsxwriter's bar chart (its theme: Cambria headings, Calibri body), whose value axis labels are
// then made to name the heading font in the theme colour accent2.
const char *const MakeThemedAxis = R"py(
import sys, zipfile, xlsxwriter
path = sys.argv[1]
wb = xlsxwriter.Workbook(path + ".tmp")
ws = wb.add_worksheet("Data")
ws.write_column("A1", [3, 5, 4])
chart = wb.add_chart({"type": "column"})
chart.add_series({"values": "=Data!$A$1:$A$3"})
chart.set_y_axis({"num_font": {"name": "HEADING", "color": "#123456", "size": 12}})
ws.insert_chart("C2", chart)
wb.close()
source = zipfile.ZipFile(path + ".tmp")
with zipfile.ZipFile(path, "w") as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/charts/chart1.xml":
            data = data.replace(b'typeface="HEADING"', b'typeface="+mj-lt"')
            data = data.replace(b'<a:srgbClr val="123456"/>', b'<a:schemeClr val="accent2"/>')
        target.writestr(item, data)
)py";

TEST(XlsxChartText, ThemeFontNamesAndSchemeColoursAreTheWorkbooksTheme) {
    TTempFolder folder;
    const std::string path = folder.File("themed.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeThemedAxis, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    const IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(book.GetChart(1));
    ASSERT_TRUE(chart);
    const std::vector<IChartAxis> axes = chart->Axes();
    ASSERT_EQ(axes.size(), 1u);
    const TZvFont value = axes[0]->YAxis()->Font.Font;
    EXPECT_EQ(value.Name, u"Cambria");
    EXPECT_EQ(value.Size20, 240);
    ASSERT_EQ(value.Color.ColorType, ctTheme);
    EXPECT_EQ(ExcelColorTheme(value.Color), ExcelColorTheme(ExcelColorFromTheme(tcAccent2)));
    EXPECT_EQ(chart->GetDefaultAxisLabelFont().Font.Name, u"Calibri");
    EXPECT_EQ(axes[0]->XAxis()->Font.Font.Name, u"Calibri");

    // A save keeps the theme font and colour as the file named them, as openpyxl and LibreOffice read.
    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "r = openpyxl.load_workbook(sys.argv[1])['Data']._charts[0].y_axis.txPr.p[0].pPr.defRPr\n"
                          "print(r.latin.typeface, r.solidFill.schemeClr.val, int(r.sz))\n",
                          saved},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "+mj-lt accent2 1200\n");
    const std::string pdf = ConvertWithLibreOffice(folder, saved, "pdf", "pdf");
    ASSERT_EQ(RunProgram({"pdftotext", pdf, folder.File("page.txt")}), 0);
    EXPECT_NE(folder.Read("page.txt").find('5'), std::string::npos);
}

} // namespace
} // namespace sheet
