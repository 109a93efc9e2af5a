// Formulas that read other workbooks: the reference table's entries for them, found before they
// are added; a LibreOffice .xls with such formulas read, renamed and calculated alone (the links
// reported as unsupported) and in a workspace with the other book; our saved links as LibreOffice
// reads them; names that do not read leave no book behind in the saved file.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/formula/workbook/WorkbookSet.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

struct TBookInfo {
    bool Found = false;
    bool External = false;
    std::u16string File, First, Last;
    bool operator==(const TBookInfo &) const = default;
};

TBookInfo Info(TXlsFile &book, int index) {
    TBookInfo info;
    info.Found = book.ExternalBookInfo(index, info.External, info.File, info.First, info.Last);
    return info;
}

std::u16string FormulaText(TXlsFile &book, int row, int col) {
    return book.ReadCell(row, col).AsFormula().Text;
}

double FormulaNumber(TXlsFile &book, int row, int col) {
    return book.ReadCell(row, col).AsFormula().Value.AsNumber();
}

// What a book script prints for a file in one of its modes.
std::string ScriptOutput(const std::string &script, const char *mode, const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", script, mode, path}, &out), 0) << out;
    return out;
}

TEST(XlsFileExternalBooks, EntriesAreFoundBeforeTheyAreAdded) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    struct TCase {
        const char16_t *File, *First, *Last;
        int Expected;
    };
    // The first external book comes before this workbook's own entry in the supporting books.
    const TCase cases[] = {
        {u"Prices.xls", u"Rates", u"", 0},  {u"", u"Sheet1", u"", 1},         {u"", u"Sheet1", u"Sheet2", 2},
        {u"", u"Missing", u"", -1},         {u"", u"Sheet1", u"Missing", -1}, {u"PRICES.XLS", u"Rates", u"", 0},
        {u"Prices.xls", u"Rates", u"Costs", 3}, {u"Other.xls", u"", u"", 4},  {u"Prices.xls", u"Rates", u"Rates", 0},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(book.AddSheetReferenceByName(c.File, c.First, c.Last), c.Expected)
            << Utf16ToUtf8(c.File) << "|" << Utf16ToUtf8(c.First) << "|" << Utf16ToUtf8(c.Last);
    EXPECT_EQ(book.AddSheetRangeReference(u"Sheet1", u"Sheet2"), 2);
    EXPECT_EQ(book.AddSheetRangeReference(u"Sheet1", u"Nope"), -1);
    EXPECT_EQ(book.AddExternalReference(u"Other.xls", u"Data", u""), 5);

    EXPECT_EQ(Info(book, 0), (TBookInfo{true, true, u"Prices.xls", u"Rates", u""}));
    EXPECT_EQ(Info(book, 2), (TBookInfo{true, false, u"", u"Sheet1", u"Sheet2"}));
    EXPECT_EQ(Info(book, 3), (TBookInfo{true, true, u"Prices.xls", u"Rates", u"Costs"}));
    EXPECT_EQ(Info(book, 4), (TBookInfo{true, true, u"Other.xls", u"", u""}));
    EXPECT_EQ(Info(book, 6), TBookInfo{});

    // Counted and named without the workbook's own entry, which stands between the two.
    ASSERT_EQ(book.ExternalBookCount(), 2);
    EXPECT_EQ(book.ExternalBookName(1), u"Prices.xls");
    EXPECT_EQ(book.ExternalBookName(2), u"Other.xls");
    for (int bad : {0, 3})
        EXPECT_THROW(book.ExternalBookName(bad), EZoduVerCoreException) << bad;
    book.MarkWorkbookModifiedFlag(false);
    book.SetExternalBookName(2, u"Renamed.xls");
    EXPECT_TRUE(book.WorkbookModifiedFlag());
    EXPECT_EQ(book.ExternalBookName(2), u"Renamed.xls");
    EXPECT_EQ(Info(book, 5), (TBookInfo{true, true, u"Renamed.xls", u"Data", u""}));
    EXPECT_THROW(book.SetExternalBookName(3, u"x.xls"), EZoduVerCoreException);
}

