// Files of the workbook object read by the peers: python3-xlrd, LibreOffice and gnumeric's
// ssconvert see the values, dates, formats and formula results we wrote; an .xls LibreOffice
// wrote is opened, changed and saved back for LibreOffice; column widths and hidden columns reach
// xlrd; three copies of a report band push its total down, as LibreOffice reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/numfmt/FormatKind.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Binary mode keeps the byte order mark and the CR LF pairs, so callers can compare a file byte
// for byte. A file that cannot be opened gives an empty string, which shows up as a failed search
// or comparison in the caller.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The script prints the cells xlrd sees as text lines. Its exit code is checked with EXPECT, so a
// failing script marks the test failed but the caller still goes on with whatever was printed.
std::string XlrdValues(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_values.py", path}, &out), 0) << out;
    return out;
}

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// A new file with texts, numbers, a date, a Boolean, formulas and formats.
void FillReport(TXlsFile &book) {
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // Each format starts as a copy of format 0 and changes one thing, so a difference seen by a
    // reader comes from that one change. AddFormat returns the index the cell writes below need,
    // so the formats have to be added first.
    TZvFormat bold = book.FormatAt(0);
    bold.Font.Style |= 1;
    const int boldIndex = book.AddFormat(bold);
    TZvFormat dated = book.FormatAt(0);
    dated.Format = u"yyyy-mm-dd";
    const int dateIndex = book.AddFormat(dated);
    TZvFormat money = book.FormatAt(0);
    money.Format = u"0.00";
    const int moneyIndex = book.AddFormat(money);
    book.WriteCellText(1, 1, boldIndex, u"Tag");
    book.WriteCellText(1, 2, boldIndex, u"Value");
    // Index -1 names no format of its own: cells of this new book written that way reach xlrd as
    // General.
    book.WriteCellText(2, 1, -1, u"Pump 1");
    book.WriteCellNumber(2, 2, moneyIndex, 12.5);
    book.WriteCellText(3, 1, -1, u"Pump 2");
    book.WriteCellNumber(3, 2, moneyIndex, 7.25);
    book.WriteCellText(4, 1, -1, u"Total");
    // Only the formula text is given here; the result has to be worked out before the files are
    // written. 12.5 + 7.25 gives 19.75 in B4, and B5 doubles it to 39.5.
    book.WriteCellValue(4, 2, moneyIndex, TCellValue::FromFormula(TFormula::Create(u"=SUM(B2:B3)")));
    book.WriteCellValue(5, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=B4*2")));
    book.WriteCellNumber(6, 1, dateIndex, 45000); // 2023-03-15
    book.WriteCellValue(6, 2, -1, TCellValue::FromBoolean(true));
}

TEST(XlsFilePeers, NewFileValuesFormulasAndFormatsReadTheSameEverywhere) {
    TTempFolder folder;
    TXlsFile book;
    FillReport(book);
    book.WriteWorkbookFile(U(folder.File("report.xls")), ffAutomatic);
    book.WriteWorkbookFile(U(folder.File("report.csv")), ffAutomatic, nullptr, u',');

    const std::string xlrd = XlrdValues(folder.File("report.xls"));
    // Each line holds sheet, row, column, xlrd's cell type (1 text, 2 number, 3 date, 4 Boolean),
    // value and number format. The Boolean therefore reads as type 4 with value 1. Lines are
    // searched for one by one, so their order is not checked.
    for (const char *line : {"Sheet1 1 1 1 Tag fmt General", "Sheet1 2 2 2 12.5 fmt 0.00",
                             "Sheet1 4 2 2 19.75 fmt 0.00", "Sheet1 5 2 2 39.5 fmt General",
                             "Sheet1 6 1 3 2023-03-15T00:00:00 fmt yyyy-mm-dd", "Sheet1 6 2 4 1 fmt General"})
        EXPECT_NE(xlrd.find(line), std::string::npos) << line << "\n" << xlrd;

    const std::string ours = ReadText(folder.File("report.csv"));
    // The whole file is compared: UTF-8 byte order mark, CR LF after every row, and numbers as
    // their format displays them, so 12.5 under 0.00 becomes 12.50. The empty A5 leaves the
    // leading comma before 39.5.
    EXPECT_EQ(ours, "\xEF\xBB\xBFTag,Value\r\nPump 1,12.50\r\nPump 2,7.25\r\nTotal,19.75\r\n,39.5\r\n2023-03-15,TRUE\r\n");
    const std::string theirs = ReadText(ConvertWithLibreOffice(folder, folder.File("report.xls"), "csv", "lo"));
    // The date line stops at its comma, which leaves LibreOffice's spelling of the Boolean open.
    for (const char *line : {"Tag,Value", "Pump 2,7.25", "Total,19.75", ",39.5", "2023-03-15,"})
        EXPECT_NE(theirs.find(line), std::string::npos) << line << "\n" << theirs;
    // ssconvert is optional: where the shell does not find it, this part is skipped and the test
    // can still pass.
    if (RunProgram({"sh", "-c", "command -v ssconvert"}) == 0) {
        ASSERT_EQ(RunProgram({"ssconvert", folder.File("report.xls"), folder.File("gnumeric.csv")}), 0);
        const std::string gnumeric = ReadText(folder.File("gnumeric.csv"));
        EXPECT_NE(gnumeric.find("Total,19.75"), std::string::npos) << gnumeric;
        EXPECT_NE(gnumeric.find(",39.5"), std::string::npos) << gnumeric;
    }
}

TEST(XlsFilePeers, ALibreOfficeFileIsChangedAndReadBackByLibreOffice) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_book.py", folder.File("book.xlsx")}), 0);
    // Converting through LibreOffice makes it the writer of the .xls, so the reader meets records
    // our own writer did not produce.
    const std::string source = ConvertWithLibreOffice(folder, folder.File("book.xlsx"), "xls", "lo");
    TXlsFile book(U(source));
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.ActiveSheetName(), u"Data");
    EXPECT_EQ(book.ReadCell(1, 1).AsText(), u"pump");
    EXPECT_EQ(book.ReadCell(3, 2).AsNumber(), 2.5);
    // One existing cell is replaced and one new row is added; the untouched cells, including those
    // of the second sheet, must survive the save.
    book.WriteCellNumber(2, 2, -1, 10);
    book.WriteCellText(5, 1, -1, u"checked");
    book.WriteWorkbookFile(U(folder.File("changed.xls")), ffAutomatic);

    TXlsFile again(U(folder.File("changed.xls")));
    EXPECT_EQ(again.ReadCell(2, 2).AsNumber(), 10);
    // The sheet number comes first here: this is A1 of sheet 2.
    EXPECT_EQ(again.ReadCellOnSheet(2, 1, 1).AsText(), u"kept");
    const std::string csv = ReadText(ConvertWithLibreOffice(folder, folder.File("changed.xls"), "csv", "back"));
    EXPECT_NE(csv.find("valve,10"), std::string::npos) << csv;
    EXPECT_NE(csv.find("fan,2.5"), std::string::npos) << csv;
    EXPECT_NE(csv.find("checked"), std::string::npos) << csv;
}

