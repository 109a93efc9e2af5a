// XLSX workbooks against the real peers: what we write openpyxl and LibreOffice read with the
// same values, what they write we read, a changed workbook keeps its other parts, and damaged
// files give a clear error.
#include "platform/office/XlsxWorkbook.h"
#include "shared/services/xml/Encoding.h"
#include "sheet/xls/file/exchange/tests/WorkbookPeers.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Holds multi-byte characters and the characters that XML escapes (<, &, > and both quotes). The
// double quotes also have to be doubled in CSV, which the LibreOffice check relies on.
const std::string Awkward = "温度 <&> \"q\" 'a'";

// The sheet every writing test uses: texts that need escaping, numbers of every size, gaps.
void Fill(TSheetCells &cells) {
    // The outer list is rows and the inner one columns, both counted from 1, so this block covers
    // A1:D4. TCell() marks a gap: B3 and A4 hold nothing, and B3 must read back as an empty cell.
    cells.SetBlock(1, 1,
                   {{"TABNAME", 1.0, 0.1, -2.5e-7},
                    {Awkward, 12345.5, 123456789.125, "  lead and trail  "},
                    {"two\nlines", TCell(), "tab\there", 1e20},
                    {TCell(), 0.0, -0.0, 3.0}});
    // Row 10, column 30 is AD10. It needs a two-letter column name and leaves rows 5 to 9 empty.
    // It also widens the used area, which is why the CSV rows expected below end in further
    // commas.
    cells.Set(10, 30, "far away");
}

// What only the spreadsheet program's own escapes can carry (openpyxl refuses the first).
void FillEscapes(TSheetCells &cells) {
    // Run after Fill: it puts a text into A4, which Fill leaves empty, and one into A5. The first
    // literal is split because \x01 followed directly by "c" would be read as the single character
    // 0x1C. The second text looks like the format's own escape for "A", so unless the writer
    // escapes it again it would come back as "A literal".
    cells.SetBlock(4, 1,
                   {{"ctrl\x01"
                     "char"},
                    {"_x0041_ literal"}});
}

// Equal sizes plus a match for each of our cells means that the peer has no extra cells either. An
// ASSERT here leaves only this helper, so the calling test goes on after a failure.
void ExpectSame(const TSheetCells &cells, const std::map<std::string, TCell> &peer) {
    EXPECT_EQ(cells.All().size(), peer.size());
    for (const auto &[key, cell] : cells.All()) {
        auto found = peer.find(CellName(key.first, key.second));
        ASSERT_NE(found, peer.end()) << CellName(key.first, key.second);
        EXPECT_EQ(found->second, cell) << CellName(key.first, key.second) << " " << cell.AsText();
    }
}

} // namespace