class XlsFileExternalBooksPeer : public ::testing::Test {
protected:
    // Prices.xls, our own, and Main.xls, LibreOffice's, whose first row reads it.
    void SetUp() override {
        TXlsFile prices;
        prices.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
        prices.SetActiveSheet(1);
        prices.RenameActiveSheet(u"Rates");
        prices.SetActiveSheet(2);
        prices.RenameActiveSheet(u"Costs");
        prices.WriteCellValueOnSheet(1, 1, 1, -1, TCellValue::FromNumber(3));
        prices.WriteCellValueOnSheet(1, 2, 1, -1, TCellValue::FromNumber(7));
        prices.WriteCellValueOnSheet(2, 2, 2, -1, TCellValue::FromNumber(20));
        prices.WriteWorkbookFile(Utf8ToUtf16(Folder.File("Prices.xls")), ffXls, nullptr, u'\t');
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/external_links_book.py", "make",
                              Folder.File("Main.fods"), "file://" + Folder.File("Prices.xls")}),
                  0);
        Main.ReadWorkbookFile(Utf8ToUtf16(ConvertWithLibreOffice(Folder, Folder.File("Main.fods"), "xls", "lo")));
    }

    // The path as the .xls stores it, with the separators of its home platform.
    std::u16string StoredPath() {
        std::u16string path = Utf8ToUtf16(Folder.File("Prices.xls"));
        for (char16_t &c : path)
            if (c == u'/')
                c = u'\\';
        return path;
    }

    TTempFolder Folder;
    TXlsFile Main;
};

TEST_F(XlsFileExternalBooksPeer, LibreOfficeLinksRead) {
    ASSERT_EQ(Main.ExternalBookCount(), 1);
    EXPECT_EQ(Main.ExternalBookName(1), StoredPath());
    const std::u16string book = u"'[" + StoredPath() + u"]";
    EXPECT_EQ(FormulaText(Main, 1, 1), u"=" + book + u"Rates'!A1*2");
    EXPECT_EQ(FormulaText(Main, 1, 2), u"=SUM(" + book + u"Rates'!A1:A2)");
    EXPECT_EQ(FormulaText(Main, 1, 3), u"=" + book + u"Costs'!B2+1");
    // LibreOffice's own results, from its cache of the other book.
    EXPECT_EQ(FormulaNumber(Main, 1, 3), 11);
}

TEST_F(XlsFileExternalBooksPeer, AloneTheLinksAreReported) {
    std::unique_ptr<TUnsupportedFormulaList> list = Main.UnsupportedFormulasList();
    ASSERT_EQ(list->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*list)[i].Kind, 4);
        EXPECT_EQ((*list)[i].Detail, StoredPath());
        EXPECT_EQ((*list)[i].Cell.Row, 1);
        EXPECT_EQ((*list)[i].Cell.Col, i + 1);
    }
    EXPECT_FALSE(Main.HasUnsupportedFormulaList());
    // The values are those of the cells LibreOffice cached of the other book.
    EXPECT_EQ(FormulaNumber(Main, 1, 1), 5);
}

TEST_F(XlsFileExternalBooksPeer, InAWorkspaceTheOtherBookIsRead) {
    TXlsFile prices;
    prices.ReadWorkbookFile(Utf8ToUtf16(Folder.File("Prices.xls")));
    TWorkbookSet workspace;
    workspace.AddWorkbook(u"Main.xls", &Main);
    workspace.AddWorkbook(u"Prices.xls", &prices);
    EXPECT_EQ(Main.UnsupportedFormulasList()->Count(), 0);
    EXPECT_EQ(FormulaNumber(Main, 1, 1), 6);
    EXPECT_EQ(FormulaNumber(Main, 1, 2), 10);
    EXPECT_EQ(FormulaNumber(Main, 1, 3), 21);
    EXPECT_EQ(FormulaNumber(Main, 1, 4), 7);
}

