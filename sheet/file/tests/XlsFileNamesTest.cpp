// Defined names through the file object: LibreOffice's names (workbook and sheet names, a print
// area, print titles, a comment spliced in, since LibreOffice writes none) opened, used by formulas
// and saved back for python3-xlrd and LibreOffice; names added through the object read by both;
// names following deleted sheets and inserted rows; damaged NAME records refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The record ids by which the fixture finds the names in the workbook stream and marks the comment
// it adds.
constexpr std::uint16_t NameId = 0x0018, NameCommentId = 0x0894;
// Built-in names are stored as a single character code, 6 for the print area and 7 for the print
// titles. The lookup also takes the spelled form, as the first test does with _xlnm.Print_Titles.
const std::u16string PrintArea(1, u'\x06'), PrintTitles(1, u'\x07');

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// Binary mode leaves the line ends as they are in the file, which the exact comparisons of CSV
// text below depend on.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns what names_book.py prints of the names and cells that xlrd reads. Two files are compared
// by comparing these texts, or single lines are looked for in them.
std::string XlrdNames(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/names_book.py", "dump", path}, &out), 0) << out;
    return out;
}

// Gives -1 when nothing is raised. Just the core exception is caught, so an adapter exception from
// the same call would escape and fail the test instead of passing as a code.
int CoreErrorOfNamedRangeAt(TXlsFile &book, int index) {
    try {
        book.NamedRangeAt(index);
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The cell holds the formula without a worked out value; the tests call RecalcAllSheets before
// they read a result.
TCellValue Formula(const char16_t *text) {
    return TCellValue::FromFormula(TFormula::Create(text));
}

// The number a cell shows, whether it holds a formula or a plain number, so that one check serves
// both. For a formula it is the result of the last calculation.
double Shown(TXlsFile &book, int sheet, int row, int col) {
    TCellValue value = book.ReadCellOnSheet(sheet, row, col);
    return value.Kind == cvFormula ? value.FormulaResult.AsNumber() : value.AsNumber();
}

// A NAMECMT body: the future-record header, the two character counts, then both texts.
TBytes NameComment(const std::string &name, const std::string &comment) {
    // Twelve bytes of header: the record's id again, low byte first (94 08), then ten zeros.
    TBytes body{NameCommentId & 0xFF, NameCommentId >> 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Both counts come before either text, low byte first: "Values" gives 06 00 and "the measured
    // values", 19 characters, gives 13 00.
    for (std::size_t n : {name.size(), comment.size()}) {
        body.push_back(static_cast<std::uint8_t>(n));
        body.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    for (const std::string *text : {&name, &comment}) {
        // A zero byte in front of each text says that its characters take one byte each; the
        // counts above leave it out. The texts must therefore be plain ASCII, as they are copied
        // byte by byte.
        body.push_back(0);
        body.insert(body.end(), text->begin(), text->end());
    }
    return body;
}

// The source files are made once for the whole suite, because starting LibreOffice is slow. The
// tests read commented.xls without changing it and save into the same folder, so each needs file
// names of its own there.
class XlsFileNames : public ::testing::Test {
protected:
    // Each step works on the file of the one before: Python writes book.xlsx, LibreOffice turns it
    // into book.xls, and a comment record is added to give commented.xls. An ASSERT that fails
    // leaves the function, so the later steps do not run on a missing file.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/names_book.py", "write", Folder->File("book.xlsx")}),
                  0);
        // A profile inside the temporary folder keeps the run apart from the user's own
        // LibreOffice, whose settings or running instance would otherwise take part.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("book.xlsx")}),
                  0);
        // LibreOffice keeps no comment of a name: one is put behind the last of its names.
        std::vector<TRawRecord> records = Records(ReadWorkbook(Folder->File("book.xls")));
        // Zero can stand for "no name found", since a workbook stream begins with its BOF record
        // and a NAME is never at index 0.
        std::size_t last = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].Id == NameId)
                last = i;
        ASSERT_GT(last, 0u);
        // The new record goes one place behind the last NAME. It says which name it belongs to by
        // carrying that name's text.
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                       TRawRecord{NameCommentId, NameComment("Values", "the measured values"), SIZE_MAX});
        // The added record pushes everything behind it further down the stream, and the sheet
        // records of the globals hold absolute positions. Relink therefore has to run after the
        // change and before the write.
        Relink(records);
        WriteWithRecords(records, Folder->File("book.xls"), Folder->File("commented.xls"));
    }
    static void TearDownTestSuite() { delete Folder; }
    static std::string Source() { return Folder->File("commented.xls"); }
    // The records of LibreOffice's file with the body of its first NAME of that text changed.
    static std::string WithName(const std::string &file, const std::string &text,
                                const std::function<void(TBytes &)> &change) {
        // Starts from the undamaged source at each call, so changes from earlier calls do not add
        // up. If no name has the text, the file is written unchanged and opens normally, which a
        // test expecting a refusal reports as a failure.
        std::vector<TRawRecord> records = Records(ReadWorkbook(Source()));
        // In a NAME body the byte at 3 counts the characters and the text starts at 15, behind 14
        // bytes of header and one byte for the character width. For "Rate" the count is 4 and the
        // text is bytes 15 to 18. The size is checked before either is read, and one byte per
        // character is assumed.
        for (TRawRecord &r : records)
            if (r.Id == NameId && r.Body.size() > 15 &&
                std::string(r.Body.begin() + 15, r.Body.begin() + 15 + r.Body[3]) == text) {
                change(r.Body);
                break;
            }
        // The change may resize the body, as the test with a record cut to 9 bytes does, so the
        // positions have to be put right here as well.
        Relink(records);
        WriteWithRecords(records, Source(), Folder->File(file));
        return Folder->File(file);
    }
    // A pointer, so that the folder is created when the suite starts and removed when it ends, not
    // during the program's static initialisation and exit.
    static TTempFolder *Folder;
};

TTempFolder *XlsFileNames::Folder = nullptr;