// Covers what the peers cannot check: the control character and the literal that looks like an
// escape. The loaded copy is compared with the book it was saved from, cell map against cell map.
TEST(XlsxWorkbook, RoundTripsSheetsInMemory) {
    TXlsxWorkbook book;
    // AddSheet returns the zero-based index of the new sheet, so EditCells(0) on the next line
    // adds to the same sheet.
    Fill(book.EditCells(book.AddSheet("First")));
    FillEscapes(book.EditCells(0));
    book.AddSheet("空");
    book.EditCells(book.AddSheet("Third")).Set(1, 1, 5.0);
    // A name is refused when it differs from an existing one only in case, holds a slash or has 32
    // characters. A refused name must leave no sheet behind: the count of 3 after loading shows
    // that.
    EXPECT_THROW(book.AddSheet("first"), EXlsxError);
    EXPECT_THROW(book.AddSheet("a/b"), EXlsxError);
    EXPECT_THROW(book.AddSheet(std::string(32, 'x')), EXlsxError);

    TXlsxWorkbook back;
    back.LoadFromBytes(book.SaveToBytes());
    ASSERT_EQ(back.SheetCount(), 3);
    EXPECT_EQ(back.SheetName(1), "空");
    EXPECT_EQ(back.Cells(0).All(), book.Cells(0).All());
    // A sheet without cells must survive saving and keep its place, or the index of "Third" would
    // shift.
    EXPECT_TRUE(back.Cells(1).Empty());
    EXPECT_EQ(back.Cells(2).Get(1, 1), TCell(5.0));
    EXPECT_EQ(back.FindSheet("Third"), 2);
    // Lookup is case-sensitive, although AddSheet treats "first" as a duplicate of "First".
    EXPECT_EQ(back.FindSheet("third"), -1);
    // The arguments are first row, first column, number of rows and number of columns, so this
    // reads B2:C3. The gap at B3 comes back as TCell() and keeps the block rectangular.
    TCellBlock block = back.Cells(0).Block(2, 2, 2, 2);
    EXPECT_EQ(block, (TCellBlock{{12345.5, 123456789.125}, {TCell(), "tab\there"}}));
    EXPECT_EQ(back.Cells(0).Get(4, 1), TCell("ctrl\x01"
                                             "char"));
    EXPECT_EQ(back.Cells(0).Get(5, 1), TCell("_x0041_ literal"));
}

// The same file goes to both peers. PeerRead gives typed values that can be compared exactly,
// while the CSV shows what LibreOffice displays.
TEST(XlsxWorkbook, OpenpyxlAndLibreOfficeReadWhatWeWrite) {
    TTempFolder temp;
    TXlsxWorkbook book;
    Fill(book.EditCells(book.AddSheet("KvTRENDDEF")));
    book.EditCells(book.AddSheet("Other")).Set(2, 2, "second sheet");
    std::string file = temp.File("ours.xlsx");
    book.SaveToFile(file);

    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(file, sheets, output)) << output;
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].Name, "KvTRENDDEF");
    ExpectSame(book.Cells(0), sheets[0].Cells);
    // A missing key makes at() throw, which the test framework reports as a failure of this test.
    EXPECT_EQ(sheets[1].Cells.at("B2"), TCell("second sheet"));

    std::vector<std::string> lines;
    ASSERT_TRUE(LibreOfficeCsv(file, temp.Path(), lines));
    // The text with a line break in A3 spans two lines of the output, so the lines are joined
    // again before searching.
    std::string csv;
    for (const std::string &line : lines)
        csv += line + "\n";
    // Pieces of rows rather than whole lines, since each row is padded with commas up to column
    // AD. Numbers appear as displayed: -2.5e-7 as -0.00000025, 1e20 as 1E+020 and -0.0 as 0.
    // Quotes inside a quoted field are doubled.
    for (const char *expected :
         {"TABNAME,1,0.1,-0.00000025,", "\"温度 <&> \"\"q\"\" 'a'\",12345.5,123456789.125,  lead and trail  ,",
          "\"two\nlines\",,tab\there,1E+020,", "\n,0,0,3,", "far away"})
        EXPECT_NE(csv.find(expected), std::string::npos) << expected << " in\n" << csv;
}

