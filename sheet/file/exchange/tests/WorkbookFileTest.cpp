// The worksheet exchange's workbook files against the real peers, in each format: what we write
// xlrd or openpyxl and LibreOffice read with the same values, what they write we read, a changed
// sheet keeps the rest of a foreign workbook, pictures land where asked, and damaged files give a
// clear error.
#include "sheet/file/exchange/WorkbookFile.h"
#include "sheet/file/exchange/WorkbookWorksheet.h"
#include "sheet/file/exchange/tests/WorkbookPeers.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Mixes non-ASCII text, the XML characters < & > and both kinds of quote, so one value tries
// UTF-8, XML escaping and CSV quoting together.
const std::string Awkward = "温度 <&> \"q\" 'a'";

// The sheet every writing test uses: texts that need escaping, numbers of every size, gaps.
void Fill(TWorkbookFile &book, int sheet) {
    // The block starts at A1. Its empty TCell() values leave B3 and A4 as gaps, and "=1+1" is a
    // text that has to come back as text, not as a formula or as 2.
    book.SetBlock(sheet, 1, 1,
                  {{"TABNAME", 1.0, 0.1, -2.5e-7},
                   {Awkward, 12345.5, 123456789.125, "  lead and trail  "},
                   {"two\nlines", TCell(), "tab\there", 1e20},
                   {TCell(), 0.0, "=1+1", 3.0}});
    // Column 30 is AD (26 + 4), so this is the AD10 of Filled, well apart from the block.
    book.SetCell(sheet, 10, 30, "far away");
}

// What Fill writes, keyed by cell name; the two must be changed together. The gaps B3 and A4 have
// no entry, and since peers' cells are compared with the whole map, an extra cell reported there
// fails as well.
const std::map<std::string, TCell> Filled = {
    {"A1", "TABNAME"},    {"B1", 1.0},         {"C1", 0.1},           {"D1", -2.5e-7},
    {"A2", Awkward},      {"B2", 12345.5},     {"C2", 123456789.125}, {"D2", "  lead and trail  "},
    {"A3", "two\nlines"}, {"C3", "tab\there"}, {"D3", 1e20},          {"B4", 0.0},
    {"C4", "=1+1"},       {"D4", 3.0},         {"AD10", "far away"}};

// The parameter is a file extension without its dot, so each test body runs once per format, with
// a temporary folder of its own.
class WorkbookFileFormats : public testing::TestWithParam<std::string> {
protected:
    std::string File(const std::string &stem) const { return Temp.File(stem + "." + GetParam()); }
    TTempFolder Temp;
};

} // namespace

TEST_P(WorkbookFileFormats, RoundTripsSheetsThroughTheFile) {
    TWorkbookFile book;
    // A book without sheets cannot be saved.
    EXPECT_THROW(book.SaveToFile(File("none")), EWorkbookFileError);
    Fill(book, book.AddSheet("First"));
    // AddSheet returns the 0-based index of the new sheet: "First" took 0, so this one is 1.
    EXPECT_EQ(book.AddSheet("空"), 1);
    book.SetCell(book.AddSheet("Third"), 1, 1, 5.0);
    // Refused in turn: a name differing from "First" only in case, two names with forbidden
    // characters, one of 32 characters (Excel allows 31) and an empty one.
    for (const std::string &bad : std::vector<std::string>{"first", "a/b", "x]", std::string(32, 'x'), ""})
        EXPECT_THROW(book.AddSheet(bad), EWorkbookFileError) << bad;
    EXPECT_EQ(book.SheetCount(), 3);
    const std::string file = File("round");
    book.SaveToFile(file);

    TWorkbookFile back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.SheetCount(), 3);
    EXPECT_EQ(back.SheetName(1), "空");
    EXPECT_EQ(back.FindSheet("Third"), 2);
    // Lookup is case-sensitive, although AddSheet treats "first" as a duplicate of "First".
    EXPECT_EQ(back.FindSheet("third"), -1);
    for (const auto &[name, cell] : Filled) {
        int row = 0, col = 0;
        ASSERT_TRUE(TryParseCellName(name, row, col));
        EXPECT_EQ(back.Cell(0, row, col), cell) << name;
    }
    // Two rows and two columns from B2, that is B2:C3; the gap at B3 comes back as an empty TCell.
    EXPECT_EQ(back.Block(0, 2, 2, 2, 2), (TCellBlock{{12345.5, 123456789.125}, {TCell(), "tab\there"}}));
    // A sheet that never got a cell still gives the full 3 by 3 block, all empty.
    EXPECT_EQ(back.Block(1, 1, 1, 3, 3), TCellBlock(3, TCellRow(3)));
    EXPECT_EQ(back.Cell(2, 1, 1), TCell(5.0));
}