TEST_F(XlsFileNames, LibreOfficeNamesOpenEvaluateAndSaveBackForTheirPeers) {
    TXlsFile book(U(Source()));
    // Seven names were loaded; the table below follows six of them.
    ASSERT_EQ(book.NamedRangeCount(), 7);
    // Scope is 0 for a name of the workbook and otherwise the 1-based sheet that owns it, while
    // Sheet is the one its block lies on. A name whose formula is no plain block, such as Scaled,
    // has 0 for the sheet and for all four corners.
    const struct {
        std::u16string Name;
        int Scope, Sheet, Top, Left, Bottom, Right;
        std::u16string Comment;
    } names[] = {
        {u"Rate", 0, 2, 2, 2, 2, 2, u""},
        {u"VALUES", 0, 2, 2, 2, 5, 2, u"the measured values"},
        {u"LocalBase", 1, 1, 1, 1, 1, 1, u""},
        {PrintArea, 2, 2, 1, 1, 5, 2, u""},
        // Whole rows reach the last column of the grid.
        {u"_xlnm.Print_Titles", 2, 2, 1, 1, 1, MaxColIndex + 1, u""},
        {u"Scaled", 0, 0, 0, 0, 0, 0, u""}, // not a block
    };
    for (const auto &n : names) {
        // The lookup ignores case, so VALUES finds the name that the file spells Values, and with
        // it the comment added by the fixture.
        const int index = book.NamedRangeIndexByName(n.Name, n.Scope);
        ASSERT_GT(index, 0) << Utf16ToUtf8(n.Name);
        const TXlsNamedRange range = book.NamedRangeAt(index);
        EXPECT_EQ(range.NameSheetIndex, n.Scope) << Utf16ToUtf8(n.Name);
        EXPECT_EQ(range.RangeSheet, n.Sheet) << Utf16ToUtf8(n.Name);
        EXPECT_EQ(TXlsCellRange::Create(range.Top, range.Left, range.Bottom, range.Right),
                  TXlsCellRange::Create(n.Top, n.Left, n.Bottom, n.Right))
            << Utf16ToUtf8(n.Name);
        EXPECT_EQ(range.Comment, n.Comment) << Utf16ToUtf8(n.Name);
        EXPECT_FALSE(range.RangeFormula.empty()) << Utf16ToUtf8(n.Name);
    }
    EXPECT_TRUE(book.NamedRangeAt(book.NamedRangeIndexByName(PrintArea, 2)).IsBuiltIn());
    // A name local to the first sheet is not found in the workbook's scope: the lookup by scope
    // does not fall back from one to the other.
    EXPECT_EQ(book.NamedRangeIndexByName(u"LocalBase", 0), -1);
    EXPECT_EQ(book.NamedRangeAt(book.NamedRangeIndexByName(u"Scaled", 0)).RangeFormula, u"=Data!$B$3*10");

    // The formulas that use the names calculate from the loaded names.
    book.RecalcAllSheets();
    // These four results stand in B1 to B4 of the first sheet. LibreOffice must show the same
    // numbers in the second column of the CSV it makes from our save, next to the 100 in A1.
    EXPECT_EQ(Shown(book, 1, 1, 2), 6);
    EXPECT_EQ(Shown(book, 1, 2, 2), 26);
    EXPECT_EQ(Shown(book, 1, 3, 2), 101);
    EXPECT_EQ(Shown(book, 1, 4, 2), 50);

    const std::string saved = Folder->File("saved.xls");
    book.WriteWorkbookFile(U(saved), ffAutomatic);
    // The reference is book.xls, the file before the comment went in, so the added record must not
    // change anything that xlrd prints of the names.
    EXPECT_EQ(XlrdNames(saved), XlrdNames(Folder->File("book.xls")));
    const std::string csv = ReadText(ConvertWithLibreOffice(*Folder, saved, "csv", "lo"));
    EXPECT_EQ(csv, "100,6\n,26\n,101\n,50\n");
    // The comment comes back with its name.
    TXlsFile reopened(U(saved));
    EXPECT_EQ(reopened.NamedRangeAt(reopened.NamedRangeIndexByName(u"Values", 0)).Comment, u"the measured values");
}

TEST_F(XlsFileNames, NamesAddedThroughTheFileReachXlrdAndLibreOffice) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2);
    // The second sheet is named and filled first, so that Rates exists before a name's formula
    // mentions it. WriteCellNumber and RenameActiveSheet work on the active sheet, which makes the
    // order of the SetActiveSheet calls matter.
    book.SetActiveSheet(2);
    book.RenameActiveSheet(u"Rates");
    book.WriteCellNumber(1, 2, -1, 4);
    book.SetActiveSheet(1);
    book.RenameActiveSheet(u"Report");
    for (int row = 1; row <= 3; ++row)
        book.WriteCellNumber(row, 1, -1, row * 10);
    // The long constructor takes the sheet of the block, then top, left, bottom and right, and
    // further on the scope and the comment; the short one takes the scope and a formula.
    // AddNamedRange returns the 1-based index of the name.
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(u"Total", 1, 1, 1, 3, 1, u"", 0, 0, u"three readings")), 1);
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(u"Factor", 2, 0, u"=Rates!$B$1*3")), 2);
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(PrintArea, 1, 1, 1, 3, 1, u"", 0, 1)), 3);
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(PrintTitles, 1, 1, 1, 1, 256, u"", 0, 1)), 4);
    // The same text and scope replaces the name in its place.
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(u"TOTAL", 1, 1, 1, 3, 1, u"", 0, 0, u"three readings")), 1);
    // Five calls have left four names, because TOTAL took the place of Total.
    EXPECT_EQ(book.NamedRangeCount(), 4);
    // The formula is entered under the old spelling, Total, and must still reach the replaced
    // name: 10 + 20 + 30 = 60.
    book.WriteCellValue(4, 1, -1, Formula(u"=SUM(Total)"));
    // Factor is local to this sheet, so the bare name resolves only in a formula that stands here.
    // It gives 4 * 3 + 1 = 13.
    book.SetActiveSheet(2);
    book.WriteCellValue(2, 2, -1, Formula(u"=Factor+1"));
    book.SetActiveSheet(1);
    EXPECT_EQ(book.NamedRangeAt(3).Name, PrintArea);
    EXPECT_TRUE(book.NamedRangeAt(3).IsBuiltIn());

    const std::string saved = Folder->File("added.xls");
    book.WriteWorkbookFile(U(saved), ffAutomatic);
    // The dump counts sheets, rows and columns from 0 and gives ends that are one past the last.
    // Rows 1 to 3 of column 1 on the first sheet read 0:0-3:0-1, the whole first row reads
    // 0:0-1:0-256, and scope -1 is the workbook.
    const std::string xlrd = XlrdNames(saved);
    // The replacing definition gave its text.
    for (const char *line :
         {"name TOTAL scope -1 builtin 0 0:0-3:0-1", "name Factor scope 1 builtin 0",
          "name Print_Area scope 0 builtin 1 0:0-3:0-1", "name Print_Titles scope 0 builtin 1 0:0-1:0-256",
          "Report 3 [60.0]", "Rates 1 ['', 13.0]"})
        EXPECT_NE(xlrd.find(line), std::string::npos) << line << "\n" << xlrd;
    EXPECT_EQ(ReadText(ConvertWithLibreOffice(*Folder, saved, "csv", "added")), "10\n20\n30\n60\n");
    TXlsFile reopened(U(saved));
    EXPECT_EQ(reopened.NamedRangeAt(1).Comment, u"three readings");
    // The sheet's name and the absolute reference come back from the binary tokens of the .xls as
    // they were typed.
    EXPECT_EQ(reopened.NamedRangeAt(2).RangeFormula, u"=Rates!$B$1*3");
}