TEST(XlsFilePeers, ReportBandCopiesPushTheTotalDownAndLibreOfficeReadsThem) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"Item");
    book.WriteCellText(2, 1, -1, u"band");
    book.WriteCellNumber(2, 2, -1, 5);
    book.WriteCellText(3, 1, -1, u"Total");
    book.WriteCellNumber(3, 2, -1, 99);
    // Rows 2 and 3 get level 4 before the insertion, so the loop below can tell whether the
    // inserted rows carry the level too.
    book.KeepRowsTogether(2, 3, true, 4);

    // The band A2:B2 is copied three times from row 3 on, filling rows 3 to 5; the total moves
    // from row 3 to row 3 + 3 = 6.
    book.InsertCopiesOfRange(TXlsCellRange::Create(2, 1, 2, 2), 3, 1, 3, 2);
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(book.ReadCell(row, 1).AsText(), u"band") << row;
        EXPECT_EQ(book.ReadCell(row, 2).AsNumber(), 5) << row;
        EXPECT_EQ(book.RowKeepTogetherLevel(row), 4) << row;
    }
    EXPECT_EQ(book.ReadCell(6, 1).AsText(), u"Total");
    EXPECT_EQ(book.ReadCell(6, 2).AsNumber(), 99);
    EXPECT_EQ(book.RowCount(), 6);
    // The copies get different numbers while row 2 keeps its 5, so the CSV below proves the order
    // of the rows and not just their count.
    for (int row = 3; row <= 5; ++row)
        book.WriteCellNumber(row, 2, -1, row + 3); // 6, 7, 8
    book.WriteWorkbookFile(U(folder.File("band.xls")), ffAutomatic);

    const std::string csv = ReadText(ConvertWithLibreOffice(folder, folder.File("band.xls"), "csv", "lo"));
    // One unbroken string is searched for, so an extra, missing or swapped row fails. The comma
    // after Item is the empty B1.
    EXPECT_NE(csv.find("Item,\nband,5\nband,6\nband,7\nband,8\nTotal,99\n"), std::string::npos) << csv;
}