// One list of expectations serves two producers, so the file that OpenpyxlWriteFixture writes and
// the stored LibreOffice file must hold the same cells. Change one and the other has to follow.
TEST(XlsxWorkbook, ReadsWhatOpenpyxlAndLibreOfficeWrite) {
    TTempFolder temp;
    std::string file = temp.File("openpyxl.xlsx");
    ASSERT_TRUE(OpenpyxlWriteFixture(file));
    for (const std::string &path : {file, std::string(KV_EXCHANGE_TEST_DATA "/libreoffice.xlsx")}) {
        // Adds the path to each failure message, as the checks below are the same for both files.
        SCOPED_TRACE(path);
        TXlsxWorkbook book;
        book.LoadFromFile(path);
        ASSERT_EQ(book.SheetCount(), 2);
        EXPECT_EQ(book.SheetName(0), "Data");
        EXPECT_EQ(book.SheetName(1), "KvTRENDDEF");
        const TSheetCells &c = book.Cells(0);
        EXPECT_EQ(c.Get(1, 1), TCell("name"));
        EXPECT_EQ(c.Get(1, 2), TCell(42.0));
        EXPECT_EQ(c.Get(1, 3), TCell(0.1));
        EXPECT_EQ(c.Get(1, 4), TCell(1.0)); // booleans as 1 and 0
        EXPECT_EQ(c.Get(2, 1), TCell("温度 <&> \"q\""));
        EXPECT_EQ(c.Get(2, 2), TCell(-1.5e-7));
        EXPECT_EQ(c.Get(2, 3), TCell("  two\nlines "));
        EXPECT_EQ(c.Get(2, 4), TCell(0.0));
        EXPECT_EQ(c.Get(5, 1), TCell("far"));
        // Four cells in row 1, four in row 2 and A5 make nine: cells that are empty must not be
        // counted.
        EXPECT_EQ(c.All().size(), 9u);
        EXPECT_EQ(book.Cells(1).Get(3, 2), TCell(7.0));
    }
}

TEST(XlsxWorkbook, ChangingOneSheetKeepsTheRestOfAForeignWorkbook) {
    TTempFolder temp;
    std::string file = temp.File("keep.xlsx");
    // Works on a copy, because the test saves over the file it loaded.
    std::filesystem::copy_file(KV_EXCHANGE_TEST_DATA "/libreoffice.xlsx", file);
    auto book = std::make_shared<TXlsxWorkbook>();
    book->LoadFromFile(file);
    // Takes the original parts before the first save overwrites the file, for comparing later.
    TZipReader before;
    before.Open(temp.Read("keep.xlsx"));

    // Replaces A1:B2 only. The fixture has 7.0 in B3, just below the block, and that cell has to
    // stay.
    book->EditCells(book->FindSheet("KvTRENDDEF")).SetBlock(1, 1, {{"TABNAME", "TABDISPNAME"}, {"T1", 2.5}});
    book->SaveToFile(file);
    // Adds a sheet to a book that has already been saved once, so the second save has to build on
    // the state the first one left. The block starts at row 2, column 3 and fills C2 and D2.
    book->EditCells(book->AddSheet("Added")).SetBlock(2, 3, {{"new", 9.0}});
    book->SaveToFile(file);

    TZipReader after;
    after.Open(temp.Read("keep.xlsx"));
    // These parts must come out byte for byte. With xl/sharedStrings.xml in the list, new texts
    // may not be appended to the shared table, as that would change the part.
    for (const char *kept : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml", "docProps/app.xml"})
        EXPECT_EQ(after.Read(kept), before.Read(kept)) << kept;
    // The changed part keeps what surrounds its cells.
    std::string changed = after.Read("xl/worksheets/sheet2.xml");
    EXPECT_NE(changed.find("<sheetViews>"), std::string::npos);
    // The range covers the union of the new block A1:B2 and the kept cell B3.
    EXPECT_NE(changed.find("<dimension ref=\"A1:B3\"/>"), std::string::npos);

    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(file, sheets, output)) << output;
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].Cells.at("A2").Text(), "温度 <&> \"q\"");
    EXPECT_EQ(sheets[1].Cells.at("A1"), TCell("TABNAME"));
    EXPECT_EQ(sheets[1].Cells.at("B2"), TCell(2.5));
    EXPECT_EQ(sheets[1].Cells.at("B3"), TCell(7.0)); // outside the block: kept
    EXPECT_EQ(sheets[2].Name, "Added");
    EXPECT_EQ(sheets[2].Cells.at("D2"), TCell(9.0));
    TXlsxWorkbook again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.SheetCount(), 3);
    EXPECT_EQ(again.Cells(2).Get(2, 3), TCell("new"));
}