TEST_F(XlsFileNames, NamesFollowDeletedSheetsAndInsertedRows) {
    // Sheets A, B, C; the names: On C (the workbook's, over C!A1:A2, summed on A), LocalB (B's,
    // unused), LocalC (C's, over C!B2, used on A through its sheet) and Shared (C's, and the
    // workbook's of the same text: the one of C is used on A).
    const auto make = [](TXlsFile &book) {
        book.CreateEmptyWorkbook(3);
        const char16_t *names[] = {u"A", u"B", u"C"};
        for (int s = 1; s <= 3; ++s) {
            book.SetActiveSheet(s);
            book.RenameActiveSheet(names[s - 1]);
        }
        // Sheet C is still active after the loop, so it gets 5 in A1, 7 in A2 and 9 in B2. The sum
        // of OnC is then 12 and twice LocalC is 18, the values that the cases below start from.
        book.WriteCellNumber(1, 1, -1, 5);
        book.WriteCellNumber(2, 1, -1, 7);
        book.WriteCellNumber(2, 2, -1, 9);
        book.AddNamedRange(TXlsNamedRange(u"OnC", 3, 1, 1, 2, 1, u"", 0, 0));
        book.AddNamedRange(TXlsNamedRange(u"LocalB", 2, 1, 1, 1, 1, u"", 0, 2));
        book.AddNamedRange(TXlsNamedRange(u"LocalC", 3, 2, 2, 2, 2, u"", 0, 3));
        book.AddNamedRange(TXlsNamedRange(u"Shared", 3, 1, 1, 1, 1, u"", 0, 3));
        book.AddNamedRange(TXlsNamedRange(u"Shared", 1, 1, 1, 1, 1, u"", 0, 0));
        // The formulas stand on A and the local names belong to C, so LocalC and the second Shared
        // are reached through the sheet qualifier. A bare Shared would mean the workbook's.
        book.SetActiveSheet(1);
        book.WriteCellValue(1, 1, -1, Formula(u"=SUM(OnC)"));
        book.WriteCellValue(2, 1, -1, Formula(u"=C!LocalC*2"));
        book.WriteCellValue(3, 1, -1, Formula(u"=C!Shared"));
    };
    // Where a name should be after the change. Sheet and Scope use the sheet numbers that hold
    // then, so a deleted or inserted sheet shifts them.
    struct TExpected {
        std::u16string Name;
        int Scope; // -1: the name is gone
        int Sheet, Top, Bottom;
    };
    // Each case starts from a fresh workbook. When the first row of C goes, OnC shrinks from rows
    // 1 to 2 to the single row that held 7, so the sum is 7, while LocalC moves up to row 1 with
    // its 9 and still gives 18.
    const struct {
        const char *Name;
        std::function<void(TXlsFile &)> Change;
        std::vector<TExpected> Names;
        // The expected results of A1 and A2 on sheet A. A negative Sum leaves both unchecked, as
        // in the case where C and the cells behind the formulas are gone.
        double Sum, Local;
    } cases[] = {
        {"two rows inserted at the top of C",
         [](TXlsFile &b) {
             // Two rows come in above the data, so OnC moves from rows 1 to 2 to rows 3 to 4.
             // LocalC lies in column B, outside the copied range, and still moves from 2 to 4,
             // which shows that whole rows are inserted. The copied numbers lie outside both
             // names, so the results stay 12 and 18.
             b.SetActiveSheet(3);
             b.InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2);
         },
         {{u"OnC", 0, 3, 3, 4}, {u"LocalC", 3, 3, 4, 4}, {u"LocalB", 2, 2, 1, 1}},
         12,
         18},
        {"a row inserted on A",
         [](TXlsFile &b) {
             // The row goes in below the formulas and on another sheet than the data, so the names
             // on C must not move just because a row was inserted somewhere.
             b.SetActiveSheet(1);
             b.InsertCopiesOfRange(TXlsCellRange::Create(5, 1, 5, 1), 5, 1, 1, 2);
         },
         {{u"OnC", 0, 3, 1, 2}, {u"LocalC", 3, 3, 2, 2}},
         12,
         18},
        {"the first row of C deleted",
         [](TXlsFile &b) { b.RemoveRangeShifting(3, 1, TXlsCellRange::Create(1, 1, 1, 1), 2); },
         {{u"OnC", 0, 3, 1, 1}, {u"LocalC", 3, 3, 1, 1}},
         7,
         18},
        {"B deleted: its unused name goes, C's names move with C",
         [](TXlsFile &b) { b.RemoveSheets(2, 1); },
         {{u"LocalB", -1, 0, 0, 0}, {u"OnC", 0, 2, 1, 2}, {u"LocalC", 2, 2, 2, 2}, {u"Shared", 2, 2, 1, 1}},
         12,
         18},
        {"C deleted: its used names become the workbook's, renamed on a clash",
         [](TXlsFile &b) { b.RemoveSheets(3, 1); },
         {{u"LocalC", 0, 0, 0, 0}, {u"ref?0_Shared", 0, 0, 0, 0}, {u"Shared", 0, 1, 1, 1}, {u"LocalB", 2, 2, 1, 1}},
         -1,
         -1},
        {"a sheet inserted before A",
         [](TXlsFile &b) { b.InsertSheetCopies(0, 1, 1); },
         {{u"OnC", 0, 4, 1, 2}, {u"LocalB", 3, 3, 1, 1}, {u"LocalC", 4, 4, 2, 2}, {u"Shared", 4, 4, 1, 1}},
         12,
         18},
    };
    // The loop variable has to stay a reference: its distance from the start of the array numbers
    // the saved files, follow0.xls to follow5.xls.
    for (const auto &c : cases) {
        TXlsFile book;
        make(book);
        c.Change(book);
        for (const TExpected &e : c.Names) {
            // The lookup takes 0 for the workbook, so the -1 that marks a vanished name is raised
            // to 0 here.
            const int index = book.NamedRangeIndexByName(e.Name, std::max(e.Scope, 0));
            if (e.Scope < 0) {
                // A name that should be gone is looked for in the workbook's scope and in that of
                // each remaining sheet, in case it survived with another owner.
                for (int scope = 0; scope <= book.SheetCount(); ++scope)
                    EXPECT_EQ(book.NamedRangeIndexByName(e.Name, scope), -1) << c.Name << ": " << Utf16ToUtf8(e.Name);
                continue;
            }
            ASSERT_GT(index, 0) << c.Name << ": " << Utf16ToUtf8(e.Name);
            const TXlsNamedRange range = book.NamedRangeAt(index);
            EXPECT_EQ(range.RangeSheet, e.Sheet) << c.Name << ": " << Utf16ToUtf8(e.Name);
            EXPECT_EQ(range.Top, e.Top) << c.Name << ": " << Utf16ToUtf8(e.Name);
            EXPECT_EQ(range.Bottom, e.Bottom) << c.Name << ": " << Utf16ToUtf8(e.Name);
        }
        // Sheet A is looked up again by its text, since a sheet inserted before it makes it the
        // second.
        const int a = book.SheetIndexByName(u"A");
        book.RecalcAllSheets();
        if (c.Sum >= 0) {
            EXPECT_EQ(Shown(book, a, 1, 1), c.Sum) << c.Name;
            EXPECT_EQ(Shown(book, a, 2, 1), c.Local) << c.Name;
        }
        // Saved and read back, the names are the same.
        const std::string saved = Folder->File("follow" + std::to_string(&c - cases) + ".xls");
        book.WriteWorkbookFile(U(saved), ffAutomatic);
        TXlsFile reopened(U(saved));
        // The counts have to agree before the loop below reads both workbooks by index. The names
        // are compared place by place, so their order must survive the save too.
        ASSERT_EQ(reopened.NamedRangeCount(), book.NamedRangeCount()) << c.Name;
        for (int i = 1; i <= book.NamedRangeCount(); ++i) {
            EXPECT_EQ(reopened.NamedRangeAt(i).Name, book.NamedRangeAt(i).Name) << c.Name;
            EXPECT_EQ(reopened.NamedRangeAt(i).RangeFormula, book.NamedRangeAt(i).RangeFormula) << c.Name;
        }
    }
}

