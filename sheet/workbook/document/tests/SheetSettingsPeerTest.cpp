// Sheet settings against real readers: a LibreOffice .xls with column widths, hidden and outlined
// columns and rows and an AutoFilter loads and saves back the same for python3-xlrd and for
// LibreOffice; panes, zooms, widths and hidden columns and rows set through the sheet are read by
// both as set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

class SheetSettingsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/settings_book.py", Folder->File("settings.xlsx")}), 0);
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("settings.xlsx")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static std::string Source() { return Folder->File("settings.xls"); }

    static std::string XlrdView(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/settings_xlrd.py", path}, &out), 0) << out;
        return out;
    }
    static std::string LibreOfficeView(const std::string &path, const std::string &name) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/settings_dump.py",
                              ConvertWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return out;
    }
    // The plain column width of a sheet in an xlrd view.
    static int PlainWidth(const std::string &view, const std::string &sheet) {
        const std::string key = "plain " + sheet + " ";
        const std::size_t at = view.find(key);
        return at == std::string::npos ? 0 : std::atoi(view.c_str() + at + key.size());
    }
    static TTempFolder *Folder;
};

TTempFolder *SheetSettingsPeer::Folder = nullptr;

TEST_F(SheetSettingsPeer, WidthsHiddenAndOutlinedColumnsAndRowsSurviveLoadAndSave) {
    auto book = LoadWorkbookFile(Source());
    const TSheet &sheet = book->Sheets().Item(0);
    EXPECT_TRUE(sheet.GetColHidden(4));
    EXPECT_EQ(sheet.GetColOutlineLevel(6), 2);
    EXPECT_TRUE(sheet.GetRowHidden(5));
    EXPECT_EQ(sheet.GetRowOutlineLevel(9), 1);
    const std::string saved = Folder->File("saved.xls");
    SaveWorkbookFile(*book, Source(), saved);

    // LibreOffice writes the widths it measured with the metric-compatible fonts, a unit over the
    // 25 and 13 characters asked for.
    const std::string before = XlrdView(Source());
    ASSERT_NE(before.find("col Frozen 1 6401 0 0"), std::string::npos) << before;
    ASSERT_NE(before.find("col Frozen 4 3329 1 0"), std::string::npos) << before;
    EXPECT_EQ(XlrdView(saved), before);

    const std::string office = LibreOfficeView(Source(), "from_source");
    ASSERT_NE(office.find("col Frozen E 5 5 13.0 True 0"), std::string::npos) << office;
    ASSERT_NE(office.find("filter Frozen A3:G30"), std::string::npos) << office;
    EXPECT_EQ(LibreOfficeView(saved, "from_saved"), office);
}

TEST_F(SheetSettingsPeer, PanesZoomsWidthsAndHiddenSetThroughTheSheetAreReadAsSet) {
    auto book = LoadWorkbookFile(Source());
    TSheet &frozen = book->Sheets().Item(0);
    frozen.FreezePanes(3, 2);
    frozen.SetZoom(150);
    frozen.SetColWidth(8, 5120);
    frozen.SetColHidden(9, true);
    frozen.SetColHidden(4, false);
    frozen.SetRowHidden(11, true);
    frozen.SetRowHidden(5, false);
    TSheet &split = book->Sheets().Item(1);
    split.SplitWindow(3000, 1500);
    split.SetPaneScroll(0, 20, 6);
    split.SetZoom(75);
    const std::string saved = Folder->File("changed.xls");
    SaveWorkbookFile(*book, Source(), saved);
    // The plain width LibreOffice gave every column of the source; column J keeps it when hidden.
    const int plain = PlainWidth(XlrdView(Source()), "Frozen");
    ASSERT_GT(plain, 0);
    char plainChars[16];
    std::snprintf(plainChars, sizeof plainChars, "%.1f", std::round(plain / 25.6) / 10);

    // xlrd names the split by its line: the horizontal one first (rows, or the vertical offset).
    const std::string xlrd = XlrdView(saved);
    EXPECT_NE(xlrd.find("sheet Frozen frozen 1 split 3 2 first 3 2 zoom 150 150"), std::string::npos) << xlrd;
    EXPECT_NE(xlrd.find("sheet Split frozen 0 split 1500 3000 first 20 6 zoom 75 75"), std::string::npos) << xlrd;
    EXPECT_NE(xlrd.find("col Frozen 8 5120 0 0"), std::string::npos) << xlrd;
    EXPECT_NE(xlrd.find("col Frozen 9 " + std::to_string(plain) + " 1 0"), std::string::npos) << xlrd;
    EXPECT_EQ(xlrd.find("col Frozen 4 3329 1"), std::string::npos) << xlrd;
    EXPECT_NE(xlrd.find("row Frozen 11 1 0"), std::string::npos) << xlrd;
    EXPECT_EQ(xlrd.find("row Frozen 5 1"), std::string::npos) << xlrd;

    // LibreOffice keeps no window settings when it converts headless; widths and hiding it reads.
    const std::string office = LibreOfficeView(saved, "changed");
    EXPECT_NE(office.find("col Frozen I 9 9 20.0 False 0"), std::string::npos) << office;
    EXPECT_NE(office.find("col Frozen J 10 10 " + std::string(plainChars) + " True 0"), std::string::npos) << office;
    EXPECT_NE(office.find("col Frozen E 5 5 13.0 False 0"), std::string::npos) << office;
    EXPECT_NE(office.find("row Frozen 12 15.0 True 0"), std::string::npos) << office;
    EXPECT_NE(office.find("row Frozen 6 15.0 False 0"), std::string::npos) << office;
}

} // namespace
} // namespace sheet
