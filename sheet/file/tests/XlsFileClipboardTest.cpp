// Clipboard copy and paste of the workbook object: a range written as tab-separated UTF-16 text
// and as a workbook of its own (read by python3-xlrd), that workbook and delimited text pasted
// into other workbooks with their values, formats and merged cells, and the cases that paste
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/RenderEngine.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// gtest prints a std::string as readable text when a comparison fails, so results are compared in
// UTF-8 rather than as UTF-16.
std::string N(const std::u16string &text) { return Utf16ToUtf8(text); }

// The mode argument of the paste calls. With 0 the block is written over the cells at the target
// place; with 2 rows are inserted first, so a two-row block pasted at row 2 moves the old row 2 to
// row 4.
constexpr int NoneDown = 0, InsertRowsDown = 2;

// B2:D3 of a sheet named "Prices": a bold caption merged over two columns, a number in a money
// format, a formula, and text with a tab; A1 and E5 lie outside the range.
void PriceSheet(TXlsFile &book) {
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.RenameActiveSheet(u"Prices");
    // These seven letters also serve as the operand of =LEN(A1) in the xlrd test, whose result
    // must be 7 although A1 itself is not copied.
    book.WriteCellText(1, 1, -1, u"outside");
    TZvFormat bold = book.FormatAt(0);
    // Bit 1 of Style is bold. It is or-ed in, so the other style bits of format 0 stay as they
    // are.
    bold.Font.Style |= 1;
    book.WriteCellText(2, 2, book.AddFormat(bold), u"Caption");
    // The caption stays in B2 and C2 is left without a value of its own, which is why the text
    // copy has an empty field there.
    book.MergeCells(2, 2, 2, 3);
    TZvFormat money = book.FormatAt(0);
    money.Format = u"#,##0.00";
    // The cell holds 1234.5 and shows 1,234.50. The text copy must give the shown form, the
    // workbook copy the number together with its format.
    book.WriteCellNumber(3, 2, book.AddFormat(money), 1234.5);
    // Only the formula text is given here, so the 2469 the tests expect (1234.5 * 2) has to be
    // calculated on the way to the clipboard.
    book.WriteCellValue(3, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=B3*2")));
    book.WriteCellText(3, 4, -1, u"tab\there");
    book.WriteCellText(5, 5, -1, u"outside too");
}

// The formats the tests ask for are 0 for text, 1 for an .xls workbook and 2 for HTML. The stream
// is new on each call, so the bytes returned are the whole of what that one copy wrote.
TBytes Copied(TXlsFile &book, int format, const TXlsCellRange &range) {
    TMemoryStream stream;
    book.CopyToClipboardStream(format, range, &stream);
    return stream.Data();
}

// The null stream is looked at before the workbook is. Without a stream the call returns quietly
// even though nothing is open; with one, the missing workbook raises core error 2.
TEST(XlsFileClipboard, CopyingToNoStreamDoesNothingEvenWithoutAFile) {
    TXlsFile none;
    EXPECT_NO_THROW(none.CopyToClipboardStream(1, TXlsCellRange::Create(1, 1, 2, 2), nullptr));
    TMemoryStream stream;
    EXPECT_EQ(CoreErrorOf([&] { none.CopyToClipboardStream(1, TXlsCellRange::Create(1, 1, 2, 2), &stream); }), 2);
}

TEST(XlsFileClipboard, TheRangeCornersAreCheckedTopLeftBottomRight) {
    TXlsFile book;
    PriceSheet(book);
    TMemoryStream stream;
    // Error 3 stands for a bad row and 4 for a bad column. The first three cases have two bad
    // corners, and the code raised tells which was looked at first: (0, 0, 2, 2) gives 3, so top
    // comes before left; (1, 0, 0, 2) gives 4, so left comes before bottom; the third puts bottom
    // before right.
    const struct {
        TXlsCellRange Range;
        int Error;
    } cases[] = {{TXlsCellRange::Create(0, 0, 2, 2), 3},
                 {TXlsCellRange::Create(1, 0, 0, 2), 4},
                 {TXlsCellRange::Create(1, 1, MaxRowCount + 1, 0), 3},
                 {TXlsCellRange::Create(1, 1, 2, MaxColCount + 1), 4}};
    for (const auto &c : cases)
        EXPECT_EQ(CoreErrorOf([&] { book.CopyToClipboardStream(0, c.Range, &stream); }), c.Error);
    // All the failing calls shared this stream, so one check shows that none of them wrote a byte
    // before raising.
    EXPECT_TRUE(stream.Data().empty());
    // A format number the copy does not know is no error: with a valid range the call returns and
    // the stream stays empty.
    book.CopyToClipboardStream(7, TXlsCellRange::Create(1, 1, 2, 2), &stream);
    EXPECT_TRUE(stream.Data().empty());
}

TEST(XlsFileClipboard, TextIsTabSeparatedUtf16WithoutByteOrderMarkWithResultsShown) {
    TXlsFile book;
    PriceSheet(book);
    const TBytes bytes = Copied(book, 0, TXlsCellRange::Create(2, 2, 3, 4));
    // The loop below reads bytes in pairs, so an odd length would make it read past the end.
    ASSERT_EQ(bytes.size() % 2, 0u);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_FALSE(bytes[0] == 0xFF && bytes[1] == 0xFE);
    std::u16string text;
    // Low byte first: 0x43 followed by 0x00 gives 'C'. The shift binds tighter than the or, so
    // only the second byte of a pair is moved up.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    // Each row ends in a line break, the last one too. Row 2 has three fields, with C2 (merged)
    // and D2 (never written) empty. The comma in 1,234.50 needs no quotes because the separator is
    // a tab; the field that contains a tab does.
    EXPECT_EQ(N(text), "Caption\t\t\r\n1,234.50\t2469\t\"tab\there\"\r\n");
}

TEST(XlsFileClipboard, HtmlComesFromTheRenderingEngine) {
    TXlsFile book;
    PriceSheet(book);
    // The installed engine is shared by the whole process, so it is cleared first to be sure that
    // the copy below finds none.
    TRenderEngineFactory::Install(nullptr);
    TMemoryStream stream;
    EXPECT_THROW(book.CopyToClipboardStream(2, TXlsCellRange::Create(2, 2, 3, 4), &stream), Exception);

    // Only the HTML method does any work here. The other overrides exist because the class must be
    // complete to be created, and copying HTML does not depend on what they return.
    class THtmlEngine : public TRenderEngine {
    public:
        int InsertAutoPageBreaks(TExcelFile &, int, int, const TPaperDimensions *, const TXlsCellRange *) override {
            return 0;
        }
        void WriteClipboardHtml(TExcelFile &workbook, const TXlsCellRange &range, TStream &out) override {
            // Writing the top left cell of the range shows that both the workbook and the range
            // reached the engine: B2 must give Caption, while a range starting at A1 would give
            // "outside".
            const std::string html = "<td>" + N(workbook.ReadCell(range.Top, range.Left).ToString()) + "</td>";
            out.Write(html.data(), static_cast<std::int64_t>(html.size()));
        }
        void RenderCellsImage(TExcelFile &, const TXlsCellRange &, double, double, TStream &) override {}
        void MeasureCellRange(TExcelFile &, const TXlsCellRange &, double &, double &) override {}
        void RenderObjectImage(TExcelFile &, int, std::u16string_view, double, TStream &) override {}
        void RenderObjectSvg(TExcelFile &, int, std::u16string_view, TStream &) override {}
    };
    TRenderEngineFactory::Install(std::make_shared<THtmlEngine>());
    const TBytes bytes = Copied(book, 2, TXlsCellRange::Create(2, 2, 3, 4));
    // Removed before the check, so the tests that follow in this process do not find this engine
    // installed.
    TRenderEngineFactory::Install(nullptr);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<td>Caption</td>");
}

TEST(XlsFileClipboard, TheCopiedWorkbookHoldsTheRangeInItsPlaceAsXlrdReadsIt) {
    TTempFolder folder;
    TXlsFile book;
    PriceSheet(book);
    // A result from outside the range stays the one calculated here.
    book.WriteCellValue(2, 4, -1, TCellValue::FromFormula(TFormula::Create(u"=LEN(A1)")));
    const TBytes bytes = Copied(book, 1, TXlsCellRange::Create(2, 2, 3, 4));
    // The string is built from a pair of iterators, so the zero bytes of the binary file are kept
    // and do not end it early.
    folder.Write("clip.xls", std::string(bytes.begin(), bytes.end()));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_values.py", folder.File("clip.xls")}, &out), 0)
        << out;
    // Each line gives sheet, row, column, xlrd's cell type (1 text, 2 number), value and format.
    // The cells keep rows 2 to 3 and columns 2 to 4 instead of moving to A1, formulas show their
    // stored results, and A1 and E5 are absent.
    EXPECT_EQ(out, "sheet Prices\n"
                   "Prices 2 2 1 Caption fmt General\n"
                   "Prices 2 4 2 7.0 fmt General\n"
                   "Prices 3 2 2 1234.5 fmt #,##0.00\n"
                   "Prices 3 3 2 2469.0 fmt General\n"
                   "Prices 3 4 1 tab\there fmt General\n");
    // xlrd fills merged_cells of an .xls only when the file is opened with formatting_info=True;
    // without it the list would be empty.
    constexpr const char *Merges = R"py(
import sys
import xlrd
print(xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0).merged_cells)
)py";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", Merges, folder.File("clip.xls")}, &out), 0) << out;
    // xlrd counts from 0 and its end bounds are exclusive, in the order first row, end row, first
    // column, end column. (1, 2, 1, 3) is therefore B2:C2.
    EXPECT_EQ(out, "[(1, 2, 1, 3)]\n");
}