// Each case starts from one good workbook and breaks a single thing, so the message can be tied to
// that damage.
TEST(XlsxWorkbook, DamagedFilesGiveAClearErrorAndAreNotWritten) {
    TTempFolder temp;
    TXlsxWorkbook good;
    Fill(good.EditCells(good.AddSheet("S")));
    const std::string bytes = good.SaveToBytes();
    // Rebuilds the good archive without the named part and appends the replacement at the end. An
    // empty replacement removes the part. TZipWriter writes the new archive, so the container
    // itself is intact and the error has to come from the workbook layer.
    auto withPart = [&](const std::string &part, const std::string &xml) {
        TZipReader zip;
        zip.Open(bytes);
        TZipWriter out;
        for (const TZipEntry &e : zip.Entries())
            if (e.Name != part)
                out.Add(e.Name, zip.Read(e));
        if (!xml.empty())
            out.Add(part, xml);
        return out.Finish();
    };
    const std::string sheet = "xl/worksheets/sheet1.xml";
    // Message is a fragment that must occur somewhere in the error text, not the whole text.
    struct TCase {
        const char *What;
        std::string Bytes;
        const char *Message;
    };
    // The first two cases fail as zip archives, the others inside the workbook. "1x" must be
    // refused rather than read as 1, and "A0" is no cell name since rows start at 1.
    const TCase cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2), "damaged zip"},
        {"not a zip", "just some text that is long enough to look at", "damaged zip"},
        {"no workbook", withPart("xl/workbook.xml", ""), "no workbook part"},
        {"missing sheet part", withPart(sheet, ""), "has no part"},
        {"bad XML", withPart(sheet, "<worksheet><sheetData><row></sheetData></worksheet>"), "bad XML"},
        {"bad number",
         withPart(sheet, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1x</v></c></row>"
                         "</sheetData></worksheet>"),
         "A1 holds \"1x\""},
        {"shared string missing",
         withPart(sheet, "<worksheet><sheetData><row r=\"1\"><c r=\"B1\" t=\"s\"><v>4</v>"
                         "</c></row></sheetData></worksheet>"),
         "shared string \"4\""},
        {"bad cell name",
         withPart(sheet, "<worksheet><sheetData><row r=\"1\"><c r=\"A0\"><v>1</v></c></row>"
                         "</sheetData></worksheet>"),
         "bad cell name"},
    };
    // The same file name is written anew in each round. The error must hold both the cause and the
    // file name, so that a user can tell which file is meant.
    for (const TCase &c : cases) {
        temp.Write("bad.xlsx", c.Bytes);
        TXlsxWorkbook book;
        std::string error;
        EXPECT_FALSE(TXlsxWorkbook::TryLoadFromFile(temp.File("bad.xlsx"), book, error)) << c.What;
        EXPECT_NE(error.find(c.Message), std::string::npos) << c.What << ": " << error;
        EXPECT_NE(error.find("bad.xlsx"), std::string::npos) << c.What << ": " << error;
    }
    // Bad XML in any part, the package relationships included, is the workbook's own error.
    for (const char *part : {"_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", sheet.c_str()}) {
        // A lone "<" is an unfinished tag. Called without a file, the loader must still throw
        // EXlsxError and not let an error of the XML layer through.
        TXlsxWorkbook damaged;
        EXPECT_THROW(damaged.LoadFromBytes(withPart(part, "<")), EXlsxError) << part;
    }
    std::string error;
    TXlsxWorkbook book;
    // This file was never created, so the error concerns opening it and not its content.
    EXPECT_FALSE(TXlsxWorkbook::TryLoadFromFile(temp.File("missing.xlsx"), book, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A calculation chain lists the formula cells of a workbook. Once a sheet is rewritten, the list
// may name cells that no longer hold formulas, so the part has to go together with the references
// to it.
TEST(XlsxWorkbook, ARewrittenSheetDropsTheCalculationChain) {
    TXlsxWorkbook made;
    made.EditCells(made.AddSheet("S")).Set(1, 1, 2.0);
    TZipReader zip;
    zip.Open(made.SaveToBytes());
    TZipWriter withChain;
    // Copies each part and patches two on the way, building a workbook with a chain out of one
    // that our writer made.
    for (const TZipEntry &e : zip.Entries()) {
        std::string part = zip.Read(e);
        // Inserting before the last closing tag keeps the part well-formed, whatever entries it
        // already has.
        if (e.Name == "[Content_Types].xml")
            part.insert(part.rfind("</Types>"), "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                                                "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
        if (e.Name == "xl/_rels/workbook.xml.rels")
            part.insert(part.rfind("</Relationships>"),
                        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/calcChain\" Target=\"calcChain.xml\"/>");
        withChain.Add(e.Name, part);
    }
    withChain.Add("xl/calcChain.xml", "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                      "<c r=\"A1\" i=\"1\"/></calcChain>");
    TXlsxWorkbook book;
    book.LoadFromBytes(withChain.Finish());
    // The edit is what makes the sheet count as changed. A1, the cell the chain names, now holds a
    // plain number.
    book.EditCells(0).Set(1, 1, 3.0);
    TZipReader saved;
    saved.Open(book.SaveToBytes());
    // The part, its content type and its relationship must all be gone: a leftover entry would
    // point to a part that does not exist.
    EXPECT_FALSE(saved.Find("xl/calcChain.xml"));
    EXPECT_EQ(saved.Read("[Content_Types].xml").find("calcChain"), std::string::npos);
    EXPECT_EQ(saved.Read("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    TTempFolder temp;
    std::string file = temp.File("chain.xlsx");
    book.SaveToFile(file);
    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(file, sheets, output)) << output;
    EXPECT_EQ(sheets.at(0).Cells.at("A1"), TCell(3.0));
}

namespace {

// A picture over a new workbook's sheets lands where asked, at its own size; a loaded workbook
// refuses pictures instead of dropping them on saving.
TEST(XlsxWorkbook, PicturesOfANewWorkbook) {
    TTempFolder temp;
    std::string png;
    {
        std::string out;
        // Needs ImageMagick's convert on the machine; without it the test stops here with the
        // program's output.
        ASSERT_EQ(RunProgram({"convert", "-size", "30x20", "xc:red", temp.File("p.png")}, &out), 0) << out;
        png = ReadFileBytes(temp.File("p.png"));
    }
    TXlsxWorkbook book;
    book.EditCells(book.AddSheet("A")).Set(1, 1, "cells stay");
    const int b = book.AddSheet("B");
    // After the image bytes come row, column, offset down from the row's top, width and height.
    // Row and column count from 1, so 1, 5 means cell E1.
    book.AddPicture(0, {png, 1, 5, 10, 30, 20});
    book.AddPicture(b, {png, 3, 2, 0, 30, 20});
    book.AddPicture(b, {png, 8, 1, 0, 30, 20});
    const std::string file = temp.File("pictures.xlsx");
    book.SaveToFile(file);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                          "for ws in wb:\n"
                          "  for i in ws._images:\n"
                          "    a=i.anchor._from\n"
                          "    print(ws.title, a.col, a.row, a.rowOff, i.width, i.height)\n"
                          "print(wb['A']['A1'].value)",
                          file},
                         &out),
              0)
        << out;
    // openpyxl counts from 0, so row 1, column 5 is printed as column 4, row 0. The offset of 10
    // points becomes 127000, at 12700 units to the point.
    EXPECT_EQ(out, "A 4 0 127000 30 20\nB 1 2 0 30 20\nB 0 7 0 30 20\ncells stay\n");

    TXlsxWorkbook loaded;
    loaded.LoadFromFile(file);
    EXPECT_THROW(loaded.AddPicture(0, {png, 1, 1, 0, 30, 20}), EXlsxError);
}

} // namespace
