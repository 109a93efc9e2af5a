// Text import and export over the in-memory workbook: delimited and fixed-width text both ways,
// virtual-mode reading, and files in UTF-8, Shift_JIS (cp932) and windows-1252 written and read by
// python3's csv module.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/system/CodePage.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/xls/text/DelimitedText.h"
#include "sheet/xls/text/FixedWidthText.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Drives the imports and exports with short texts and compares whole results: cells after an
// import, the complete output after an export. Most tests pair a TMemoryWorkbook with a string
// reader or writer, through the small helpers below. The fixed-width export tests share a fixture
// that holds one workbook per test. The round trip with python goes through real files and a child
// process instead, and the last test works on the reader and writer without a workbook.
std::string Utf8(const std::u16string &s) {
    return Utf16ToUtf8(s);
}

// The cells A1.. as rows of texts; an empty cell shows as "".
std::vector<std::vector<std::u16string>> Cells(TExcelFile &book, int rows, int cols) {
    // The workbook counts rows and columns from 1 and the vectors from 0, so cell (1, 1) lands at
    // [0][0].
    std::vector<std::vector<std::u16string>> out(rows, std::vector<std::u16string>(cols));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            out[r - 1][c - 1] = book.ReadCell(r, c).ToString();
    return out;
}

// Without kinds each column is general. No date formats are passed, and the quote is the double
// quote.
void ImportCsv(TExcelFile &book, std::u16string text, const std::vector<int> &kinds = {}, int firstCol = 1,
               int firstRow = 1, char16_t delimiter = u',') {
    TStringTextReader reader(std::move(text));
    ImportDelimitedText(reader, book, delimiter, nullptr, kinds, firstCol, firstRow, u'"');
}

// The default range is an empty one, which stands for the used range of the active sheet.
std::u16string ExportCsv(TExcelFile &book, bool includeHidden = true, TXlsCellRange range = {},
                         char16_t delimiter = u',') {
    TStringTextWriter writer;
    ExportDelimitedText(writer, book, delimiter, includeHidden, range);
    return writer.Text();
}

using TGrid = std::vector<std::vector<std::u16string>>;

// In Kinds, 1 is text and 2 is skip; columns past the list are general. That is why "007,007" with
// the single kind 1 gives the text 007 and then 7.
TEST(DelimitedImport, FieldsQuotesAndLineEnds) {
    struct TCase {
        const char *Name;
        std::u16string Text;
        std::vector<int> Kinds;
        TGrid Expected; // rows x 3 columns
    } cases[] = {
        {"quoted delimiter", u"a,\"b,c\",d", {}, {{u"a", u"b,c", u"d"}}},
        {"doubled quote", u"\"say \"\"hi\"\"\",x", {}, {{u"say \"hi\"", u"x", u""}}},
        {"line break inside quotes",
         u"\"one\r\ntwo\",z\r\nnext",
         {},
         {{u"one\r\ntwo", u"z", u""}, {u"next", u"", u""}}},
        {"every line end",
         u"a\rb\nc\r\nd",
         {},
         {{u"a", u"", u""}, {u"b", u"", u""}, {u"c", u"", u""}, {u"d", u"", u""}}},
        {"empty line skips a row", u"a\n\nb", {}, {{u"a", u"", u""}, {u"", u"", u""}, {u"b", u"", u""}}},
        {"text, skip, text", u"x,y,z", {1, 2, 1}, {{u"x", u"", u"z"}}},
        {"text kind keeps leading zeros", u"007,007", {1}, {{u"007", u"7", u""}}},
        {"trailing delimiter", u"a,b,", {}, {{u"a", u"b", u""}}},
        {"unterminated quote runs to the end", u"\"open,\nstill", {}, {{u"open,\nstill", u"", u""}}},
        {"text after the closing quote joins the field", u"\"ab\"cd,\"x\" y\"z\"", {}, {{u"abcd", u"x y\"z\"", u""}}},
    };
    for (const TCase &c : cases) {
        // A new workbook for each case, so that cells of an earlier case cannot pass for results
        // of this one.
        TMemoryWorkbook book(1);
        ImportCsv(book, c.Text, c.Kinds);
        EXPECT_EQ(Cells(book, static_cast<int>(c.Expected.size()), 3), c.Expected) << c.Name;
        // Cells reads only as many rows as are expected; the row count catches any written below
        // them.
        EXPECT_EQ(book.RowCount(), static_cast<int>(c.Expected.size())) << c.Name;
    }
}