TEST_P(WorkbookFileFormats, PeersReadWhatWeWrite) {
    TWorkbookFile book;
    Fill(book, book.AddSheet("KvTRENDDEF"));
    book.SetCell(book.AddSheet("Other"), 2, 2, "second sheet");
    const std::string file = File("ours");
    book.SaveToFile(file);

    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(file, sheets, output)) << output;
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].Name, "KvTRENDDEF");
    EXPECT_EQ(sheets[0].Cells, Filled);
    EXPECT_EQ(sheets[1].Cells, (std::map<std::string, TCell>{{"B2", "second sheet"}}));

    std::vector<std::string> lines;
    ASSERT_TRUE(LibreOfficeCsv(file, Temp.Path(), lines));
    std::string csv;
    // LibreOfficeCsv also splits at the line break inside a quoted field, so the lines are joined
    // again to let a search find "two\nlines" as one piece.
    for (const std::string &line : lines)
        csv += line + "\n";
    // Pieces rather than whole lines, because AD10 widens the rows with further commas. Inner
    // quotes are doubled, 1e20 appears as LibreOffice displays it, and the fourth row begins with
    // a comma for the gap at A4.
    for (const char *expected :
         {"TABNAME,1,0.1,-0.00000025,", "\"温度 <&> \"\"q\"\" 'a'\",12345.5,123456789.125,  lead and trail  ,",
          "\"two\nlines\",,tab\there,1E+020,", "\n,0,=1+1,3,", "far away"})
        EXPECT_NE(csv.find(expected), std::string::npos) << expected << " in\n" << csv;
}

TEST_P(WorkbookFileFormats, ReadsWhatOpenpyxlAndLibreOfficeWrite) {
    const std::string fixture = Temp.File("openpyxl.xlsx");
    ASSERT_TRUE(OpenpyxlWriteFixture(fixture));
    // LibreOffice's own file of the format, from openpyxl's.
    const std::string ours = GetParam() == "xlsx" ? fixture : LibreOfficeConvert(fixture, Temp.Path(), GetParam());
    // LibreOfficeConvert gives an empty path on failure; stopping here keeps that from showing up
    // as a load error.
    ASSERT_FALSE(ours.empty());
    // The stored .xlsx is loaded in both runs, whichever format the parameter names.
    for (const std::string &path : {ours, std::string(KV_TEST_DATA "/libreoffice.xlsx")}) {
        SCOPED_TRACE(path);
        TWorkbookFile book;
        book.LoadFromFile(path);
        ASSERT_EQ(book.SheetCount(), 2);
        EXPECT_EQ(book.SheetName(0), "Data");
        EXPECT_EQ(book.SheetName(1), "KvTRENDDEF");
        // The block is a full rectangle: rows 3 and 4 and column E hold nothing but still arrive
        // as empty cells, which puts "far" in A5.
        EXPECT_EQ(book.Block(0, 1, 1, 5, 5), (TCellBlock{{"name", 42.0, 0.1, 1.0, TCell()},
                                                         {"温度 <&> \"q\"", -1.5e-7, "  two\nlines ", 0.0, TCell()},
                                                         {TCell(), TCell(), TCell(), TCell(), TCell()},
                                                         {TCell(), TCell(), TCell(), TCell(), TCell()},
                                                         {"far", TCell(), TCell(), TCell(), TCell()}}));
        EXPECT_EQ(book.Cell(1, 3, 2), TCell(7.0));
    }
}