// A name of the workbook on the first sheet and one of that text local to the second sheet and
// lying on it.
TEST_F(XlsFileNames, NamesAreFoundByTheSheetTheyLieOnAndTheirScope) {
    // The two names Rate differ in owner and in place: the workbook's covers A1:A2 of sheet 1, the
    // other is B3 of sheet 2 and local to it. Sum is a plain expression that lies on no sheet.
    TXlsFile book;
    book.CreateEmptyWorkbook(3);
    book.AddNamedRange(TXlsNamedRange(u"Rate", 1, 1, 1, 2, 1, u"", 0));
    book.AddNamedRange(TXlsNamedRange(u"Rate", 2, 3, 2, 3, 2, u"", 0, 2));
    book.AddNamedRange(TXlsNamedRange(u"Sum", 0, 0, 0, 0, 0, u"=1+2", 0));
    // GetNamedRange filters by the sheet the block lies on, with 0 for any; NamedRangeInScope
    // takes that sheet and then the owner. For Rate on sheet 2 with the workbook as owner nothing
    // fits, as the workbook's Rate lies on sheet 1.
    const struct {
        const char *Name;
        std::function<TXlsNamedRange()> Find;
        int Scope, Sheet, Top; // Scope -1: none found
    } cases[] = {
        // With no sheet, the first the name cache yields.
        {"any sheet", [&] { return book.GetNamedRange(u"RATE", 0); }, 2, 2, 3},
        {"on the first sheet", [&] { return book.GetNamedRange(u"Rate", 1); }, 0, 1, 1},
        {"on the second sheet", [&] { return book.GetNamedRange(u"Rate", 2); }, 2, 2, 3},
        {"on a sheet none lies on", [&] { return book.GetNamedRange(u"Rate", 3); }, -1, 0, 0},
        {"a missing name", [&] { return book.GetNamedRange(u"Missing", 0); }, -1, 0, 0},
        {"a name of no range on any sheet", [&] { return book.GetNamedRange(u"Sum", 0); }, 0, 0, 0},
        {"a name of no range on a sheet", [&] { return book.GetNamedRange(u"Sum", 1); }, -1, 0, 0},
        {"the workbook's", [&] { return book.NamedRangeInScope(u"Rate", 0, 0); }, 0, 1, 1},
        {"the workbook's on its sheet", [&] { return book.NamedRangeInScope(u"Rate", 1, 0); }, 0, 1, 1},
        {"the workbook's on another sheet", [&] { return book.NamedRangeInScope(u"Rate", 2, 0); }, -1, 0, 0},
        {"the sheet's", [&] { return book.NamedRangeInScope(u"rate", 0, 2); }, 2, 2, 3},
        {"the sheet's on another sheet", [&] { return book.NamedRangeInScope(u"Rate", 1, 2); }, -1, 0, 0},
        {"a scope without it", [&] { return book.NamedRangeInScope(u"Rate", 0, 3); }, -1, 0, 0},
    };
    for (const auto &c : cases) {
        // A search without a match raises nothing and returns a range with an empty name, sheet 0
        // and row 0.
        const TXlsNamedRange range = c.Find();
        EXPECT_EQ(range.Name.empty(), c.Scope < 0) << c.Name;
        if (c.Scope >= 0)
            EXPECT_EQ(range.NameSheetIndex, c.Scope) << c.Name;
        EXPECT_EQ(range.RangeSheet, c.Sheet) << c.Name;
        EXPECT_EQ(range.Top, c.Top) << c.Name;
    }
    // One flag for each name in the order of their indexes. No cell has a formula here, so none is
    // in use.
    EXPECT_EQ(book.NamesInUse(), (std::vector<bool>{false, false, false}));
}

