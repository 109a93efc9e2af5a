// Excel 5.0/95 workbooks written by gnumeric in code page 1251 (LibreOffice reads but no longer
// writes them) load with the values LibreOffice shows, and saved as BIFF8 python3-xlrd reads the
// same cells, formats, merged areas and names from both files. Texts longer than one record, which
// gnumeric continues in CONTINUE records, are read whole, as gnumeric reads them.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"

namespace sheet {
namespace {

// Compares our loading of real BIFF5 files with the results of other programs. The suite setup
// runs once: a script makes an xlsx, ssconvert turns it into a BIFF5 workbook, and that is loaded
// into Book and saved as BIFF8. The tests of the fixture then share Book and the two files and
// only read them. The last test stands apart from the fixture and makes its own files.
class Biff5Peer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/old_book.py", Folder->File("book.xlsx")}), 0);
        // The language setting makes gnumeric write the texts in code page 1251, which the
        // Cyrillic sheet name and cells depend on.
        ASSERT_EQ(RunProgram({"/usr/bin/env", "WINDOWS_LANGUAGE=ru", "ssconvert",
                              "--export-type=Gnumeric_Excel:excel_biff7", Folder->File("book.xlsx"), Source()}),
                  0);
        Book = new TWorkbook();
        TFileStream input(Source(), false);
        TOle2File file(input);
        // The stream has to be selected first, as both the check and the loader work on the
        // current stream of the compound file.
        file.FindStream(u"Book");
        ASSERT_TRUE(IsBiff5BookStream(file));
        LoadBiff5Workbook(file, *Book);
        SaveAsBiff8(*Book, Saved());
    }
    static void TearDownTestSuite() {
        // Both pointers start as null, so this is harmless when the setup stopped before the
        // workbook was created.
        delete Book;
        delete Folder;
    }
    static std::string Source() { return Folder->File("book5.xls"); }
    static std::string Saved() { return Folder->File("saved.xls"); }
    static TTempFolder *Folder;
    static TWorkbook *Book;
};

TTempFolder *Biff5Peer::Folder = nullptr;
TWorkbook *Biff5Peer::Book = nullptr;

TEST_F(Biff5Peer, SheetsAreNamedInTheFileCodePage) {
    ASSERT_EQ(Book->Sheets().Count(), 3);
    EXPECT_EQ(Book->Globals().SheetName(0), u"Numbers");
    EXPECT_EQ(Book->Globals().SheetName(1), u"Лист2");
    EXPECT_EQ(Book->Globals().SheetName(2), u"Formats");
}

TEST_F(Biff5Peer, CellsMatchLibreOfficesCsvOfTheSameFile) {
    // The sheet Formats is not compared through CSV.
    const struct {
        int Sheet;
        const char *Name;
    } sheets[] = {{0, "Numbers"}, {1, "Лист2"}};
    for (const auto &s : sheets) {
        const auto csv = LibreOfficeCsv(*Folder, Source(), "csv", s.Name);
        ASSERT_FALSE(csv.empty()) << s.Name;
        ExpectCellsMatchCsv(*Book, s.Sheet, csv);
    }
    EXPECT_EQ(CellText(*Book, 0, 2, 1), "Привет мир");
    EXPECT_EQ(CellText(*Book, 0, 2, 2), "yes");
}

TEST_F(Biff5Peer, XlrdReadsTheSavedBiff8AsTheBiff5File) {
    // Equal views prove little if something is absent from both, so the name, the merged area and
    // the percent format are first looked for in the view of the source file.
    const std::string before = XlrdView(Source());
    ASSERT_NE(before.find("name Total scope -1 Numbers!$D$1"), std::string::npos) << before;
    // xlrd gives the row and column ends as one past the last: rows 6 to 7 and columns 0 to 3 mean
    // A7:C7.
    ASSERT_NE(before.find("merged [(6, 7, 0, 3)]"), std::string::npos) << before;
    ASSERT_NE(before.find("0.00%"), std::string::npos) << before;
    EXPECT_EQ(XlrdView(Saved()), before);
}

TEST(Biff5LongTexts, TextsContinuedInFurtherRecordsAreReadWhole) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/long_texts.py", folder.File("long.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"ssconvert", "--export-type=Gnumeric_Excel:excel_biff7", folder.File("long.xlsx"),
                          folder.File("long5.xls")}),
              0);
    // The CSV is made from the BIFF5 file and not from the xlsx, so it shows how gnumeric itself
    // joins the continued texts.
    ASSERT_EQ(RunProgram({"ssconvert", folder.File("long5.xls"), folder.File("gnumeric.csv")}), 0);
    const auto csv = ReadCsv(folder.File("gnumeric.csv"));
    ASSERT_EQ(csv.size(), 2u);
    ASSERT_EQ(csv[0].size(), 2u);
    // A BIFF5 record holds at most 2080 bytes of data, so a text of 3000 cannot fit in one. The
    // check also shows that the reference was not cut short itself.
    ASSERT_EQ(csv[0][0].size(), 3000u);

    TWorkbook book;
    TFileStream input(folder.File("long5.xls"), false);
    TOle2File file(input);
    file.FindStream(u"Book");
    LoadBiff5Workbook(file, book);
    ExpectCellsMatchCsv(book, 0, csv);
}

} // namespace
} // namespace sheet