TEST(XlsFileClipboard, ACopiedRangePastedIntoAnotherWorkbookKeepsValuesFormatsAndMerges) {
    TXlsFile book;
    PriceSheet(book);
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(2, 2, 3, 4)));
    TXlsFile target;
    target.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    // Row 10 lies below the pasted rows 5 and 6, so this cell must survive a paste that inserts
    // nothing.
    target.WriteCellText(10, 1, -1, u"kept");
    // B2 lands on A5, a move of three rows down and one column left. The checks below apply that
    // same move to the values, the formula's reference and the merged range.
    target.PasteFromWorkbookStream(5, 1, NoneDown, stream, false);

    EXPECT_EQ(N(target.ReadCell(5, 1).ToString()), "Caption");
    // The index is looked up in the target's own format table; the source's index would mean
    // nothing there.
    EXPECT_EQ(target.FormatAt(target.CellFormatIndex(5, 1)).Font.Style & 1, 1);
    EXPECT_EQ(target.ReadCell(6, 1).AsNumber(), 1234.5);
    EXPECT_EQ(N(target.FormatAt(target.CellFormatIndex(6, 1)).Format), "#,##0.00");
    // The formula moved with the block.
    ASSERT_TRUE(target.ReadCell(6, 2).IsFormula());
    // The reference moves as its cell does: C3 went to B6, so B3 became A6.
    EXPECT_EQ(N(target.ReadCell(6, 2).AsFormula().Text), "=A6*2");
    EXPECT_EQ(N(target.ReadCell(6, 3).ToString()), "tab\there");
    const TXlsCellRange merged = target.CellMergedBounds(5, 1);
    EXPECT_EQ(merged, TXlsCellRange::Create(5, 1, 5, 2));
    EXPECT_TRUE(target.ReadCell(1, 1).IsEmpty()); // the source's A1 lay outside the range
    EXPECT_EQ(N(target.ReadCell(10, 1).ToString()), "kept");
}