// The import starts at row 2, column 2, so its four fields fall on B2 to E2. The third is empty
// and meets D2, which was filled beforehand and must keep its text. A1 stays empty, which shows
// that the start position was respected.
TEST(DelimitedImport, GeneralColumnsConvertAsTypedAndEmptyFieldsKeepCells) {
    TMemoryWorkbook book(1);
    book.WriteCellText(2, 4, -1, u"kept");
    ImportCsv(book, u"1.5,TRUE,,=B2*2", {}, 2, 2);
    EXPECT_EQ(book.ReadCell(2, 2).Kind, cvNumber);
    EXPECT_EQ(book.ReadCell(2, 2).AsNumber(), 1.5);
    EXPECT_EQ(book.ReadCell(2, 3).Kind, cvBoolean);
    EXPECT_EQ(book.ReadCell(2, 4).AsText(), u"kept");
    EXPECT_EQ(book.ReadCell(2, 5).Kind, cvFormula);
    EXPECT_TRUE(book.ReadCell(1, 1).IsEmpty());
}

// The tab between the single quotes belongs to the field; the one after them separates.
TEST(DelimitedImport, TabsAndAQuoteOfChoice) {
    TMemoryWorkbook book(1);
    TStringTextReader reader(u"'a\tb'\tc");
    ImportDelimitedText(reader, book, u'\t', nullptr, {}, 1, 1, u'\'');
    EXPECT_EQ(Cells(book, 1, 2), (TGrid{{u"a\tb", u"c"}}));
}

// Widths 2 and 3 cut "ab cd ef" into "ab" and " cd", with the space kept and the remaining " ef"
// ignored. In the skip case z moves up into the second column, unlike in the delimited import,
// where a skipped column stays empty.
TEST(FixedWidthImport, WidthsKindsAndShortLines) {
    struct TCase {
        const char *Name;
        std::u16string Text;
        std::vector<int> Widths, Kinds;
        TGrid Expected;
    } cases[] = {
        {"skipped field takes no column", u"xyz", {1, 1, 1}, {1, 2, 1}, {{u"x", u"z", u""}}},
        {"text past the widths is ignored", u"ab cd ef", {2, 3}, {1, 1}, {{u"ab", u" cd", u""}}},
        {"a short line ends early", u"abcd\r\nab", {3, 3}, {1, 1}, {{u"abc", u"d", u""}, {u"ab", u"", u""}}},
        {"general fields convert", u"12 TRUE", {3, 4}, {}, {{u"12", u"TRUE", u""}}},
    };
    for (const TCase &c : cases) {
        TMemoryWorkbook book(1);
        TStringTextReader reader(c.Text);
        ImportFixedWidthText(reader, book, c.Widths, nullptr, c.Kinds, 1, 1);
        EXPECT_EQ(Cells(book, static_cast<int>(c.Expected.size()), 3), c.Expected) << c.Name;
    }
    // The table compares texts, which cannot tell the number 12 from the text "12", so the kinds
    // of the cells are checked here.
    TMemoryWorkbook book(1);
    TStringTextReader reader(u"12 TRUE");
    ImportFixedWidthText(reader, book, {3, 4}, nullptr, {}, 1, 1);
    EXPECT_EQ(book.ReadCell(1, 1).Kind, cvNumber); // "12 " converts
    EXPECT_EQ(book.ReadCell(1, 2).Kind, cvBoolean);
}

