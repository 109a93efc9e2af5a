// A cell's format as shown: the conditional formats LibreOffice wrote into an .xls apply over the
// cell's own format where their rules hold, formulas evaluated at the cell.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

TEST(SheetConditionalFormatPeer, RulesLibreOfficeWroteApplyWhereTheyHold) {
    RegisterWorksheetFunctions();
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/condfmt_book.py", folder.File("cf.xlsx")}), 0);
    TXlsFile file(Utf8ToUtf16(ConvertWithLibreOffice(folder, folder.File("cf.xlsx"), "xls", "lo")));
    TSheet &sheet = file.Workbook().Sheets().Item(0);
    const TZvFormat base = file.FormatAt(0);
    ASSERT_FALSE(base.Font.Style & 1);
    const struct {
        int row;
        bool bold;   // A: above 5
        bool italic; // B: A above 6
    } cases[] = {{0, false, false}, {1, true, true}, {2, false, false},
                 {3, true, true},   {4, false, false}, {5, true, true}};
    for (const auto &c : cases) {
        const TCellConditionalFormat a = sheet.ApplyConditionalFormats(file, 1, base, c.row, 0);
        EXPECT_EQ(a.HasFormat, c.bold) << c.row;
        if (c.bold) {
            EXPECT_TRUE(a.Format.Font.Style & 1) << c.row;
            EXPECT_EQ(a.Format.FillPattern.Pattern, psSolid) << c.row;
        }
        const TCellConditionalFormat b = sheet.ApplyConditionalFormats(file, 1, base, c.row, 1);
        EXPECT_EQ(b.HasFormat, c.italic) << c.row;
        if (c.italic) {
            EXPECT_TRUE(b.Format.Font.Style & 2) << c.row;
        }
        // Outside every range the cell keeps its own format.
        EXPECT_FALSE(sheet.ApplyConditionalFormats(file, 1, base, c.row, 3).HasFormat);
    }
}

} // namespace
} // namespace sheet