TEST_F(XlsFileExternalBooksPeer, RenamedAndWrittenLinksAsLibreOfficeReadsThem) {
    Main.SetExternalBookName(1, Utf8ToUtf16(Folder.File("Renamed.xls")));
    Main.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=[Added.xls]Data!C3*4")));
    Main.WriteCellValue(2, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=SUM([Added.xls]Data:More!A1)")));
    const std::string saved = Folder.File("saved.xls");
    Main.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    ASSERT_EQ(again.ExternalBookCount(), 2);
    EXPECT_EQ(again.ExternalBookName(2), u"Added.xls");
    EXPECT_EQ(FormulaText(again, 2, 1), u"=[Added.xls]Data!C3*4");

    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/external_links_book.py", "formulas",
                          ConvertWithLibreOffice(Folder, saved, "fods", "peer")},
                         &out),
              0)
        << out;
    const std::string renamed = "file://" + Folder.File("Renamed.xls");
    // A book named without a folder is beside the file that names it.
    const std::string added = "file://" + Folder.File("Added.xls");
    EXPECT_NE(out.find("A1 of:=['" + renamed + "'#$Rates.A1]*2"), std::string::npos) << out;
    EXPECT_NE(out.find("C1 of:=['" + renamed + "'#$Costs.B2]+1"), std::string::npos) << out;
    EXPECT_NE(out.find("A2 of:=['" + added + "'#$Data.C3]*4"), std::string::npos) << out;
    EXPECT_NE(out.find("B2 of:=SUM(['" + added + "'#$Data.A1:'" + added + "'#$More.A1])"), std::string::npos) << out;
}

// The cells of the other book LibreOffice cached come through our .xls saves, and from an .xls of
// ours into our .xlsx: LibreOffice recalculates each save from them as it did its own.
TEST_F(XlsFileExternalBooksPeer, TheCachedCellsOfTheOtherBookComeThroughTheSaves) {
    const auto recalculated = [&](const std::string &path) {
        std::string out;
        EXPECT_EQ(
            RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, Folder.File("profile")}, &out), 0)
            << out;
        return out.substr(out.find('\n') + 1, out.find('\n', out.find('\n') + 1) - out.find('\n'));
    };
    // LibreOffice caches the cells of Rates only: its Costs!B2 counts as empty.
    const std::string theirs = recalculated(Folder.File("lo/Main.xls"));
    EXPECT_EQ(theirs, "5,6.5,1,6\n");
    const std::string saved = Folder.File("saved.xls");
    Main.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
    EXPECT_EQ(recalculated(saved), theirs);
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    const std::string package = Folder.File("saved.xlsx");
    again.WriteWorkbookFile(Utf8ToUtf16(package), ffXlsx, nullptr, u'\t');
    EXPECT_EQ(recalculated(package), theirs);
}

// Names of an openpyxl workbook that do not read are kept as #REF!, and the books and sheets
// they named are not left in the reference table for the save to write as links: the .xlsx and the
// .xls link only the book of the name that reads, as openpyxl and LibreOffice read them.
TEST(XlsFileExternalBooks, RefusedNamesLeaveNoBookBehind) {
    TTempFolder folder;
    const std::string script = KV_TEST_DATA "/refused_names_book.py", source = folder.File("names.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", script, "make", source}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    ASSERT_EQ(book.ExternalBookCount(), 1);
    EXPECT_EQ(book.ExternalBookName(1), u"Kept.xlsx");

    const auto links = [&](const std::string &path) { return ScriptOutput(script, "links", path); };
    const std::string xlsx = folder.File("saved.xlsx"), xls = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx, nullptr, u'\t');
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');
    EXPECT_EQ(links(xlsx), "link Kept.xlsx\nname Broken #REF!\nname Kept [1]Sheet1!$B$2\nname Open #REF!\n"
                           "name Twice Data!$A$1*2\n")
        << "openpyxl";
    // LibreOffice names the book from its folder of parts; the refused names it keeps as #REF!
    // from the .xlsx and leaves empty from the .xls.
    EXPECT_EQ(
        links(ConvertWithLibreOffice(folder, xlsx, "xlsx", "from-xlsx")),
        "link ../Kept.xlsx\nname Broken #REF!\nname Kept [1]Sheet1!$B$2\nname Open #REF!\nname Twice Data!$A$1*2\n")
        << "LibreOffice, .xlsx";
    EXPECT_EQ(links(ConvertWithLibreOffice(folder, xls, "xlsx", "from-xls")),
              "link ../Kept.xlsx\nname Broken None\nname Kept [1]Sheet1!$B$2\nname Open None\nname Twice Data!$A$1*2\n")
        << "LibreOffice, .xls";
}