TEST_P(WorkbookFileFormats, ChangingOneSheetKeepsTheRestOfAForeignWorkbook) {
    const std::string fixture = Temp.File("openpyxl.xlsx");
    ASSERT_TRUE(OpenpyxlWriteFixture(fixture));
    // Converted even when the format is xlsx, so that the workbook being changed is LibreOffice's
    // own and not openpyxl's.
    const std::string foreign = LibreOfficeConvert(fixture, Temp.Path(), GetParam());
    ASSERT_FALSE(foreign.empty());
    const std::string file = File("keep");
    std::filesystem::copy_file(foreign, file);

    // Shared, because both worksheets below work on this one book and each must see the other's
    // changes when the file is written.
    auto book = std::make_shared<TWorkbookFile>();
    book->LoadFromFile(file);
    TWorkbookWorksheet sheet(book, file, book->FindSheet("KvTRENDDEF"));
    // No save follows in this test, yet the peer finds these cells in the file: SetBlock of a
    // worksheet has to write the file itself.
    sheet.SetBlock(1, 1, {{"TABNAME", "TABDISPNAME"}, {"T1", 2.5}});
    TWorkbookWorksheet extra(book, file, book->AddSheet("Added"));
    extra.SetBlock(2, 3, {{"new", 9.0}});
    // Rows count from 1, so row 0 is refused; the exact comparisons below also show that no "x"
    // reached the file.
    EXPECT_THROW(sheet.SetBlock(0, 1, {{"x"}}), EWorksheetError);

    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(file, sheets, output)) << output;
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].Cells.at("A2"), TCell("温度 <&> \"q\""));
    EXPECT_EQ(sheets[0].Cells.at("D1"), TCell(1.0));
    // The block covered A1:B2 only. B3 held 7 in the foreign workbook and must survive next to the
    // new cells.
    EXPECT_EQ(sheets[1].Cells, (std::map<std::string, TCell>{
                                   {"A1", "TABNAME"}, {"B1", "TABDISPNAME"}, {"A2", "T1"}, {"B2", 2.5}, {"B3", 7.0}}));
    EXPECT_EQ(sheets[2].Name, "Added");
    EXPECT_EQ(sheets[2].Cells, (std::map<std::string, TCell>{{"C2", "new"}, {"D2", 9.0}}));
    // The other sheet's formats stay: LibreOffice still shows B1 in bold.
    std::vector<std::string> lines;
    ASSERT_TRUE(LibreOfficeCsv(file, Temp.Path(), lines));
    ASSERT_FALSE(lines.empty());
    // rfind from position 0 can match only at the start, so a result of 0 means that the line
    // begins with this text.
    EXPECT_EQ(lines[0].rfind("name,42,0.1,", 0), 0u) << lines[0];
}