// Column widths and hidden columns reach the file: our reopened file and python3-xlrd see them.
TEST(XlsFilePeers, ColumnWidthsAndHiddenColumnsAreSaved) {
    TTempFolder folder;
    {
        // The writing book lives only in this block, so the checks after it can rest on nothing
        // but the saved file.
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.WriteCellText(1, 1, -1, u"x");
        book.StoreColWidth(2, 5000);
        book.StoreColWidthRange(4, 5, 3000);
        book.StoreColHidden(3, true);
        // With true as second argument a hidden column counts as 0 wide; its stored width is not
        // lost, as the xlrd check at the end shows.
        EXPECT_EQ(book.ColWidthWithHidden(3, true), 0);
        // Columns count from 1, so 0 is refused with an exception.
        EXPECT_THROW(book.StoreColWidth(0, 100), std::exception);
        book.WriteWorkbookFile(U(folder.File("cols.xls")), ffAutomatic);
    }
    TXlsFile again(U(folder.File("cols.xls")));
    EXPECT_EQ(again.ColWidth(2), 5000);
    EXPECT_EQ(again.ColWidth(4), 3000);
    EXPECT_EQ(again.ColWidth(5), 3000);
    EXPECT_TRUE(again.ColHidden(3));
    EXPECT_FALSE(again.ColHidden(2));
    // Neither column 6 nor 7 was given a width, so equal values show that the range 4 to 5 did not
    // spill into column 6.
    EXPECT_EQ(again.ColWidth(6), again.ColWidthOnSheet(1, 7));

    std::string out;
    // xlrd counts columns from 0, so 1 to 4 here are our columns 2 to 5. It fills colinfo_map only
    // when formatting_info is set.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                          "for c in (1, 2, 3, 4):\n"
                          "    i = s.colinfo_map.get(c)\n"
                          "    print(c, i.width if i else '-', i.hidden if i else '-')\n",
                          folder.File("cols.xls")},
                         &out),
              0)
        << out;
    // The hidden column has flag 1 and a width other than 0. That width was never set here, so the
    // expected number comes from our reopened file.
    EXPECT_EQ(out, "1 5000 0\n2 " + std::to_string(again.ColWidthOnSheet(1, 3)) + " 1\n3 3000 0\n4 3000 0\n");
}

// The kinds of the formats of an .xls LibreOffice wrote, cell by cell; the same after our save.
TEST(XlsFilePeers, FormatKindsOfALibreOfficeFile) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/format_kinds.py", folder.File("kinds.xlsx")}), 0);
    const std::string source = ConvertWithLibreOffice(folder, folder.File("kinds.xlsx"), "xls", "lo");
    // One entry for each row of column A, row 1 first. Kinds are bit flags, so row 8 holds both
    // date and time.
    const int kinds[] = {cfkNone, cfkNumber, cfkNumber,         cfkPercent, cfkNumber,
                         cfkDate, cfkTime,   cfkDate | cfkTime, cfkText};
    TXlsFile book(U(source));
    book.WriteWorkbookFile(U(folder.File("ours.xls")), ffAutomatic);
    TXlsFile again(U(folder.File("ours.xls")));
    // The same checks run on the file as LibreOffice wrote it and on our saved copy, which
    // separates a reading error from a saving error.
    for (TXlsFile *file : {&book, &again})
        for (int row = 1; row <= static_cast<int>(std::size(kinds)); ++row) {
            SCOPED_TRACE(Utf16ToUtf8(file->FormatStringOfFormat(file->CellFormatIndex(row, 1))));
            EXPECT_EQ(file->CellFormatKind(row, 1), kinds[row - 1]) << row;
            EXPECT_TRUE(file->CellFormatHasKind(row, 1, kinds[row - 1])) << row;
        }
    // Row 8 is date and time: asking for one of its flags is enough for a yes, while a flag it
    // lacks gives no.
    EXPECT_FALSE(book.CellFormatHasKind(8, 1, cfkPercent));
    EXPECT_TRUE(book.CellFormatHasKind(8, 1, cfkTime));
    // An empty cell of an unformatted column has the General format.
    EXPECT_EQ(book.CellFormatKind(1, 5), cfkNone);
}

} // namespace
} // namespace sheet