TEST(TextImport, VirtualModeRaisesEventsInPlaceOfCells) {
    TMemoryWorkbook book(2);
    // With the second sheet active, the 2 expected in the events below cannot come from a default
    // of 1.
    book.SetActiveSheet(2);
    book.VirtualMode = true;
    std::vector<std::u16string> offered;
    std::vector<std::tuple<int, int, int, std::u16string, int>> seen;
    std::u16string choose = u"Sheet2";
    int stopAfter = 100;
    // Answers with the sheet in choose: the active sheet's name lets the import go on, another one
    // calls it off.
    book.VirtualCellStartReadingHandler = [&](TExcelFile &, TVirtualCellStartReadingEventArgs &e) {
        offered = e.SheetNames;
        e.NextSheet = choose;
    };
    // Records each field and asks for a stop once stopAfter of them have come in; 100 is more than
    // the first import delivers.
    book.VirtualCellReadHandler = [&](TExcelFile &, TVirtualCellReadEventArgs &e) {
        seen.emplace_back(e.Cell.Sheet, e.Cell.Row, e.Cell.Column, e.Cell.Value.ToString(), e.Cell.Value.Kind);
        if (static_cast<int>(seen.size()) == stopAfter)
            e.NextSheet.clear();
    };
    ImportCsv(book, u"a,2\n007,x", {1});
    EXPECT_EQ(offered, std::vector<std::u16string>{u"Sheet2"});
    // An assertion rather than an expectation, because the lines below index four entries.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_tuple(2, 1, 1, std::u16string(u"a"), int(cvString)));
    EXPECT_EQ(seen[1], std::make_tuple(2, 1, 2, std::u16string(u"2"), int(cvNumber)));
    EXPECT_EQ(seen[2], std::make_tuple(2, 2, 1, std::u16string(u"007"), int(cvString)));
    EXPECT_EQ(book.RowCount(), 0); // no cell written

    // Two lines with two fields each would raise four events; the stop after the first must end
    // the whole import, not just its line.
    seen.clear();
    stopAfter = 1;
    TStringTextReader lines(u"abc\ndef");
    ImportFixedWidthText(lines, book, {1, 1}, nullptr, {}, 1, 1);
    EXPECT_EQ(seen.size(), 1u);

    seen.clear();
    // Sheet1 is not the active sheet, so Start refuses and no field is offered.
    choose = u"Sheet1";
    ImportCsv(book, u"a,b");
    EXPECT_TRUE(seen.empty());
}

// The used range spans rows 1 to 4 and columns 1 to 3. Row 3 holds nothing and still gives its two
// delimiters, since cells are written for the whole range.
TEST(DelimitedExport, OneLinePerRowWithEveryDelimiter) {
    TMemoryWorkbook book(1);
    book.WriteCellText(1, 1, -1, u"plain");
    book.WriteCellText(1, 2, -1, u"a,b");
    book.WriteCellText(1, 3, -1, u"say \"hi\"\nbye");
    book.WriteCellNumber(2, 2, -1, 2.5);
    book.WriteCellNumber(4, 1, -1, 1);
    EXPECT_EQ(Utf8(ExportCsv(book)), "plain,\"a,b\",\"say \"\"hi\"\"\nbye\"\r\n,2.5,\r\n,,\r\n1,,\r\n");
    EXPECT_EQ(Utf8(ExportCsv(book, true, TXlsCellRange::Create(2, 2, 3, 3))), "2.5,\r\n,\r\n");
    // With a tab as delimiter "a,b" needs no quotes any more, while the text with quotes and a
    // line break still does.
    EXPECT_EQ(Utf8(ExportCsv(book, true, TXlsCellRange::Create(1, 1, 1, 3), u'\t')),
              "plain\ta,b\t\"say \"\"hi\"\"\nbye\"\r\n");

    // Hiding row 2 and column 2 leaves three lines of two cells. The second export includes hidden
    // cells and must match the first one of this test.
    book.StoreRowHidden(2, true);
    book.StoreColHidden(2, true);
    EXPECT_EQ(Utf8(ExportCsv(book, false)), "plain,\"say \"\"hi\"\"\nbye\"\r\n,\r\n1,\r\n");
    EXPECT_EQ(Utf8(ExportCsv(book, true)), "plain,\"a,b\",\"say \"\"hi\"\"\nbye\"\r\n,2.5,\r\n,,\r\n1,,\r\n");

    // A workbook without cells gives no line at all, not an empty one.
    TMemoryWorkbook empty(1);
    EXPECT_EQ(ExportCsv(empty), u"");
}

// The export takes the displayed text, so 0.125 comes out as 12.5% and the formula as its result.
TEST(DelimitedExport, CellsShowThroughTheirNumberFormats) {
    TMemoryWorkbook book(1);
    TZvFormat percent = book.FormatAt(0);
    percent.Format = u"0.0%";
    book.WriteCellNumber(1, 1, book.AddFormat(percent), 0.125);
    book.WriteCellFromText(1, 2, u"=1+1");
    book.Recalc(true);
    EXPECT_EQ(Utf8(ExportCsv(book)), "12.5%,2\r\n");
}

class FixedWidthExportTest : public ::testing::Test {
protected:
    // Adds a copy of format 0 with the alignment changed and returns its index, for use when a
    // cell is written.
    int Aligned(int alignment) {
        TZvFormat f = Book.FormatAt(0);
        f.HAlignment = alignment;
        return Book.AddFormat(f);
    }
    // Hidden rows and columns are always included here, and the default range covers the used
    // range.
    std::string Export(bool useFormats, int firstColumnChars, const std::vector<int> &widths,
                       TXlsCellRange range = {}) {
        TStringTextWriter writer;
        ExportFixedWidthText(writer, Book, range, useFormats, true, firstColumnChars, widths);
        return Utf8(writer.Text());
    }
    TMemoryWorkbook Book{1};
};