TEST_F(XlsFileNames, DefiningReplacingAndDeletingNames) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1);
    book.WriteCellNumber(1, 1, -1, 2);
    book.AddNamedRange(TXlsNamedRange(u"Used", 1, 1, 1, 1, 1, u"", 0));
    book.AddNamedRange(TXlsNamedRange(u"Unused", 1, 1, 1, 1, 1, u"", 0));
    book.AddNamedRange(TXlsNamedRange(u"Later", 1, 1, 1, 1, 1, u"", 0));
    // Uses the first and the third name and leaves out the second. The deletions below depend on
    // this difference.
    book.WriteCellValue(2, 1, -1, Formula(u"=Used+Later"));
    // The adapter's error numbers: 55 for a text that may not be a name, 56 for a text another
    // name already has, and 31 for an index outside the names. "used" clashes with Used although
    // the case differs, and B2 is refused because it reads as a cell.
    const struct {
        const char *Name;
        std::function<void()> Action;
        int Error;
    } errors[] = {
        {"an invalid text", [&] { book.AddNamedRange(TXlsNamedRange(u"1abc", 1, 1, 1, 1, 1, u"", 0)); }, 55},
        {"a cell reference", [&] { book.AddNamedRange(TXlsNamedRange(u"B2", 1, 1, 1, 1, 1, u"", 0)); }, 55},
        {"another name's text at an index",
         [&] { book.SetNamedRangeAt(3, TXlsNamedRange(u"used", 1, 1, 1, 1, 1, u"", 0)); }, 56},
        {"an index past the names", [&] { book.SetNamedRangeAt(9, TXlsNamedRange(u"New", 1, 1, 1, 1, 1, u"", 0)); },
         31},
        {"a deletion past the names", [&] { book.DeleteNamedRange(4); }, 31},
    };
    for (const auto &e : errors) {
        try {
            e.Action();
            ADD_FAILURE() << e.Name;
        } catch (const EZoduVerXlsAdapterException &x) {
            EXPECT_EQ(x.ErrorCode(), e.Error) << e.Name << ": " << Utf16ToUtf8(x.Message());
        }
        // A refused call must leave the list as it was, so the count is checked after each one;
        // the later cases also rely on there being exactly three names.
        EXPECT_EQ(book.NamedRangeCount(), 3) << e.Name;
    }
    // Reading past the end raises core error 5, where defining or deleting past it raises the
    // adapter's 31. The two exception types need separate handling.
    EXPECT_EQ(CoreErrorOfNamedRangeAt(book, 4), 5);
    EXPECT_EQ(book.NamedRangeIndexByName(u"Missing", 0), -1);
    EXPECT_EQ(book.NamesInUse(), (std::vector<bool>{true, false, true}));
    // The same text in the same scope replaces the name where it stands.
    EXPECT_EQ(book.AddNamedRange(TXlsNamedRange(u"Later", 1, 1, 1, 1, 1, u"", 0)), 3);
    EXPECT_EQ(book.NamedRangeCount(), 3);

    // A used name stays, emptied; an unused one goes and the names after it move down.
    book.DeleteNamedRange(1);
    EXPECT_EQ(book.NamedRangeCount(), 3);
    // The first name is in use, so deleting it clears the formula and keeps the entry; the indexes
    // of the names behind it stay as they were.
    EXPECT_TRUE(book.NamedRangeAt(1).RangeFormula.empty());
    // The name at 2 is unused and really goes, which moves Later from 3 to 2. The formula in A2
    // must go on showing both names after that move.
    book.DeleteNamedRange(2);
    EXPECT_EQ(book.NamedRangeCount(), 2);
    EXPECT_EQ(book.NamedRangeAt(2).Name, u"Later");
    EXPECT_EQ(book.ReadCell(2, 1).AsFormula().Text, u"=Used+Later");
    // A name without a formula that nothing uses is not saved.
    book.WriteCellNumber(2, 1, -1, 0);
    const std::string saved = Folder->File("deleted.xls");
    // The cell with the formula has just been overwritten by a number, so Used has neither a
    // formula nor a user and is left out of the file. Later has no user either, but it has a
    // formula and stays.
    book.WriteWorkbookFile(U(saved), ffAutomatic);
    TXlsFile reopened(U(saved));
    ASSERT_EQ(reopened.NamedRangeCount(), 1);
    EXPECT_EQ(reopened.NamedRangeAt(1).Name, u"Later");

    // A macro name need not follow the name rules when added, but a replacement must.
    const TXlsNamedRange macro(u"1abc", 1, 1, 1, 1, 1, u"", TXlsNamedRange::MacroFlag);
    // The flag lets the text "1abc" through, which was refused with error 55 above when it came
    // without the flag.
    const int added = book.AddNamedRange(macro);
    EXPECT_EQ(added, book.NamedRangeCount()) << "added last";
    EXPECT_EQ(AdapterErrorOf([&] { book.SetNamedRangeAt(added, macro); }), 55);
}

TEST_F(XlsFileNames, DamagedNameRecordsAreRefusedNamingTheRecord) {
    // The changes hit the fields of the NAME header: byte 3 is the length of the text, byte 4 the
    // low byte of the formula's length, byte 8 the low byte of the 1-based sheet that owns the
    // name. A length of 200 for "Rate" runs past the record, 9 bytes are fewer than the header's
    // 14, and the workbook has no sheet 9.
    const struct {
        const char *Name;
        std::string Name8;
        std::function<void(TBytes &)> Change;
        const char *Says;
    } cases[] = {
        {"a text past the record", "Rate", [](TBytes &b) { b[3] = 200; }, "NAME"},
        {"a formula past the record", "Rate", [](TBytes &b) { b[4] = 0xF0; }, "NAME"},
        {"a record shorter than its header", "Rate", [](TBytes &b) { b.resize(9); }, "NAME"},
        {"a sheet the workbook lacks", "LocalBase", [](TBytes &b) { b[8] = 9; }, "is local to sheet 9"},
    };
    // The constructor reads the file, so the refusal has to come from there. Each message must
    // name the damaged record or sheet and also say that it lies in the workbook globals.
    for (const auto &c : cases) {
        const std::string path = WithName("damaged.xls", c.Name8, c.Change);
        try {
            TXlsFile book(U(path));
            ADD_FAILURE() << c.Name;
        } catch (const EZoduVerXlsAdapterException &e) {
            const std::string message = Utf16ToUtf8(e.Message());
            EXPECT_EQ(e.ErrorCode(), 4) << c.Name << ": " << message;
            EXPECT_NE(message.find(c.Says), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find("workbook globals"), std::string::npos) << c.Name << ": " << message;
        }
    }
}

// "Vals" for the workbook and for the sheets North and South, each summing to a different total;
// Calc and North read South's through the sheet's qualifier.
const char *const MakeScopedNames = R"py(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
calc = wb.active
calc.title = "Calc"
for title, values in (("North", (1, 2, 3)), ("South", (100, 200, 300))):
    ws = wb.create_sheet(title)
    for row, value in enumerate(values, 1):
        ws.cell(row, 1, value)
calc["B1"], calc["B2"], calc["B3"] = 1000, 2000, 3000
wb.defined_names.append(DefinedName("Vals", attr_text="Calc!$B$1:$B$3"))
wb.defined_names.append(DefinedName("Vals", localSheetId=1, attr_text="North!$A$1:$A$3"))
wb.defined_names.append(DefinedName("Vals", localSheetId=2, attr_text="South!$A$1:$A$3"))
calc["A1"] = "=SUM(South!Vals)"
calc["A2"] = "=SUM(Vals)"
wb["North"]["B1"] = "=SUM(South!Vals)+SUM(Vals)"
wb.save(sys.argv[1])
)py";

TEST(XlsFileScopedNames, AQualifiedSheetNameKeepsItsSheetInTheTextAndTheSave) {
    TTempFolder folder;
    const std::string path = folder.File("scoped.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeScopedNames, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(U(path));
    // The package comes from openpyxl, which writes formulas without results, so the values exist
    // only after this calculation.
    book.RecalcAllSheets();
    int xf = 0;
    const auto formula = [&](int sheet, int row, int col) {
        return book.ReadCellOnSheet(sheet, row, col, xf).AsFormula();
    };
    // South's own Vals add up to 100 + 200 + 300 = 600 and the workbook's to 1000 + 2000 + 3000 =
    // 6000. On North the bare name means North's own, 1 + 2 + 3, so the last cell is 600 + 6 =
    // 606. Had the qualifier been lost there, it would show 12.
    const struct {
        int Sheet, Row, Col;
        const char16_t *Text;
        const char16_t *Value;
    } cases[] = {{1, 1, 1, u"=SUM(South!Vals)", u"600"},
                 {1, 2, 1, u"=SUM(Vals)", u"6000"},
                 {2, 1, 2, u"=SUM(South!Vals)+SUM(Vals)", u"606"}};
    for (const auto &c : cases) {
        EXPECT_EQ(formula(c.Sheet, c.Row, c.Col).Text, c.Text);
        EXPECT_EQ(SingleFormulaValueToCellValue(formula(c.Sheet, c.Row, c.Col).Value).ToString(), c.Value);
    }

    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(U(saved), ffAutomatic, nullptr, u'\t');
    std::string output;
    // openpyxl prints the formulas as they are written in the package, so a qualifier that was
    // dropped or added on saving shows in the text even where the value would be the same.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                          "print(wb['Calc']['A1'].value, wb['Calc']['A2'].value, wb['North']['B1'].value)\n",
                          saved},
                         &output),
              0)
        << output;
    EXPECT_EQ(output, "=SUM(South!Vals) =SUM(Vals) =SUM(South!Vals)+SUM(Vals)\n");
    // LibreOffice recalculates what it reads of the names.
    EXPECT_EQ(ReadText(ConvertWithLibreOffice(folder, saved, "csv", "lo")), "600,1000\n6000,2000\n,3000\n");
}