// The formulas' function data belongs to the workbook they are pasted into, not to the
// scratch workbook the paste went through or a source freed after the copy.
TEST(XlsFileClipboard, FormulasCopiedFromAnotherWorkbookOutliveIt) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellNumber(1, 2, -1, 2);
    // The result is 2 * 1 * 3 = 6: SUM(B1) is 2 and ROUND(1.4,0) is 1.
    book.WriteCellValue(1, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=SUM(B1)*ROUND(1.4,0)*3")));
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(1, 2, 1, 3)));
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    target.PasteFromWorkbookStream(2, 1, NoneDown, stream, false);
    {
        // The source lives only in this block. It is destroyed before the recalculation and the
        // save below, both of which use the copied formulas.
        auto source = std::make_unique<TXlsFile>();
        source->CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        source->WriteCellNumber(1, 1, -1, 5);
        source->WriteCellValue(1, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=MAX(A1,1)+ABS(-1)")));
        target.InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 1, 2), 4, 1, 1, NoneDown, source.get(), 0);
    }
    // Forces the pasted formulas to be evaluated now that the source is gone. B2 gives 2 * 1 * 3
    // and B4 gives MAX(5,1) + 1, so both are 6.
    target.Recalc(true);
    EXPECT_EQ(target.ReadCell(2, 2).Resolved().ToNumber(), 6);
    EXPECT_EQ(target.ReadCell(4, 2).Resolved().ToNumber(), 6);
    TMemoryStream saved;
    target.WriteWorkbookStream(saved, ffXls);
    // Writing leaves the position at the end; reading has to start from the first byte.
    saved.Seek(0, 0);
    TXlsFile again;
    again.ReadWorkbookStream(saved);
    EXPECT_EQ(N(again.ReadCell(2, 2).AsFormula().Text), "=SUM(A2)*ROUND(1.4,0)*3");
    EXPECT_EQ(N(again.ReadCell(4, 2).AsFormula().Text), "=MAX(A4,1)+ABS(-1)");
}

