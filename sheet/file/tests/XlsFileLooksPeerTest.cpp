// Looks of an openpyxl workbook that a save must keep: a print fitted to one page without a page
// setup element, validations away from A1 with relative references, and a theme tab colour. What
// we save as .xlsx openpyxl reads as the source; what we save as .xls LibreOffice reads as the
// source, the tab colour as its nearest palette colour.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/xls/workbook/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

const std::string Book = KV_TEST_DATA "/looks_book.py";

bool Have(const std::vector<std::string> &argv) {
    return RunProgram(argv) == 0;
}

std::string Looks(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", Book, "dump", path}, &out), 0) << path;
    return out;
}

class XlsFileLooksPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Have({"/usr/bin/python3", "-c", "import openpyxl"}))
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Book, "write", Source}), 0);
        File.ReadWorkbookFile(Utf8ToUtf16(Source));
    }

    TTempFolder Folder;
    const std::string Source = Folder.File("looks.xlsx");
    TXlsFile File;
};

TEST_F(XlsFileLooksPeer, OpenpyxlReadsOurPackageAsTheSource) {
    const std::string saved = Folder.File("saved.xlsx");
    File.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Looks(saved), Looks(Source));
}

TEST_F(XlsFileLooksPeer, LibreOfficeReadsOurXlsAsTheSource) {
    if (!Have({"/usr/bin/which", "soffice"}))
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string saved = Folder.File("saved.xls");
    File.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    File.SetActiveSheet(3);
    const TUIColor tab =
        File.PaletteColor(File.NearestPaletteIndex(ExcelColorToRgb(File.ActiveSheetTabColor(), &File)));
    char shown[32];
    std::snprintf(shown, sizeof shown, "tab Tabs FF%02X%02X%02X\n", tab.R(), tab.G(), tab.B());
    std::string want = Looks(Source);
    want.replace(want.find("tab Tabs"), std::string::npos, shown);
    EXPECT_EQ(Looks(ConvertWithLibreOffice(Folder, saved, "xlsx", "lo")), want);
}

} // namespace
} // namespace sheet
