// A sheet LibreOffice writes with every kind of cell down to the format's last row (MULRK and
// MULBLANK runs, shared texts, Booleans, errors, formulas with number, text and Boolean results,
// formatted blanks, dates) is loaded into the cell list and saved: python3-xlrd and LibreOffice read
// the same values from both files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Takes a full-height sheet through a load and a save and compares both ends. Set-up creates
// cells.xls with LibreOffice, loads it into Book and saves that as saved.xls, all before the first
// test. The tests then look at the cells in memory, at the record counts of both files, at what
// two other readers make of them, and at a second load of the saved file. Book is shared, so
// Cells() hands its list out as const. Rows count from 0, which makes this the last of 65536.
constexpr int LastRow = 65535;

class CellListPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cells_book.py", Folder->File("cells.xlsx")}), 0);
        // The private profile inside the temporary folder keeps the conversion apart from a
        // LibreOffice that is already running and from the user's settings.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("cells.xlsx")}),
                  0);
        // The static pointer takes over ownership, and TearDownTestSuite deletes it.
        Book = LoadWorkbookFile(Source()).release();
        // Saving comes before all tests, so the in-memory checks see the book as a save leaves it.
        SaveWorkbookFile(*Book, Source(), Saved());
    }
    static void TearDownTestSuite() {
        delete Book;
        delete Folder;
    }
    // soffice names its output after the input, so cells.xlsx becomes cells.xls in the output
    // folder.
    static std::string Source() { return Folder->File("cells.xls"); }
    static std::string Saved() { return Folder->File("saved.xls"); }
    static const TCellList &Cells() { return Book->Sheets().Item(0).Cells(); }

    static std::string XlrdValues(const std::string &path) {
        std::string out;
        // The ASSERT macros need a function that returns void, so a failure is recorded here and
        // the output is still returned. The callers check that it has content.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_values.py", path}, &out), 0) << out;
        return out;
    }
    static std::string LibreOfficeCsv(const std::string &path, const std::string &name) {
        std::ifstream in(ConvertWithLibreOffice(*Folder, path, "csv", name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts over the whole workbook stream rather than one sheet, so records of every sheet add
    // up.
    static std::size_t CountIds(const std::string &path, int id) {
        const auto records = Records(ReadWorkbook(path));
        return static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(), [id](const TRawRecord &r) { return r.Id == id; }));
    }

    static TTempFolder *Folder;
    static TWorkbook *Book;
};

TTempFolder *CellListPeer::Folder = nullptr;
TWorkbook *CellListPeer::Book = nullptr;

TEST_F(CellListPeer, TheCellsReadBackThroughTheList) {
    struct TCase {
        int Row, Col;
        TCellValue Value;
    } const cases[] = {
        {0, 0, TCellValue::FromNumber(1)},
        {0, 1, TCellValue::FromNumber(0.25)},
        {0, 2, TCellValue::FromNumber(600000001)},
        {0, 3, TCellValue::FromText(u"text 1")},
        {1, 4, TCellValue::FromBoolean(true)},
        {0, 5, TCellValue::FromError(7)},
        {2, 6, TCellValue::FromNumber(6)},
        {2, 7, TCellValue::FromText(u"text 3!")},
        {199, 8, TCellValue::FromBoolean(true)},
        {0, 9, TCellValue()},
        {0, 11, TCellValue::FromNumber(40001)},
        {LastRow, 0, TCellValue::FromNumber(65536)},
        {LastRow, 1, TCellValue::FromNumber(16384)},
    };
    for (const TCase &c : cases) {
        int xf;
        const TCellValue value = Cells().GetCellValue(c.Row, c.Col, -1, xf);
        // A formula shows its last result.
        EXPECT_EQ(value.Kind == cvFormula ? SingleFormulaValueToCellValue(value.FormulaResult) : value, c.Value)
            << c.Row << "," << c.Col;
        // A cell that exists has a format index of 0 or more, and this includes the formatted
        // blank at 0,9, which has no value.
        EXPECT_GE(xf, 0) << c.Row << "," << c.Col;
    }
    EXPECT_TRUE(Cells().GetEntry(0, 0).IsInlineRk());
    // An RK number holds a 30-bit signed integer, at most 536870911, or a double with few
    // significant bits. 600000001 fits neither form and needs a full number.
    EXPECT_FALSE(Cells().GetEntry(0, 2).IsInlineRk());
    EXPECT_TRUE(Cells().GetEntry(0, 9).IsBlank());
    // Equal texts must point to the same string entry, not just to equal ones.
    EXPECT_EQ(Cells().GetEntry(0, 3).EntryRecord(), Cells().GetEntry(7, 3).EntryRecord());
    EXPECT_EQ(Cells().RowCount(), LastRow + 1);
    EXPECT_EQ(Cells().UsedColCount(), 12);
}

TEST_F(CellListPeer, TheSavedFileJoinsRunsAsLibreOfficeDid) {
    for (int id : {static_cast<int>(TCell::MulRkId), TBlankRecord::MulBlankId}) {
        // Without this check a source that has no runs would let the comparison below pass as 0 ==
        // 0.
        EXPECT_GT(CountIds(Source(), id), 0u) << id;
        EXPECT_EQ(CountIds(Saved(), id), CountIds(Source(), id)) << id;
    }
    EXPECT_EQ(CountIds(Saved(), TRowRecord::Id), static_cast<std::size_t>(LastRow + 1));
}

TEST_F(CellListPeer, XlrdReadsTheSameValues) {
    const std::string before = XlrdValues(Source());
    // Makes sure the full sheet was read, since two failed runs with empty output would also
    // compare equal.
    ASSERT_NE(before.find("sheet Cells rows 65536 cols 12"), std::string::npos) << before.substr(0, 200);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge texts on a difference.
    EXPECT_TRUE(XlrdValues(Saved()) == before);
}

TEST_F(CellListPeer, LibreOfficeReadsTheSameValues) {
    const std::string before = LibreOfficeCsv(Source(), "source_csv");
    // Guards the comparison in the same way: a CSV that could not be opened gives an empty text on
    // both sides.
    ASSERT_GT(before.size(), 100000u);
    EXPECT_TRUE(LibreOfficeCsv(Saved(), "saved_csv") == before);
}

TEST_F(CellListPeer, TheSavedFileLoadsAgainWithTheSameCells) {
    auto again = LoadWorkbookFile(Saved());
    const TCellList &cells = again->Sheets().Item(0).Cells();
    ASSERT_EQ(cells.RowCount(), Cells().RowCount());
    // A sample of rows including the first and the last. The readers above already compare the
    // values of the whole sheet.
    for (int row : {0, 1, 150, 299, 300, LastRow})
        for (int col = 0; col < 12; ++col) {
            int xf1, xf2;
            // Formula cells are compared as formula values here, not reduced to their last result.
            EXPECT_EQ(cells.GetCellValue(row, col, -1, xf1), Cells().GetCellValue(row, col, -1, xf2))
                << row << "," << col;
            EXPECT_EQ(xf1, xf2);
        }
}

} // namespace
} // namespace sheet