TEST(XlsFileClipboard, PastingValuesOnlyPutsTheResultsWithTheirFormats) {
    TXlsFile book;
    PriceSheet(book);
    TZvFormat percent = book.FormatAt(0);
    percent.Format = u"0%";
    // Puts a percent format on the formula cell C3, to show that its format comes along even when
    // the formula itself does not.
    book.ApplyFormatToRange(TXlsCellRange::Create(3, 3, 3, 3), book.AddFormat(percent));
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(3, 2, 3, 3)));
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // The last argument asks for values only: C3 arrives in B1 as the plain number 2469, still
    // formatted 0%.
    target.PasteFromWorkbookStream(1, 1, NoneDown, stream, true);
    EXPECT_FALSE(target.ReadCell(1, 2).IsFormula());
    EXPECT_EQ(target.ReadCell(1, 2).AsNumber(), 2469);
    EXPECT_EQ(N(target.FormatAt(target.CellFormatIndex(1, 2)).Format), "0%");
}

TEST(XlsFileClipboard, PastingWithInsertedRowsPushesTheCellsBelowDown) {
    TXlsFile book;
    PriceSheet(book);
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(2, 2, 3, 4)));
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    target.WriteCellText(2, 1, -1, u"below");
    // The block is two rows high, so "below" moves from row 2 to row 4 and Caption takes its old
    // place.
    target.PasteFromWorkbookStream(2, 1, InsertRowsDown, stream, false);
    EXPECT_EQ(N(target.ReadCell(2, 1).ToString()), "Caption");
    EXPECT_EQ(N(target.ReadCell(4, 1).ToString()), "below");
}

TEST(XlsFileClipboard, ABlockPastedWithItsAutoFilterGetsTheFilterAtItsNewPlace) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(2, 2, -1, u"Name");
    book.WriteCellText(2, 3, -1, u"Size");
    book.WriteCellText(3, 2, -1, u"a");
    book.WriteCellNumber(3, 3, -1, 1);
    book.SetAutoFilter(2, 2, 3);
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(2, 2, 3, 3)));
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // B2:C3 goes to A4:B5, so the filter's header row becomes 4 and its columns 1 to 2.
    target.PasteFromWorkbookStream(4, 1, NoneDown, stream, false);
    ASSERT_TRUE(target.HasAutoFilter());
    const TXlsCellRange filter = target.AutoFilterRange();
    EXPECT_EQ(filter.Top, 4);
    EXPECT_EQ(filter.Left, 1);
    EXPECT_EQ(filter.Right, 2);
}