// With formats the widths 4, 4, 6 and 3 give "####", "cdef", "  ab  " and "  7". Without them each
// text starts at the left and keeps its beginning: "1234", "abcd", "ab    " and "7  ".
TEST_F(FixedWidthExportTest, AlignsPadsAndCutsByFormat) {
    Book.WriteCellNumber(1, 1, Aligned(haRight), 123456);
    Book.WriteCellText(1, 2, Aligned(haRight), u"abcdef");
    Book.WriteCellText(1, 3, Aligned(haCenter), u"ab");
    Book.WriteCellNumber(1, 4, -1, 7); // general: numbers right
    EXPECT_EQ(Export(true, 0, {4, 4, 6, 3}), "####cdef  ab    7\r\n");
    EXPECT_EQ(Export(false, 0, {4, 4, 6, 3}), "1234abcdab    7  \r\n");
    EXPECT_EQ(Export(false, 0, {}), "123456abcdefab7\r\n"); // each text its own length
    EXPECT_EQ(Export(true, 0, {2}), "##\r\n");              // the widths end the row
}

// In row 1 "over" fills A1 and "flow" the empty B1, and "ing" is dropped because C1 has its own
// text. In row 2 "tail" fills B2, " t" goes into C2, and "ext" follows at the end of the row.
// Without formats nothing flows on, and the two spaces of the empty C2 are never written.
TEST_F(FixedWidthExportTest, LeftTextOverflowsIntoEmptyCells) {
    Book.WriteCellText(1, 1, -1, u"overflowing");
    Book.WriteCellText(1, 3, -1, u"x");
    Book.WriteCellText(2, 2, -1, u"tail text");
    EXPECT_EQ(Export(true, 0, {4, 4, 2}), "overflowx \r\n    tail text\r\n");
    EXPECT_EQ(Export(false, 0, {4, 4, 2}), "over    x \r\n    tail\r\n"); // trailing space is not written
}

TEST_F(FixedWidthExportTest, WidthsFollowTheColumnsAndMergedAreasCentre) {
    // Half and one and a half times the first width, so 4 characters for column 1 mean 2 and 6 for
    // the others.
    Book.StoreColWidth(1, 2560);
    Book.StoreColWidth(2, 1280);
    Book.StoreColWidth(3, 3840);
    Book.WriteCellText(1, 1, -1, u"a");
    Book.WriteCellText(1, 2, -1, u"b");
    Book.WriteCellText(1, 3, -1, u"c");
    EXPECT_EQ(Export(false, 4, {}), "a   b c     \r\n"); // 4, 2 and 6 characters

    Book.WriteCellText(2, 1, Aligned(haCenter), u"mid");
    // The merged area is 4 + 2 + 6 = 12 characters wide. The three letters leave 9 spaces, 4 of
    // them before the text and 5 after it.
    Book.MergeCells(2, 1, 2, 3);
    EXPECT_EQ(Export(true, 4, {}, TXlsCellRange::Create(2, 1, 2, 3)), "    mid     \r\n");
}