// "Rng" for the workbook and for the sheets "Beta Two" and Gamma; a workbook name that doubles one of
// them; 200 names "gn_NNN" on Data, on Calc and for the workbook, each a range of its own. The
// formulas stand on Alpha and Calc, neither the first sheet, and on Gamma, where the workbook's Rng
// is reached through Data, which has none of its own, in a cell and in a name of Gamma's.
const char *const MakeQualifiedNames = R"py(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
wb.active.title = "Beta Two"
gamma, alpha, data, calc = (wb.create_sheet(title) for title in ("Gamma", "Alpha", "Data", "Calc"))
for row, value in enumerate((10, 20, 30), 1):
    wb["Beta Two"].cell(row, 1, value)
    gamma.cell(row, 1, 10 * value)
    alpha.cell(row, 1, value // 10)
wb.defined_names.append(DefinedName("Rng", attr_text="Alpha!$A$1:$A$3"))
wb.defined_names.append(DefinedName("Rng", localSheetId=0, attr_text="'Beta Two'!$A$1:$A$3"))
wb.defined_names.append(DefinedName("Rng", localSheetId=1, attr_text="Gamma!$A$1:$A$3"))
wb.defined_names.append(DefinedName("Twice", attr_text="SUM('Beta Two'!Rng)*2"))
alpha["C1"] = "=SUM(Gamma!Rng)"
alpha["C2"] = "=Twice"
alpha["C3"] = "=SUM(Rng)"
alpha["C4"] = "=SUM('Beta Two'!Rng)+SUM(Rng)"
wb.defined_names.append(DefinedName("Thrice", localSheetId=1, attr_text="SUM(Data!Rng)*3"))
gamma["C1"] = "=SUM(Data!Rng)"
gamma["C2"] = "=Thrice"
for i in range(1, 201):
    data.cell(i, 1, i)
    data.cell(i, 2, 2 * i)
    calc.cell(i, 2, i / 2)
    wb.defined_names.append(DefinedName("gn_%03d" % i, attr_text="Data!$A$%d" % i))
    wb.defined_names.append(DefinedName("gn_%03d" % i, localSheetId=3, attr_text="Data!$A$%d:$B$%d" % (i, i)))
    wb.defined_names.append(DefinedName("gn_%03d" % i, localSheetId=4, attr_text="Calc!$B$%d" % i))
calc["A28"] = "=SUM(Data!gn_001)"
calc["A29"] = "=AVERAGE(Data!gn_200)+gn_200"
wb.save(sys.argv[1])
)py";

// A formula cell with its expected text and value. Sheets count from 1 in the order of the
// package: Beta Two, Gamma, Alpha, Data, Calc.
struct TQualifiedCell {
    int Sheet, Row, Col;
    const char *Text, *Value;
};
// Gamma!Rng is 100 + 200 + 300, Twice is 60 * 2, and the bare Rng on Alpha is 1 + 2 + 3.
// Data!gn_200 covers 200 and 400, with an average of 300, and the bare gn_200 on Calc is that
// sheet's own 100, together 400. Data has no Rng, so Data!Rng is the workbook's 6 and Thrice is
// 18. The order must match the two readers below, with Gamma's cells last.
const TQualifiedCell QualifiedCells[] = {
    {3, 1, 3, "=SUM(Gamma!Rng)", "600"},  {3, 2, 3, "=Twice", "120"},
    {3, 3, 3, "=SUM(Rng)", "6"},          {3, 4, 3, "=SUM('Beta Two'!Rng)+SUM(Rng)", "66"},
    {5, 28, 1, "=SUM(Data!gn_001)", "3"}, {5, 29, 1, "=AVERAGE(Data!gn_200)+gn_200", "400"},
    {2, 1, 3, "=SUM(Data!Rng)", "6"},     {2, 2, 3, "=Thrice", "18"}};

// The formulas of the cells above and of Twice as openpyxl reads them from a package.
std::string OpenpyxlFormulas(const std::string &path) {
    // The script prints the cells in the order of the table, then the formula of Twice and that of
    // Thrice. Thrice is picked from the full list because it is local to Gamma.
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                          "for row in range(1, 5): print(wb['Alpha'].cell(row, 3).value)\n"
                          "for row in (28, 29): print(wb['Calc'].cell(row, 1).value)\n"
                          "for row in (1, 2): print(wb['Gamma'].cell(row, 3).value)\n"
                          "print(wb.defined_names['Twice'].attr_text)\n"
                          "print([d.attr_text for d in wb.defined_names.definedName if d.name == 'Thrice'][0])\n",
                          path},
                         &out),
              0)
        << out;
    return out;
}

// The values of the cells above as LibreOffice recalculates them, one a line.
std::string LibreOfficeValues(const TTempFolder &folder, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out), 0)
        << out;
    // The script's output is split by sheet: a line "sheet Alpha" starts a sheet, and the lines up
    // to the next such line are its rows as CSV.
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line, sheet;
    while (std::getline(lines, line))
        if (line.starts_with("sheet "))
            sheet = line.substr(6);
        else
            rows[sheet].push_back(line);
    std::string values;
    // Takes a 1-based column by reading that many fields and keeping the last one: 3 gives column
    // C. Splitting at each comma is enough because the cells that are read hold plain numbers or
    // error texts.
    const auto column = [](const std::string &row, int col) {
        std::istringstream fields(row);
        std::string field;
        for (int i = 0; i < col; ++i)
            std::getline(fields, field, ',');
        return field;
    };
    // The rows are kept from index 0, so rows 28 and 29 of Calc are 27 and 28 here. The values are
    // joined in the order of the table above, and at() throws if the output has too few rows.
    for (int row = 0; row < 4; ++row)
        values += column(rows["Alpha"].at(row), 3) + "\n";
    for (int row : {27, 28})
        values += column(rows["Calc"].at(row), 1) + "\n";
    for (int row : {0, 1})
        values += column(rows["Gamma"].at(row), 3) + "\n";
    return values;
}