// LibreOffice's .xls of a workbook from a peer script (in the folder, by the script's stem).
std::string LibreOfficeXls(const TTempFolder &folder, const std::string &script, const std::string &stem,
                           const std::vector<std::string> &arguments = {}) {
    std::vector<std::string> command{"/usr/bin/python3", std::string(KV_TEST_DATA "/") + script,
                                     folder.File(stem + ".xlsx")};
    // Extra arguments follow the output path, so a script finds that path first whatever else it
    // is given.
    command.insert(command.end(), arguments.begin(), arguments.end());
    // EXPECT is used because the function returns a string; gtest's ASSERT macros return without a
    // value and compile only in void functions.
    EXPECT_EQ(RunProgram(command), 0);
    // A profile of its own keeps this run apart from a LibreOffice that may already be open with
    // the user's profile.
    EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File(stem + ".xlsx")}),
              0);
    return folder.File(stem + ".xls");
}

TEST(XlsFileClipboard, AnAutoFilterStartingAboveThePastedBlockIsDropped) {
    TTempFolder folder;
    const std::string path = LibreOfficeXls(folder, "filter_book.py", "filter", {"A1:B3"});
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TFileStream stream(path, false);
    // The cells arrive from A5 on as in any paste. The filter would have to start above row 5,
    // outside the pasted block, so the target is left without one.
    target.PasteFromWorkbookStream(5, 1, NoneDown, stream, false);
    EXPECT_EQ(N(target.ReadCell(5, 1).ToString()), "x");
    EXPECT_EQ(target.ReadCell(6, 2).AsNumber(), 2);
    EXPECT_FALSE(target.HasAutoFilter());
}

TEST(XlsFileClipboard, AnAutoFilterWiderThanThePastedBlockIsNarrowedToIt) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(2, 1, -1, u"Name");
    book.WriteCellText(2, 2, -1, u"Size");
    book.WriteCellText(3, 1, -1, u"a");
    book.SetAutoFilter(2, 1, 4);
    ASSERT_EQ(book.AutoFilterRange().Right, 4);
    TMemoryStream stream;
    // The whole workbook is saved here instead of a copied range, so the stream holds a filter
    // over A:D while the cells fill only A:B.
    book.WriteWorkbookStream(stream, ffXls);
    stream.Seek(0, 0);
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // The block covers C5:D6. Moved as it is, the filter would reach column 6; it has to stop at
    // column 4, the last pasted one.
    target.PasteFromWorkbookStream(5, 3, NoneDown, stream, false);
    ASSERT_TRUE(target.HasAutoFilter());
    const TXlsCellRange filter = target.AutoFilterRange();
    EXPECT_EQ(filter.Top, 5);
    EXPECT_EQ(filter.Left, 3);
    EXPECT_EQ(filter.Right, 4);
}

TEST(XlsFileClipboard, AWorkbookWhoseFirstSheetIsAChartPastesNothing) {
    TTempFolder folder;
    const std::string path = LibreOfficeXls(folder, "chartsheet_book.py", "chart");
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    target.WriteCellText(1, 1, -1, u"kept");
    // Clears the recalculation flag first, so that finding it set after the paste can only be the
    // paste's doing. It is set even though no cell was pasted.
    target.Recalc(true);
    ASSERT_FALSE(target.NeedsRecalc());
    TFileStream stream(path, false);
    target.PasteFromWorkbookStream(1, 1, NoneDown, stream, false);
    EXPECT_TRUE(target.NeedsRecalc());
    EXPECT_EQ(target.RowCount(), 1);
    EXPECT_EQ(N(target.ReadCell(1, 1).ToString()), "kept");
}

TEST(XlsFileClipboard, BytesThatAreNoWorkbookRaiseAndLeaveTheSheetAsItWas) {
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    target.WriteCellText(1, 1, -1, u"kept");
    // Ten plain letters and spaces, with none of the structure of an .xls file, so the read fails.
    // The target must still hold its one row afterwards.
    TMemoryStream stream(TBytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'o', 'k'});
    EXPECT_ANY_THROW(target.PasteFromWorkbookStream(1, 1, NoneDown, stream, false));
    EXPECT_EQ(N(target.ReadCell(1, 1).ToString()), "kept");
    EXPECT_EQ(target.RowCount(), 1);
}