// Our files read by python3's csv module, and python's files read by us, in three encodings.
TEST(TextFilesWithPython, RoundTripsInUtf8Cp932AndCp1252) {
    TTempFolder folder;
    // The script prints its rows as JSON in plain ASCII, so the comparison does not hang on the
    // console's encoding. Opening with newline='' keeps python from changing the line breaks
    // inside quoted fields.
    folder.Write("peer.py", "import csv, json, sys\n"
                            "mode, path, enc = sys.argv[1], sys.argv[2], sys.argv[3]\n"
                            "if mode == 'read':\n"
                            "    rows = list(csv.reader(open(path, encoding=enc, newline='')))\n"
                            "    print(json.dumps(rows, ensure_ascii=True))\n"
                            "else:\n"
                            "    rows = json.loads(sys.argv[4])\n"
                            "    with open(path, 'w', encoding=enc, newline='') as f:\n"
                            "        csv.writer(f).writerows(rows)\n");
    struct TCase {
        int CodePage;
        const char *PythonName;
        std::u16string Text; // a value only that code page and Unicode hold
        const char *TextJson;
    } cases[] = {
        {65001, "utf-8-sig", u"温度 °C ✓", "\\u6e29\\u5ea6 \\u00b0C \\u2713"},
        {932, "cp932", u"圧力ｶﾅ", "\\u5727\\u529b\\uff76\\uff85"},
        {1252, "cp1252", u"Größe €", "Gr\\u00f6\\u00dfe \\u20ac"},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<TEncoding> encoding =
            c.CodePage == 65001 ? std::make_unique<TUTF8Encoding>() : EncodingForCodePage(c.CodePage);
        ASSERT_TRUE(encoding) << c.CodePage;
        TMemoryWorkbook book(1);
        book.WriteCellText(1, 1, -1, c.Text);
        book.WriteCellText(1, 2, -1, u"a,\"b\"\r\nc");
        book.WriteCellNumber(2, 3, -1, -0.5);
        std::string ours = folder.File("ours" + std::to_string(c.CodePage) + ".csv");
        {
            // The inner scope ends before python opens the file. The writer is declared after the
            // stream and so destroyed first, which flushes its buffer while the stream still
            // exists.
            TFileStream file(ours, true);
            TStreamTextWriter writer(file, *encoding, true);
            ExportDelimitedText(writer, book, u',', true, {});
        }
        std::string output;
        int code = RunProgram({"/usr/bin/python3", folder.File("peer.py"), "read", ours, c.PythonName}, &output);
        // Without python the test is skipped, not failed.
        if (code == -1)
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_EQ(code, 0) << output;
        // The used range is A1 to C2, so each row has three fields and the cells never written
        // come back as "".
        EXPECT_EQ(output,
                  std::string("[[\"") + c.TextJson + "\", \"a,\\\"b\\\"\\r\\nc\", \"\"], [\"\", \"\", \"-0.5\"]]\n")
            << c.PythonName;

        std::string theirs = folder.File("theirs" + std::to_string(c.CodePage) + ".csv");
        // Covers a doubled quote, a delimiter and a bare line feed in one field, then a digit that
        // must become a number and a text whose outer spaces must survive.
        std::string rows = std::string("[[\"") + c.TextJson + "\", \"q\\\"uote, and\\nline\", \"\"], [\"3\", \" x \"]]";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", folder.File("peer.py"), "write", theirs, c.PythonName, rows}), 0);
        TBytes bytes = ReadAllBytes(theirs);
        // The utf-8-sig codec puts a byte-order mark in front; unless it is detected and dropped,
        // it would become part of the text in A1.
        TStringTextReader reader(DecodeText(bytes, encoding.get(), true));
        TMemoryWorkbook read(1);
        ImportDelimitedText(reader, read, u',', nullptr, {}, 1, 1, u'"');
        EXPECT_EQ(read.ReadCell(1, 1).AsText(), c.Text) << c.PythonName;
        EXPECT_EQ(read.ReadCell(1, 2).AsText(), u"q\"uote, and\nline") << c.PythonName;
        EXPECT_TRUE(read.ReadCell(1, 3).IsEmpty()) << c.PythonName;
        EXPECT_EQ(read.ReadCell(2, 1).AsNumber(), 3) << c.PythonName;
        EXPECT_EQ(read.ReadCell(2, 2).AsText(), u" x ") << c.PythonName;
        // Python's csv writer ends the last row with a line end too, which must not count as a
        // third row.
        EXPECT_EQ(read.RowCount(), 2) << c.PythonName;
    }
}

TEST(TextStreams, WriterKeepsSurrogatePairsWholeAcrossItsBuffer) {
    TMemoryStream stream;
    TUTF8Encoding utf8;
    // One character short of a full buffer, so the first half of the emoji's surrogate pair takes
    // the last place and the second half falls into the next chunk. Encoded apart, the halves
    // would not give the four bytes expected below.
    std::u16string text(TStreamTextWriter::BufferSize - 1, u'a');
    text += u"😀b";
    {
        // The scope makes the destructor flush the rest before the stream's data is read.
        TStreamTextWriter writer(stream, utf8, false);
        writer.Write(text);
    }
    std::string bytes(stream.Data().begin(), stream.Data().end());
    EXPECT_EQ(bytes, std::string(TStreamTextWriter::BufferSize - 1, 'a') + "\xF0\x9F\x98\x80" + "b");

    // One text with all three kinds of line end; the two line feeds in a row must give an empty
    // line between "three" and "end".
    TStringTextReader reader(u"one\r\ntwo\rthree\n\nend");
    std::vector<std::u16string> lines;
    for (std::u16string line; reader.ReadLine(line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"two", u"three", u"", u"end"}));
}

} // namespace