// A workbook name reached through a sheet computes as the name, and one whose formula reaches
// itself that way is caught as a bare one is.
TEST(XlsFileScopedNames, AQualifiedWorkbookNameComputesAsTheName) {
    // Sheet2 has no names of its own, so Sheet2!Base has to fall through to the workbook's Base: 4
    // * 2 = 8.
    TXlsFile book;
    book.CreateEmptyWorkbook(2);
    book.WriteCellNumber(1, 1, -1, 4);
    book.AddNamedRange(TXlsNamedRange(u"Base", 0, 0, u"=Sheet1!$A$1"));
    // Loop is defined twice: first with a harmless formula so that the name exists, then with one
    // that mentions it through a sheet. The second call replaces the first definition and closes
    // the circle.
    book.AddNamedRange(TXlsNamedRange(u"Loop", 0, 0, u"=1"));
    book.AddNamedRange(TXlsNamedRange(u"Loop", 0, 0, u"=Sheet2!Loop+1"));
    book.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Sheet2!Base*2")));
    book.WriteCellValue(3, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=Loop")));
    book.RecalcAllSheets();
    EXPECT_EQ(book.ReadCell(2, 1).AsFormula().Text, u"=Sheet2!Base*2");
    EXPECT_EQ(book.ReadCell(2, 1).AsFormula().Value.AsNumber(), 8);
    // The calculation has to end and leave an error in the cell, instead of following Loop into
    // itself without end.
    EXPECT_TRUE(book.ReadCell(3, 1).AsFormula().Value.IsError());
}

TEST(XlsFileScopedNames, ASheetQualifierOnANameOfTheWorkbookStaysThroughBothSaves) {
    TTempFolder folder;
    const std::string path = folder.File("qualified.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeQualifiedNames, path}), 0);
    // Both texts are put together in table order to match what the readers print. The last two
    // values, 6 and 18 with their line ends, are five characters; packageValues cuts off exactly
    // these, so a new cell at the end of the table changes that number.
    std::string texts, values;
    for (const TQualifiedCell &c : QualifiedCells) {
        texts += std::string(c.Text) + "\n";
        values += std::string(c.Value) + "\n";
    }
    // LibreOffice reads a package's sheet qualifier on a workbook name as #NAME?, openpyxl's own
    // package as ours; the binary form it reads as the workbook's name.
    const std::string packageValues = values.substr(0, values.size() - 5) + "#NAME?\n#NAME?\n";
    // Opens the file anew and checks it three ways: by our own texts and values, by openpyxl's
    // reading if it is a package, which is the one form openpyxl opens, and by LibreOffice's
    // recalculation.
    const auto check = [&](const std::string &file, bool package) {
        SCOPED_TRACE(file);
        TXlsFile book(U(file));
        book.RecalcAllSheets();
        for (const TQualifiedCell &c : QualifiedCells) {
            int xf = 0;
            const TFormula formula = book.ReadCellOnSheet(c.Sheet, c.Row, c.Col, xf).AsFormula();
            EXPECT_EQ(Utf16ToUtf8(formula.Text), c.Text);
            EXPECT_EQ(Utf16ToUtf8(SingleFormulaValueToCellValue(formula.Value).ToString()), c.Value) << c.Text;
        }
        // Twice belongs to the workbook and is looked up with sheet 0; Thrice belongs to Gamma and
        // is looked up with sheet 2.
        const int twice = book.FindNamedRangeIndex(u"Twice", 0, false);
        ASSERT_GT(twice, 0);
        EXPECT_EQ(book.NamedRangeAt(twice).RangeFormula, u"=SUM('Beta Two'!Rng)*2");
        const int thrice = book.FindNamedRangeIndex(u"Thrice", 2, true);
        ASSERT_GT(thrice, 0);
        EXPECT_EQ(book.NamedRangeAt(thrice).RangeFormula, u"=SUM(Data!Rng)*3");
        if (package)
            EXPECT_EQ(OpenpyxlFormulas(file), texts + "SUM('Beta Two'!Rng)*2\nSUM(Data!Rng)*3\n");
        EXPECT_EQ(LibreOfficeValues(folder, file), package ? packageValues : values);
    };
    // The package from openpyxl is checked before anything is saved, so a fault in loading shows
    // up here and not as a fault of the writers.
    check(path, true);
    TXlsFile book(U(path));
    for (const char *name : {"saved.xlsx", "saved.xls"})
        book.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
    check(folder.File("saved.xlsx"), true);
    check(folder.File("saved.xls"), false);
    // The .xls form read back and saved as a package keeps the qualifiers too.
    TXlsFile binary(U(folder.File("saved.xls")));
    // This goes from a package through the binary form back to a package, so the qualifier has to
    // survive in the binary tokens and not just in text that was kept along.
    binary.WriteWorkbookFile(U(folder.File("again.xlsx")), ffAutomatic);
    check(folder.File("again.xlsx"), true);
}


// A name of the sheet "Beta Two" that names that sheet's own Rng with its qualifier keeps the
// qualifier as written, in the text, the value and both saves; the bare form beside it stays bare.
const char *const MakeOwnSheetQualifier = R"py(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
beta = wb.active
beta.title = "Beta Two"
other = wb.create_sheet("Other")
for row, value in enumerate((10, 20, 30), 1):
    beta.cell(row, 1, value)
wb.defined_names.append(DefinedName("Rng", localSheetId=0, attr_text="'Beta Two'!$A$1:$A$3"))
wb.defined_names.append(DefinedName("Twice", localSheetId=0, attr_text="SUM('Beta Two'!Rng)*2"))
wb.defined_names.append(DefinedName("Thrice", localSheetId=0, attr_text="SUM(Rng)*3"))
other["A1"] = "='Beta Two'!Twice"
other["A2"] = "='Beta Two'!Thrice"
wb.save(sys.argv[1])
)py";

TEST(XlsFileScopedNames, AQualifierOnANameOfTheNamesOwnSheetStaysThroughBothSaves) {
    TTempFolder folder;
    const std::string path = folder.File("own.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeOwnSheetQualifier, path}), 0);
    // The two names are used from the sheet Other, and the checks cover both the result and the
    // formula text of the name, since the qualified and the bare form of Rng give the same sum.
    const auto check = [&](const std::string &file) {
        SCOPED_TRACE(file);
        TXlsFile book(U(file));
        book.RecalcAllSheets();
        // Rng adds up to 10 + 20 + 30 = 60, so Twice is 120 and Thrice is 180.
        EXPECT_EQ(Shown(book, 2, 1, 1), 120);
        EXPECT_EQ(Shown(book, 2, 2, 1), 180);
        EXPECT_EQ(book.NamedRangeAt(book.FindNamedRangeIndex(u"Twice", 1, true)).RangeFormula,
                  u"=SUM('Beta Two'!Rng)*2");
        EXPECT_EQ(book.NamedRangeAt(book.FindNamedRangeIndex(u"Thrice", 1, true)).RangeFormula, u"=SUM(Rng)*3");
    };
    check(path);
    TXlsFile book(U(path));
    for (const char *name : {"saved.xlsx", "saved.xls"})
        book.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
    check(folder.File("saved.xlsx"));
    check(folder.File("saved.xls"));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "names = openpyxl.load_workbook(sys.argv[1]).defined_names.definedName\n"
                          "print(*[d.attr_text for t in ('Twice', 'Thrice') for d in names if d.name == t])\n",
                          folder.File("saved.xlsx")},
                         &out),
              0)
        << out;
    // Twice is printed before Thrice whatever their order in the package, as the script goes
    // through the two texts first and the names second.
    EXPECT_EQ(out, "SUM('Beta Two'!Rng)*2 SUM(Rng)*3\n");
}

