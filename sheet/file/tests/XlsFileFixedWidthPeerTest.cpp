// Fixed-width text into a new workbook and the active sheet out as fixed-width text; LibreOffice,
// reading our export with the same column starts, gets the values back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Gives the cell as the active sheet shows it, so a case can compare a number or a boolean as
// text; the colour that comes with it is dropped.
std::u16string TextOf(TXlsFile &book, int row, int col) {
    TUIColor color;
    return book.ReadCellAsDisplayText(book.ActiveSheet(), row, col, color, -1).Text;
}

TEST(XlsFileFixedWidth, ImportCutsEachLineIntoItsColumns) {
    TXlsFile book;
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    // Row 9, column 9 lies outside the imported block, so only replacing the whole workbook can
    // empty it.
    book.WriteCellText(9, 9, -1, u"gone");
    // kinds: 1 text as it stands, 2 skipped, anything else typed text
    const std::vector<int> kinds = {1, 2, 0};
    // The block starts at row 2, column 3. A skipped field uses up its characters but no column:
    // of "007xx12.5rest", "007" goes to column 3, "xx" is passed over and "12.5" lands in column
    // 4, not 5.
    book.ImportFixedWidthText(u"007xx12.5rest\r\nab\n\r\nA  yyTRUE\n", {3, 2, 4}, 2, 3, &kinds);
    EXPECT_EQ(book.SheetCount(), 1);
    struct Case {
        int Row, Col;
        TCellValueKind Kind;
        const char16_t *Shown;
    };
    const std::vector<Case> cases = {
        {2, 3, cvString, u"007"}, // kept as text: the leading zeros stay
        {2, 4, cvNumber, u"12.5"},
        {2, 5, cvEmpty, u""},     // past the last width
        {3, 3, cvString, u"ab"},  // a short line ends early
        {3, 4, cvEmpty, u""},
        {4, 3, cvEmpty, u""},     // an empty line keeps its row
        {5, 3, cvString, u"A  "}, // fields are not trimmed
        {5, 4, cvBoolean, u"TRUE"},
        {9, 9, cvEmpty, u""},     // the old workbook is replaced
    };
    for (const Case &c : cases) {
        // Row 2, column 3 is traced as 203.
        SCOPED_TRACE(c.Row * 100 + c.Col);
        int format;
        EXPECT_EQ(book.ReadCell(c.Row, c.Col, format).Kind, c.Kind);
        EXPECT_EQ(TextOf(book, c.Row, c.Col), c.Shown);
    }
}

class XlsFileFixedWidthExport : public ::testing::Test {
protected:
    XlsFileFixedWidthExport() {
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        TZvFormat money = Book.FormatAt(0);
        money.Format = u"0.00";
        const int moneyIndex = Book.AddFormat(money);
        // Starts again from format 0, so the centred cell does not take over the 0.00 of the money
        // format.
        TZvFormat centred = Book.FormatAt(0);
        centred.HAlignment = haCenter;
        const int centredIndex = Book.AddFormat(centred);
        Book.WriteCellText(1, 1, -1, u"Pump 1");
        Book.WriteCellNumber(1, 2, moneyIndex, 12.5);
        Book.WriteCellText(1, 3, centredIndex, u"on");
        Book.WriteCellText(2, 1, -1, u"Total flow");
        Book.WriteCellValue(2, 2, moneyIndex, TCellValue::FromFormula(TFormula::Create(u"=B1*1.58")));
        Book.WriteCellValue(2, 3, -1, TCellValue::FromBoolean(false));
        // Eight digits, one more than the seven-wide column of the first export can show; A3 and
        // C3 stay empty.
        Book.WriteCellNumber(3, 2, -1, 12345678);
        // B2 needs its result before an export can show it: 12.5 * 1.58 = 19.75.
        Book.Recalc(true);
    }
    TXlsFile Book;
};

TEST_F(XlsFileFixedWidthExport, CellsAlignAsTheyShow) {
    // Text is cut to its width ("Total fl"), while a number that does not fit turns into # signs.
    // Centring "on" in 5 leaves 3 spaces, one before and two after. Row 3 ends at its last filled
    // cell, without padding for column 3.
    EXPECT_EQ(Utf16ToUtf8(Book.ExportFixedWidthText({8, 7, 5})), "Pump 1    12.50 on  \r\n"
                                                                 "Total fl  19.75FALSE\r\n"
                                                                 "        #######\r\n");
    // Without widths each text takes its own length.
    EXPECT_EQ(Utf16ToUtf8(Book.ExportFixedWidthText({})), "Pump 112.50on\r\n"
                                                          "Total flow19.75FALSE\r\n"
                                                          "12345678\r\n");
}

TEST_F(XlsFileFixedWidthExport, LibreOfficeReadsTheColumnsBack) {
    TTempFolder folder;
    const std::string path = folder.File("fixed.txt");
    {
        // The inner block closes the stream, so the text is fully on disk before soffice opens it.
        std::ofstream out(path, std::ios::binary);
        out << Utf16ToUtf8(Book.ExportFixedWidthText({11, 8, 6}));
    }
    const std::string dir = folder.File("out");
    // The starts 0, 11 and 19 in the filter are the running sums of the widths 11 and 8, so both
    // lists must change together. The profile inside the temporary folder keeps the run apart from
    // the user's own LibreOffice settings.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--infilter=Text - txt - csv (StarCalc):FIX,34,76,1,0/1/11/1/19/1",
                          "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir, path}),
              0);
    std::ifstream in(dir + "/fixed.csv", std::ios::binary);
    std::stringstream csv;
    csv << in.rdbuf();
    // "on" centred in 6 has two spaces on each side; the leading ones come back, the trailing ones
    // do not. 12345678 just fits its width of 8.
    EXPECT_EQ(csv.str(), "Pump 1,12.5,  on\nTotal flow,19.75,FALSE\n,12345678,\n");
}

TEST(XlsFileFixedWidthErrors, ExportNeedsAnOpenFile) {
    TXlsFile none;
    // No workbook was created or opened here, so the call fails with code 2 although its widths
    // are usable.
    EXPECT_EQ(CoreErrorOf([&] { none.ExportFixedWidthText({4}); }), 2);
}

} // namespace
} // namespace sheet