// A package asking for a full calculation on load reads the other book, not at hand, from the cells its
// link caches: the results are those the cache gives, in memory and in both saves (openpyxl and xlrd
// read the saved results), and the book-level name of the link is written to the .xls as well.
TEST(XlsFileExternalBooks, TheLinksCachedCellsAreTheValuesOfAClosedBook) {
    TTempFolder folder;
    const std::string script = KV_TEST_DATA "/external_cache_book.py", source = folder.File("cached.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", script, "make", source}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    EXPECT_EQ(FormulaText(book, 1, 4), u"=[Prices.xlsx]!ExtName");
    EXPECT_EQ(FormulaText(book, 1, 5), u"=[Prices.xlsx]Rates!SheetRate");
    // Still reported: the values are the cache's, not the book's.
    EXPECT_EQ(book.UnsupportedFormulasList()->Count(), 4);
    EXPECT_EQ(FormulaNumber(book, 1, 2), 45);
    EXPECT_EQ(FormulaNumber(book, 1, 3), 42); // A3 is not cached: empty

    const auto values = [&](const std::string &path) { return ScriptOutput(script, "values", path); };
    const std::string xlsx = folder.File("saved.xlsx"), xls = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx, nullptr, u'\t');
    book.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');
    // The names read the cells their formulas in the link name: Rates!A1 and Rates!A2.
    EXPECT_EQ(FormulaNumber(book, 1, 4), 15);
    EXPECT_EQ(FormulaNumber(book, 1, 5), 27);
    EXPECT_EQ(values(xlsx), "3\n45\n42\n15\n27\n") << "openpyxl";
    EXPECT_EQ(ScriptOutput(script, "formulas", xlsx),
              "=[1]Rates!A1*A1\n=SUM([1]Rates!A1:A3)\n=[1]!ExtName\n=[1]Rates!SheetRate\n");
    EXPECT_EQ(values(xls), "3\n45\n42\n15\n27\n") << "xlrd";
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(xls));
    EXPECT_EQ(FormulaText(again, 1, 4), u"=[Prices.xlsx]!ExtName");
    EXPECT_EQ(FormulaText(again, 1, 5), u"=[Prices.xlsx]Rates!SheetRate");
    EXPECT_EQ(FormulaNumber(again, 1, 3), 42);
    // The binary link lists no formula for its names: calculated again, they keep what the file holds.
    again.RecalcAllSheets();
    EXPECT_EQ(FormulaNumber(again, 1, 4), 15);
    EXPECT_EQ(FormulaNumber(again, 1, 5), 27);
    // The package keeps the formulas its link lists.
    TXlsFile package;
    package.ReadWorkbookFile(Utf8ToUtf16(xlsx));
    package.RecalcAllSheets();
    EXPECT_EQ(FormulaNumber(package, 1, 4), 15);
    EXPECT_EQ(FormulaNumber(package, 1, 5), 27);
}


// A name of a book open in the same workspace computes there: the book's own name and one of its
// sheet's, each from the book's cells; a name the book lacks is refused when typed.
TEST(XlsFileExternalBooks, ANameOfAnOpenBookComputesInThatBook) {
    TXlsFile prices, main;
    prices.CreateEmptyWorkbook(1);
    prices.WriteCellNumber(1, 1, -1, 5);
    prices.WriteCellNumber(2, 1, -1, 7);
    prices.AddNamedRange(TXlsNamedRange(u"Rate", 0, 0, u"=Sheet1!$A$1"));
    prices.AddNamedRange(TXlsNamedRange(u"Local", 1, 0, u"=Sheet1!$A$2"));
    main.CreateEmptyWorkbook(1);
    TWorkbookSet workspace;
    workspace.AddWorkbook(u"Main.xlsx", &main);
    workspace.AddWorkbook(u"Prices.xlsx", &prices);
    main.WriteCellValue(1, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=[Prices.xlsx]!Rate*2")));
    main.WriteCellValue(1, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=[Prices.xlsx]Sheet1!Local+1")));
    main.RecalcAllSheets();
    EXPECT_EQ(FormulaText(main, 1, 1), u"=[Prices.xlsx]!Rate*2");
    EXPECT_EQ(FormulaNumber(main, 1, 1), 10);
    EXPECT_EQ(FormulaNumber(main, 1, 2), 8);
    prices.WriteCellNumber(1, 1, -1, 6);
    main.RecalcAllSheets();
    EXPECT_EQ(FormulaNumber(main, 1, 1), 12);
    EXPECT_THROW(main.WriteCellValue(1, 3, -1, TCellValue::FromFormula(TFormula::Create(u"=[Prices.xlsx]!Missing"))),
                 EZoduVerException);
}

} // namespace
} // namespace sheet