// Names whose references are relative in rows: each row's sum, and the column from its top down to
// the row above the using cell (the end row wraps: 1048576 is one above the row of A1). Their cells
// stand on rows 2 and 3 of Calc.
const char *const MakeRelativeNames = R"py(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
data = wb.active
data.title = "Data"
calc = wb.create_sheet("Calc")
for row in (1, 2, 3):
    for col, scale in ((2, 1), (3, 10), (4, 100)):
        data.cell(row, col, row * scale)
wb.defined_names.append(DefinedName("RowTotal", attr_text="SUM(Data!$B1:$D1)"))
wb.defined_names.append(DefinedName("ToHere", attr_text="SUM(Data!$B$1:$B1048576)"))
for row in (2, 3):
    calc.cell(row, 5).value = "=RowTotal"
    calc.cell(row, 6).value = "=ToHere"
wb.save(sys.argv[1])
)py";

// Calc's rows 2 and 3 as LibreOffice recalculates the file: "E,F" a line.
std::string LibreOfficeRelativeValues(const TTempFolder &folder, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out), 0)
        << out;
    std::istringstream lines(out);
    std::string line, sheet, values;
    // Counts the rows of the current sheet and starts again at each "sheet" line, so that rows 2
    // and 3 of Calc can be told from those of Data.
    int row = 0;
    while (std::getline(lines, line))
        if (line.starts_with("sheet ")) {
            // Drops the six characters "sheet " and keeps the name. Further down, the leading
            // commas of Calc's empty columns A to D are cut off, so a row ",,,,222,7" would come
            // out as "222,7".
            sheet = line.substr(6);
            row = 0;
        } else if (sheet == "Calc" && ++row >= 2 && row <= 3)
            values += line.substr(line.find_first_not_of(',')) + "\n";
    return values;
}

TEST(XlsFileRelativeNames, ANameFollowsTheCellThatUsesItThroughLoadsAndSaves) {
    TTempFolder folder;
    const std::string path = folder.File("relative.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeRelativeNames, path}), 0);
    // LibreOffice's .xls of the same book is the second source, so the relative references are
    // read from text in one round and from binary tokens in the other.
    const std::string binary = ConvertWithLibreOffice(folder, path, "xls", "lo");
    // LibreOffice does not wrap the end row past the grid's last one: #REF!.
    ASSERT_EQ(LibreOfficeRelativeValues(folder, path), "222,#REF!\n333,#REF!\n");
    for (const std::string &source : {path, binary}) {
        SCOPED_TRACE(source);
        // What LibreOffice makes of the source is the measure for both saves, since its reading of
        // the wrapped row is not ours. Our own results are checked against fixed numbers below.
        const std::string expected = LibreOfficeRelativeValues(folder, source);
        TXlsFile book(U(source));
        book.RecalcAllSheets();
        // RowTotal adds up the row of the using cell: 2 + 20 + 200 on row 2 and 333 on row 3.
        // ToHere ends one row above the cell, so it covers B1 alone on row 2, which is 1, and
        // B1:B2 on row 3, which is 1 + 2 = 3.
        EXPECT_EQ(Shown(book, 2, 2, 5), 222);
        EXPECT_EQ(Shown(book, 2, 3, 5), 333);
        EXPECT_EQ(Shown(book, 2, 2, 6), 1);
        EXPECT_EQ(Shown(book, 2, 3, 6), 3);
        // The formula of a name is shown as seen from A1, whichever cell uses it. From there the
        // row above is 1048576, and the text must be the same when the name was read from an .xls
        // with its smaller grid.
        EXPECT_EQ(book.NamedRangeAt(book.FindNamedRangeIndex(u"RowTotal", 0, false)).RangeFormula,
                  u"=SUM(Data!$B1:$D1)");
        EXPECT_EQ(book.NamedRangeAt(book.FindNamedRangeIndex(u"ToHere", 0, false)).RangeFormula,
                  u"=SUM(Data!$B$1:$B1048576)");
        for (const char *extension : {".xlsx", ".xls"}) {
            // The prefix tells the two sources apart, so the four saves do not overwrite one
            // another.
            const std::string saved = folder.File((source == path ? "package" : "binary") + std::string(extension));
            book.WriteWorkbookFile(U(saved), ffAutomatic);
            EXPECT_EQ(LibreOfficeRelativeValues(folder, saved), expected) << saved;
        }
        // A name added through the object is read as seen from A1 as well.
        book.AddNamedRange(TXlsNamedRange(u"RowAgain", 0, 0, u"=SUM(Data!$B1:$D1)*2"));
        // The cell is on row 3, so the name reads row 3 of Data: 333 * 2 = 666. Taken as fixed to
        // row 1, it would give 222.
        book.WriteCellValueOnSheet(2, 3, 7, -1, Formula(u"=RowAgain"));
        book.RecalcAllSheets();
        EXPECT_EQ(Shown(book, 2, 3, 7), 666);
        EXPECT_EQ(book.NamedRangeAt(book.FindNamedRangeIndex(u"RowAgain", 0, false)).RangeFormula,
                  u"=SUM(Data!$B1:$D1)*2");
    }
}


// A relative name read through INDIRECT is the area as seen from the formula's cell, as the name
// itself is (LibreOffice gives 222 for both in row 2).
TEST(XlsFileRelativeNames, IndirectOfARelativeNameFollowsTheFormulaCell) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2);
    // Row r gets r, 10r and 100r in columns B to D, so a row's sum shows which row was read: 111,
    // 222 or 333.
    for (int row = 1; row <= 3; ++row)
        for (int col = 2; col <= 4; ++col)
            book.WriteCellNumber(row, col, -1, row * (col == 2 ? 1 : col == 3 ? 10 : 100));
    book.AddNamedRange(TXlsNamedRange(u"RowCells", 0, 0, u"=Sheet1!$B1:$D1"));
    // E2 uses the name directly and F2 through INDIRECT, and both must give 222. F3 asks from the
    // next row and must give 333, which rules out a text that was resolved once and kept for the
    // other cell.
    book.WriteCellValueOnSheet(2, 2, 5, -1, Formula(u"=SUM(RowCells)"));
    book.WriteCellValueOnSheet(2, 2, 6, -1, Formula(u"=SUM(INDIRECT(\"RowCells\"))"));
    book.WriteCellValueOnSheet(2, 3, 6, -1, Formula(u"=SUM(INDIRECT(\"RowCells\"))"));
    book.RecalcAllSheets();
    EXPECT_EQ(Shown(book, 2, 2, 5), 222);
    EXPECT_EQ(Shown(book, 2, 2, 6), 222);
    EXPECT_EQ(Shown(book, 2, 3, 6), 333);
}

} // namespace
} // namespace sheet
