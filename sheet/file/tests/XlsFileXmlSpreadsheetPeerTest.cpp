// A range saved as an XML Spreadsheet 2003 document: the range's top-left lands at the first cell,
// empty cells and rows are skipped by index, a formula gives its result, and LibreOffice reads the
// same values from it.
#include <gtest/gtest.h>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/values/Formula.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The book has cells in B2:D5 with gaps left on purpose, and one cell outside that block. Saved
// returns the bytes of the document for a range, so the tests can compare them or hand them to
// LibreOffice.
class XlsFileXmlSpreadsheet : public ::testing::Test {
protected:
    // Runs once for the suite, ahead of the first SetUp and its recalculation.
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
    void SetUp() override {
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
        Book.RenameActiveSheet(u"Line 3");
        Book.WriteCellValue(1, 1, -1, TCellValue::FromText(u"outside"));
        Book.WriteCellValue(2, 2, -1, TCellValue::FromNumber(1.5));
        // The text has characters that XML must escape and one outside ASCII, which is expected as
        // the UTF-8 bytes C3 A9.
        Book.WriteCellValue(2, 3, -1, TCellValue::FromText(u"a<b & \"c\" \u00e9"));
        Book.WriteCellValue(2, 4, -1, TCellValue::FromBoolean(true));
        Book.WriteCellValue(3, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=B2*2")));
        // Row 4 is left without cells so that the range has an empty row inside it.
        Book.WriteCellValue(5, 2, -1, TCellValue::FromNumber(-0.1));
        Book.WriteCellValue(5, 4, -1, TCellValue::FromError(ErrDiv0));
        // The document holds results, so the formula in C3 needs its value, 1.5 * 2 = 3, before a
        // save.
        Book.Recalc(true);
    }
    std::string Saved(const TXlsCellRange &range) {
        TMemoryStream stream;
        Book.SaveAsXmlSpreadsheet(0, range, stream);
        return std::string(stream.Data().begin(), stream.Data().end());
    }

    TXlsFile Book;
};

TEST_F(XlsFileXmlSpreadsheet, TheRangeIsWrittenFromTheFirstCell) {
    const std::string xml = Saved(TXlsCellRange::Create(2, 2, 5, 4));
    const std::string ns = "urn:schemas-microsoft-com:office:spreadsheet";
    // An index is written only after a gap and counts from the range's left column: C3 is column 2
    // of the range, and D5 is column 3 because C5 is empty. Row 4 still takes a Row element, which
    // keeps row 5 in fourth place.
    const char *const expected[] = {
        "<?mso-application progid=\"Excel.Sheet\"?>",
        "<Worksheet xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" ss:Name=\"Line 3\">",
        "<ss:Row><ss:Cell><ss:Data ss:Type=\"Number\">1.5</ss:Data></ss:Cell>"
        "<ss:Cell><ss:Data ss:Type=\"String\">a&lt;b &amp; &quot;c&quot; \xc3\xa9</ss:Data></ss:Cell>"
        "<ss:Cell><ss:Data ss:Type=\"Boolean\">1</ss:Data></ss:Cell></ss:Row>"
        "<ss:Row><ss:Cell ss:Index=\"2\"><ss:Data ss:Type=\"Number\">3</ss:Data></ss:Cell></ss:Row>"
        "<ss:Row />"
        "<ss:Row><ss:Cell><ss:Data ss:Type=\"Number\">-0.1</ss:Data></ss:Cell>"
        "<ss:Cell ss:Index=\"3\"><ss:Data ss:Type=\"Error\">#DIV/0!</ss:Data></ss:Cell></ss:Row>",
    };
    for (const char *part : expected)
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    EXPECT_EQ(xml.find("outside"), std::string::npos);
    EXPECT_NE(xml.find("<Workbook xmlns=\"" + ns + "\">"), std::string::npos) << xml;
}

TEST_F(XlsFileXmlSpreadsheet, ABadRangeOrNoSheetRaises) {
    TMemoryStream stream;
    // A default range gives 28, row 0 gives 3, and column 100000, past the sheet's 16384 columns,
    // gives 4.
    const struct {
        TXlsCellRange Range;
        int Error;
    } cases[] = {
        {TXlsCellRange(), 28},
        {TXlsCellRange::Create(0, 1, 2, 2), 3},
        {TXlsCellRange::Create(1, 1, 2, 100000), 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoreErrorOf([&] { Book.SaveAsXmlSpreadsheet(0, c.Range, stream); }), c.Error);
    // This book was neither created nor read, so even a valid range fails.
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.SaveAsXmlSpreadsheet(0, TXlsCellRange::Create(1, 1, 1, 1), stream); }), 2);
    // All the failed calls shared this stream, so each must raise before writing a byte.
    EXPECT_TRUE(stream.Data().empty());
}

TEST_F(XlsFileXmlSpreadsheet, LibreOfficeReadsTheSameValues) {
    TTempFolder folder;
    folder.Write("range.xml", Saved(TXlsCellRange::Create(2, 2, 5, 4)));
    const std::string dir = folder.File("csv");
    // A profile inside the test's folder keeps the run apart from the user's settings and from a
    // LibreOffice that is already open.
    const int rc = RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                               "--infilter=MS Excel 2003 XML", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir,
                               folder.File("range.xml")});
    // A result of -1 skips the test, so this has to come before the assertion, which treats other
    // nonzero results as failures.
    if (rc == -1)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_EQ(rc, 0);
    // Without a style LibreOffice shows a Boolean by its number.
    EXPECT_EQ(folder.Read("csv/range.csv"), "1.5,\"a<b & \"\"c\"\" \xc3\xa9\",1\n,3,\n,,\n-0.1,,#DIV/0!\n");
}

} // namespace
} // namespace sheet