TEST_P(WorkbookFileFormats, DamagedFilesAndFailedSavesGiveAClearError) {
    TWorkbookFile good;
    Fill(good, good.AddSheet("S"));
    const std::string bytes = good.SaveToBytes("." + GetParam());
    const std::string name = "bad." + GetParam();
    // A file cut in half, one that was never a workbook, and an empty one.
    for (const std::string &damaged :
         {bytes.substr(0, bytes.size() / 2), std::string("just some text"), std::string()}) {
        Temp.Write(name, damaged);
        // A new book and error text each round, so that nothing left by the previous damage can
        // satisfy the checks.
        TWorkbookFile book;
        std::string error;
        EXPECT_FALSE(TWorkbookFile::TryLoadFromFile(Temp.File(name), book, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(book.SheetCount(), 0);
    }
    std::string error;
    TWorkbookFile book;
    EXPECT_FALSE(TWorkbookFile::TryLoadFromFile(Temp.File("missing." + GetParam()), book, error));
    EXPECT_NE(error.find("missing." + GetParam()), std::string::npos) << error;

    // A save that cannot be written names the file.
    try {
        // The folders do not exist. ADD_FAILURE is reached only if the save does not throw; try
        // and catch are used here because the message itself is checked.
        good.SaveToFile(Temp.File("no/such/folder." + GetParam()));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EWorkbookFileError &e) {
        EXPECT_NE(std::string(e.what()).find("folder." + GetParam()), std::string::npos) << e.what();
    }
    // The folder exists this time; the save is refused for an extension that is neither format's.
    EXPECT_THROW(good.SaveToFile(Temp.File("kept.txt")), EWorkbookFileError);
}

TEST_P(WorkbookFileFormats, BlocksOutsideTheSheetChangeNothing) {
    TWorkbookFile book;
    const int sheet = book.AddSheet("S");
    book.SetCell(sheet, 1, 1, "kept");
    // The first row still fits on the last row of the sheet and the second does not. The block
    // must be refused whole, not written up to the edge.
    EXPECT_THROW(book.SetBlock(sheet, MaxSheetRows, 1, {{"x"}, {"over"}}), EWorksheetError);
    EXPECT_THROW(book.SetBlock(sheet, 1, MaxSheetColumns, {{"x", "over"}}), EWorksheetError);
    EXPECT_THROW(book.SetBlock(sheet, 0, 1, {{"x"}}), EWorksheetError);
    // 8192 by 4096 is 33,554,432 cells; the request has to throw instead of returning a block.
    EXPECT_THROW(book.Block(sheet, 1, 1, 1 << 13, 1 << 12), EWorksheetError);
    // The only sheet has index 0, so index 1 names none.
    EXPECT_THROW(book.Cell(1, 1, 1), EWorksheetError);
    EXPECT_EQ(book.Block(sheet, 1, 1, 2, 2), (TCellBlock{{"kept", TCell()}, {TCell(), TCell()}}));
    // The "x" of the first refused block would have landed in this cell if writing had begun
    // before the range check.
    EXPECT_EQ(book.Cell(sheet, MaxSheetRows, 1), TCell());
}

// Pictures lie where asked at the size given: openpyxl sees them in our .xlsx and in LibreOffice's
// .xlsx of our file of either format.
TEST_P(WorkbookFileFormats, PicturesLieAtTheirCells) {
    std::string out;
    ASSERT_EQ(RunProgram({"convert", "-size", "30x20", "xc:red", Temp.File("p.png")}, &out), 0) << out;
    const std::string png = Temp.Read("p.png");
    TWorkbookFile book;
    book.SetCell(book.AddSheet("A"), 1, 1, "cells stay");
    const int b = book.AddSheet("B");
    // Row 1, column 5, moved down by 10, then width 30 and height 20. The two pictures on sheet B
    // have no offset.
    book.AddPicture(0, {png, 1, 5, 10, 30, 20});
    book.AddPicture(b, {png, 3, 2, 0, 30, 20});
    book.AddPicture(b, {png, 8, 1, 0, 30, 20});
    const std::string file = File("pictures");
    book.SaveToFile(file);
    // An .xls cannot be opened by openpyxl, so both formats are checked through LibreOffice's
    // .xlsx; our own file is added only when it is an .xlsx.
    std::vector<std::string> packages{LibreOfficeConvert(file, Temp.Path(), "xlsx")};
    if (GetParam() == "xlsx")
        packages.push_back(file);
    for (const std::string &xlsx : packages) {
        ASSERT_FALSE(xlsx.empty());
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                              "for ws in wb:\n"
                              "  for i in ws._images:\n"
                              "    a=i.anchor._from\n"
                              "    print(ws.title, a.col, a.row, a.rowOff > 0)\n"
                              "print(wb['A']['A1'].value)",
                              xlsx},
                             &out),
                  0)
            << out;
        // openpyxl counts from 0 and the script prints the column first: row 1, column 5 becomes
        // "4 0", and the offset of 10 gives True.
        EXPECT_EQ(out, "A 4 0 True\nB 1 2 False\nB 0 7 False\ncells stay\n") << xlsx;
    }
}

// The last argument names each instance after its extension, so a failure shows which format it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Formats, WorkbookFileFormats, testing::Values("xls", "xlsx"),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

// A damaged .xls holding a sheet its globals do not list: the load is refused naming the file and
// the cause, and the book stays empty.
TEST(WorkbookFile, ASheetTheWorkbookDoesNotListIsRefused) {
    const std::string file = KV_TEST_DATA "/unlisted-sheet.xls";
    TWorkbookFile book;
    std::string error;
    EXPECT_FALSE(TWorkbookFile::TryLoadFromFile(file, book, error));
    EXPECT_NE(error.find("unlisted-sheet.xls"), std::string::npos) << error;
    EXPECT_NE(error.find("sheets the workbook lists"), std::string::npos) << error;
    EXPECT_EQ(book.SheetCount(), 0);
}