TEST(XlsFileClipboard, TextPastesAtTheCellWithQuotedFieldsAndNothingForNoText) {
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    target.WriteCellText(1, 1, -1, u"kept");
    // Empty text does not even create a cell at C5, or the row count would have grown from 1 to 5.
    target.PasteFromText(5, 3, NoneDown, u"");
    EXPECT_EQ(target.RowCount(), 1);
    // The last line needs no line break to be taken. Fields that read as numbers are stored as
    // numbers, so "2" becomes 2.
    target.PasteFromText(5, 3, NoneDown, u"one\t2");
    EXPECT_EQ(N(target.ReadCell(5, 3).ToString()), "one");
    EXPECT_EQ(target.ReadCell(5, 4).AsNumber(), 2);
    // Inside quotes a tab or line break belongs to the field, and a doubled quote stands for one.
    // The break inside "two lines" is stored as a single line feed, and the closing line break
    // does not start a third row.
    target.PasteFromText(7, 1, NoneDown, u"\"a\tb\"\t\"say \"\"hi\"\"\"\r\n\"two\r\nlines\"\t3.5\r\n");
    EXPECT_EQ(N(target.ReadCell(7, 1).ToString()), "a\tb");
    EXPECT_EQ(N(target.ReadCell(7, 2).ToString()), "say \"hi\"");
    EXPECT_EQ(N(target.ReadCell(8, 1).ToString()), "two\nlines");
    EXPECT_EQ(target.ReadCell(8, 2).AsNumber(), 3.5);
    EXPECT_TRUE(target.ReadCell(9, 1).IsEmpty());
    EXPECT_EQ(N(target.ReadCell(1, 1).ToString()), "kept");
    // The target cell is checked as the copied range is: row 0 raises 3 and column 0 raises 4.
    EXPECT_EQ(CoreErrorOf([&] { target.PasteFromText(0, 1, NoneDown, u"x"); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { target.PasteFromText(1, 0, NoneDown, u"x"); }), 4);
}

TEST(XlsFileClipboard, TheInterfacePastesOnTheSheetItNamesAndKeepsTheActiveOne) {
    TXlsFile book;
    PriceSheet(book);
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(3, 2, 3, 2)));
    TXlsFile target;
    target.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    target.SetActiveSheet(1);
    target.LoadRangeFromStream(2, 1, 1, NoneDown, stream);
    // Here the separator is given by the caller. The text goes to A2 on sheet 2, so "y" lands in
    // B2.
    target.LoadRangeFromText(2, 2, 1, u"x;y", u';', NoneDown);
    EXPECT_EQ(target.ActiveSheet(), 1);
    EXPECT_TRUE(target.ReadCell(1, 1).IsEmpty());
    int format;
    EXPECT_EQ(target.ReadCellOnSheet(2, 1, 1, format).AsNumber(), 1234.5);
    EXPECT_EQ(N(target.ReadCellOnSheet(2, 2, 2, format).ToString()), "y");
    // The workbook has two sheets, so sheet 3 raises core error 5.
    EXPECT_EQ(CoreErrorOf([&] { target.LoadRangeFromText(3, 1, 1, u"x", u'\t', NoneDown); }), 5);
}

// The pasted text saved as .xls reads back in LibreOffice's recalculation with the results of
// the pasted formulas' neighbours.
TEST(XlsFileClipboard, LibreOfficeReadsAPastedBlock) {
    TTempFolder folder;
    TXlsFile book;
    PriceSheet(book);
    TMemoryStream stream(Copied(book, 1, TXlsCellRange::Create(2, 2, 3, 4)));
    TXlsFile target;
    target.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    target.PasteFromWorkbookStream(1, 1, NoneDown, stream, false);
    // Row 3 is left empty between the two pastes and shows up as the line of bare commas in the
    // listing.
    target.PasteFromText(4, 1, NoneDown, u"5\t\"q \"\"x\"\"\"");
    const std::string path = folder.File("pasted.xls");
    target.WriteWorkbookFile(Utf8ToUtf16(path), ffXls);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out),
              0)
        << out;
    // The listing does not quote its fields: the first comma of 1,234.50 comes from the number's
    // format and separates nothing.
    EXPECT_EQ(out, "sheet Sheet1\n"
                   "Caption,,\n"
                   "1,234.50,2469,tab\there\n"
                   ",,\n"
                   "5,q \"x\",\n");
}

} // namespace
} // namespace sheet
