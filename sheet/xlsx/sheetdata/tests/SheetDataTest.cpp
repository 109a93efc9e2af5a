// The row and cell reader on sheetData fragments: each value type becomes the record it should,
// rows and cells without references follow the one before, row attributes reach the ROW record,
// shared, array and data-table formulas fill their cells, virtual reading stops when asked, and a
// damaged fragment is refused naming its cause and cell.
#include <gtest/gtest.h>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/xlsx/sheetdata/tests/SheetDataSupport.h"

namespace sheet {
namespace {

// Drives the reader with small XML fragments, each loaded into a new TSheetDataBook, and compares
// the outcome with Describe lines, with fields of the stored records or with the exception raised.
// Most tests walk a table of cases whose name goes into the failure message, and a new workbook
// per case keeps one from affecting the next. Row wraps cells in a single row, while tests that
// need several rows write the whole element. The virtual test collects cells through
// TStoppingEvents instead, since nothing is to be stored there.
std::string Row(const std::string &cells, const std::string &attributes = "r=\"1\"") {
    return "<sheetData><row " + attributes + ">" + cells + "</row></sheetData>";
}

TEST(SheetDataCells, EachValueTypeBecomesItsRecord) {
    struct TCase {
        const char *Name;
        const char *Cell;
        // The exact line Describe must return for A1, so a case fixes the kind of record as well
        // as the value.
        const char *Stored;
    };
    // A number is "rk" when it fits the compact form, which can also hold a value divided by 100:
    // 0.1 is 10/100, but 1.0000001 has no such form and needs a full number. Dates become day
    // serials with the time as a fraction: noon on 2024-03-01 is 45352.5, and 18:00 alone is 18/24
    // = 0.75. For formulas, the part after the arrow is the cached result, empty when the cell has
    // no value.
    const TCase cases[] = {
        {"number without type", "<c r=\"A1\"><v>1</v></c>", "rk 1"},
        {"number of type n", "<c r=\"A1\" t=\"n\"><v>0.1</v></c>", "rk 0.1"},
        {"number without RK form", "<c r=\"A1\"><v>1.0000001</v></c>", "number 1.0000001"},
        {"exponent", "<c r=\"A1\"><v>1.5E+300</v></c>", "number 1.5E+300"},
        {"unknown letter is a number", "<c r=\"A1\" t=\"x\"><v>7</v></c>", "rk 7"},
        {"unknown type is a number", "<c r=\"A1\" t=\"number\"><v>8</v></c>", "rk 8"},
        {"true", "<c r=\"A1\" t=\"b\"><v>1</v></c>", "bool TRUE"},
        {"false as word", "<c r=\"A1\" t=\"b\"><v>false</v></c>", "bool FALSE"},
        {"on", "<c r=\"A1\" t=\"b\"><v>on</v></c>", "bool TRUE"},
        {"error", "<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", "error #DIV/0!"},
        {"unknown error text", "<c r=\"A1\" t=\"e\"><v>#WHAT?</v></c>", "error #N/A"},
        {"date", "<c r=\"A1\" t=\"d\"><v>2024-03-01T12:00:00</v></c>", "rk 45352.5"},
        {"date only", "<c r=\"A1\" t=\"d\"><v>2024-03-01</v></c>", "rk 45352"},
        {"time of day", "<c r=\"A1\" t=\"d\"><v>18:00:00</v></c>", "rk 0.75"},
        {"shared string 3", "<c r=\"A1\" t=\"s\"><v>3</v></c>", "text three"},
        {"plain text", "<c r=\"A1\" t=\"str\"><v>plain</v></c>", "text plain"},
        {"inline string", "<c r=\"A1\" t=\"inlineStr\"><is><t>inline</t></is></c>", "text inline"},
        {"inline rich string",
         "<c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>bold</t></r><r><t> plain</t></r></is></c>",
         "text bold plain runs=1"},
        {"inline string without is", "<c r=\"A1\" t=\"inlineStr\"/>", "blank"},
        // openpyxl's empty text: no value, as openpyxl and LibreOffice read it.
        {"inline string empty element", "<c r=\"A1\" t=\"inlineStr\"></c>", "blank"},
        {"format without value", "<c r=\"A1\" s=\"3\"/>", "blank s=3"},
        {"empty value", "<c r=\"A1\" s=\"2\"><v></v></c>", "blank s=2"},
        {"number with format", "<c r=\"A1\" s=\"1\"><v>2.5</v></c>", "rk 2.5 s=1"},
        {"unknown child dropped", "<c r=\"A1\"><extLst><ext/></extLst><v>4</v></c>", "rk 4"},
        {"formula", "<c r=\"A1\"><f>1+2</f><v>3</v></c>", "formula =1+2 -> 3"},
        {"formula with =", "<c r=\"A1\"><f>=2*3</f><v>6</v></c>", "formula =2*3 -> 6"},
        {"formula without value", "<c r=\"A1\"><f>1+2</f></c>", "formula =1+2 -> "},
        {"formula with empty value", "<c r=\"A1\"><f>1+2</f><v></v></c>", "formula =1+2 -> "},
        {"formula of inline type without value", "<c r=\"A1\" t=\"inlineStr\"><f>1+2</f></c>", "formula =1+2 -> "},
        {"formula string result", "<c r=\"A1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>",
         "formula =\"a\"&\"b\" -> ab"},
        {"formula Boolean result", "<c r=\"A1\" t=\"b\"><f>1=1</f><v>1</v></c>", "formula =1=1 -> TRUE"},
        {"formula error result", "<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "formula =1/0 -> #DIV/0!"},
        {"formula reference", "<c r=\"A1\"><f>SUM(B1:C2)+$D$4</f><v>0</v></c>", "formula =SUM(B1:C2)+$D$4 -> 0"},
        {"formula without text is a value", "<c r=\"A1\"><f></f><v>5</v></c>", "rk 5"},
    };
    for (const TCase &c : cases) {
        // Four strings are loaded so that index 3 is the last one; counting from 1 would give
        // "two" instead of "three".
        TSheetDataBook book({u"zero", u"one", u"two", u"three"});
        book.Read(Row(c.Cell));
        EXPECT_EQ(book.Describe(0, 0), c.Stored) << c.Name;
    }
}

TEST(SheetDataCells, DatesFollowTheWorkbookDateSystem) {
    TSheetDataBook book;
    // The date system has to be set before Read, because the dates are turned into numbers while
    // the cells are read. Day 0 is then 1904-01-01, so 1904-01-02 is stored as 1; in the 1900
    // system it would be 1463. The cached result of a formula is converted in the same way, giving
    // 2 for 1904-01-03.
    book.Globals().Date1904 = true;
    book.Read(Row("<c r=\"A1\" t=\"d\"><v>1904-01-02</v></c><c r=\"B1\" t=\"d\"><f>B2</f><v>1904-01-03</v></c>"));
    EXPECT_EQ(book.Describe(0, 0), "rk 1");
    EXPECT_EQ(book.Describe(0, 1), "formula =B2 -> 2");
}

TEST(SheetDataRows, RowsAndCellsWithoutReferencesFollowThePreviousOnes) {
    TSheetDataBook book;
    // The first row has no number and becomes row 1. Its cells go to A1 and B1, jump to E1 by
    // reference and go on at F1. Row 4 is given, so the next row without a number is row 5.
    // References that cannot be read, "not a reference" and a single space, count as missing, so
    // those cells land in A5 and B5.
    book.Read("<sheetData><row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
              "<row r=\"4\"><c><v>7</v></c></row><row><c r=\"not a reference\"><v>8</v></c><c r=\" \"><v>9</v></c>"
              "</row></sheetData>");
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {0, 4}, {0, 5}, {3, 0}, {4, 0}, {4, 1}};
    const char *expected[] = {"rk 1", "rk 2", "rk 5", "rk 6", "rk 7", "rk 8", "rk 9"};
    for (std::size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(book.Describe(cells[i].first, cells[i].second), expected[i]) << i;
    // C1 was passed over by the jump from B1 to E1, and no entry is made for such a gap.
    EXPECT_EQ(book.Describe(0, 2), "none");
}

// Each case reads one row holding a single cell and compares four values of its record, so an
// attribute that ends up in the wrong field shows as a mismatch in another column of the table.
TEST(SheetDataRows, RowAttributesReachTheRowRecord) {
    struct TCase {
        const char *Name;
        const char *Attributes;
        // In twips, twenty to a point. 15.01 points are 300.2 and round to 300; 0.025 points are
        // exactly 0.5 and round to the even 0; 500 points would be 10000 and are cut to 8190.
        int Height;
        // The outline level sits in the low bits next to the flags, so level 3 on a collapsed row
        // is 3 | Collapsed.
        int Options; // options byte
        // The row's s attribute counts only together with customFormat: s="5" alone leaves 0 here.
        int XF;
        // Thick borders and the phonetic mark are kept apart from the options byte, which stays 0
        // for them.
        std::uint32_t Flags;
    };
    // The new workbook's rows are 285 twips (14.25 points) high by default.
    const TCase cases[] = {
        {"plain", "r=\"1\"", 285, 0, 0, 0},
        {"height rounds", "r=\"1\" ht=\"15.01\" customHeight=\"1\"", 300, TRowRecord::CustomHeight, 0, 0},
        {"height tie to even", "r=\"1\" ht=\"0.025\"", 0, 0, 0, 0},
        {"height capped", "r=\"1\" ht=\"500\" customHeight=\"true\"", 8190, TRowRecord::CustomHeight, 0, 0},
        {"hidden", "r=\"1\" hidden=\"1\"", 285, TRowRecord::Hidden, 0, 0},
        {"outline and collapsed", "r=\"1\" outlineLevel=\"3\" collapsed=\"1\"", 285, 3 | TRowRecord::Collapsed, 0, 0},
        {"row format", "r=\"1\" s=\"5\" customFormat=\"1\"", 285, TRowRecord::CustomFormat, 5, 0},
        {"format without customFormat", "r=\"1\" s=\"5\"", 285, 0, 0, 0},
        {"thick borders and phonetic", "r=\"1\" thickTop=\"1\" thickBot=\"1\" ph=\"1\"", 285, 0, 0,
         TRowRecord::ThickTop | TRowRecord::ThickBottom | TRowRecord::Phonetic},
        {"spans and descent are not kept",
         "r=\"1\" spans=\"1:3\" xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
         "x14ac:dyDescent=\"0.25\"",
         285, 0, 0, 0},
    };
    for (const TCase &c : cases) {
        TSheetDataBook book;
        book.Read(Row("<c r=\"A1\"><v>1</v></c>", c.Attributes));
        const TRowRecord *row = book.Sheet().Cells().RowRecordOf(0);
        // A missing record ends the test here, before the pointer is used below.
        ASSERT_NE(row, nullptr) << c.Name;
        EXPECT_EQ(row->Height(), c.Height) << c.Name;
        EXPECT_EQ(row->Options(), c.Options) << c.Name;
        EXPECT_EQ(row->XF(), c.XF) << c.Name;
        EXPECT_EQ(row->Flags(), c.Flags) << c.Name;
    }
}

TEST(SheetDataRows, EmptyRowsKeepTheirRecordAndUnknownChildrenAreKept) {
    TSheetDataBook book;
    // Row 2 comes twice, the second time after row 3. The later element is accepted, but its 40
    // points (800 twips) do not replace the 30 points (600 twips) stored first. The foreign
    // element inside row 3 is kept on the row's record and does not disturb the cell before it,
    // unlike an unknown child of a cell, which is dropped.
    book.Read("<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"/><row r=\"3\"><c r=\"A3\"><v>1</v></c>"
              "<x:extra xmlns:x=\"urn:other\" a=\"1\"/></row><row r=\"2\" ht=\"40\"/></sheetData>");
    const TCellList &cells = book.Sheet().Cells();
    ASSERT_NE(cells.RowRecordOf(1), nullptr);
    EXPECT_EQ(cells.RowRecordOf(1)->Height(), 600) << "the first record of a row wins";
    ASSERT_NE(cells.RowRecordOf(2), nullptr);
    ASSERT_NE(cells.RowRecordOf(2)->UnknownXml, nullptr);
    EXPECT_EQ(cells.RowRecordOf(2)->UnknownXml->Count(), 1);
    EXPECT_EQ(book.Describe(2, 0), "rk 1");
}

TEST(SheetDataFormulas, SharedFormulasMoveWithEachCell) {
    TSheetDataBook book;
    // C1 defines formula 0 for C1:C3 and D1 defines formula 1 for D1:E1. The other cells name only
    // the index, apart from C3, whose own text is passed over in favour of the shared formula.
    // Index 7 in D3 is defined nowhere.
    book.Read("<sheetData>"
              "<row r=\"1\"><c r=\"C1\"><f t=\"shared\" ref=\"C1:C3\" "
              "si=\"0\">A1+$B$1+SUM(A1:B1)+Sheet2!A1+SUM(Sheet2!A1:B$2)</f><v>1</v></c>"
              "<c r=\"D1\"><f t=\"shared\" ref=\"D1:E1\" si=\"1\">A1*2</f><v>0</v></c>"
              "<c r=\"E1\"><f t=\"shared\" si=\"1\"/><v>0</v></c></row>"
              "<row r=\"2\"><c r=\"C2\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"
              "<row r=\"3\"><c r=\"C3\"><f t=\"shared\" si=\"0\">ignored</f><v>3</v></c>"
              "<c r=\"D3\"><f t=\"shared\" si=\"7\"/><v>9</v></c></row></sheetData>");
    EXPECT_EQ(book.Describe(0, 2), "formula =A1+$B$1+SUM(A1:B1)+Sheet2!A1+SUM(Sheet2!A1:B$2) -> 1");
    // C2 is one row below the defining cell, so relative rows go up by one: A1 becomes A2, also
    // behind a sheet name. $B$1 and the row of B$2 are fixed and stay.
    EXPECT_EQ(book.Describe(1, 2), "formula =A2+$B$1+SUM(A2:B2)+Sheet2!A2+SUM(Sheet2!A2:B$2) -> 2");
    // Two rows down, the moved start passes the fixed end. The range stays Sheet2!A3:B$2 and its
    // corners are not put in order.
    EXPECT_EQ(book.Describe(2, 2), "formula =A3+$B$1+SUM(A3:B3)+Sheet2!A3+SUM(Sheet2!A3:B$2) -> 3");
    // Each cell's formula is an ordinary one: no reference is left relative to the cell.
    for (int row = 0; row < 3; ++row) {
        // The tokens are examined as well, because text is produced for a given cell position and
        // so does not show how a reference is stored.
        const TParsedTokenList &tokens = book.Sheet().Cells().GetEntry(row, 2).FormulaRecord()->TokenList();
        for (int i = 0; i < tokens.Count(); ++i)
            if (auto *ref = dynamic_cast<const TBaseRefToken *>(tokens.GetItem(i))) {
                EXPECT_FALSE(ref->IsRelativeForm()) << "row " << row << " token " << i;
            }
    }
    EXPECT_EQ(book.Describe(0, 3), "formula =A1*2 -> 0");
    // E1 is one column to the right of D1, so here the column moves and the row stays: A1 becomes
    // B1.
    EXPECT_EQ(book.Describe(0, 4), "formula =B1*2 -> 0");
    EXPECT_EQ(book.Describe(2, 3), "rk 9") << "a shared index never defined, without text, is a value";
}

TEST(SheetDataFormulas, SharedReferencesToOtherSheetsFollowTheirCells) {
    TSheetDataBook book;
    // Before the insertion B1 refers to Sheet2!A1 and B2, one row down, to Sheet2!A2. Neither cell
    // has a cached value, and only the formula text is compared.
    book.Read("<sheetData><row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">Sheet2!A1*2</f></c></row>"
              "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c></row></sheetData>");
    // A row inserted on Sheet2 above the cells they refer to.
    book.File.SetActiveSheet(2);
    // Both references must move down by one, to A2 and A3, which shows that B2 has a reference of
    // its own that is adjusted like any other. Sheets are counted from 1 here, so Sheet2 is number
    // 2, while FormulaText below reads sheet index 0.
    book.File.InsertCopiesOfRange(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 2);
    EXPECT_EQ(Utf8(book.FormulaText(0, 1)), "=Sheet2!A2*2");
    EXPECT_EQ(Utf8(book.FormulaText(1, 1)), "=Sheet2!A3*2");
}

TEST(SheetDataFormulas, AFormulaThatDoesNotReadKeepsItsTextAndTheRowsGoOn) {
    TSheetDataBook book;
    // D1 holds an unfinished call and B2 an unclosed string. Neither raises an exception: the text
    // is stored as it stands along with the cached value, and the cells after them, E1 and C3, are
    // read as usual.
    book.Read("<sheetData><row r=\"1\"><c r=\"D1\"><f>SUM(</f><v>3</v></c><c r=\"E1\"><f>D1+1</f></c></row>"
              "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" si=\"0\">A2+\"x</f><v>1</v></c></row>"
              "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>2</v></c><c r=\"C3\"><v>7</v></c></row>"
              "</sheetData>");
    EXPECT_EQ(book.Describe(0, 3), "formula =SUM( -> 3");
    EXPECT_EQ(book.Describe(0, 4), "formula =D1+1 -> ");
    EXPECT_EQ(Utf8(book.FormulaText(1, 1)), "=A2+\"x");
    // The cells that share it keep their values: its text would not follow them.
    EXPECT_EQ(book.Describe(2, 1), "rk 2");
    EXPECT_EQ(book.Describe(2, 2), "rk 7");
}

TEST(SheetDataFormulas, ArrayFormulasFillTheirRange) {
    TSheetDataBook book;
    // The formula stands only in A1, but its range covers B1, A2 and B2 as well. Those cells come
    // later in the XML with plain values, which must become results of the array and not overwrite
    // its members. C2 lies just outside the range as a control.
    book.Read("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><f t=\"array\" ref=\"A1:B2\" aca=\"1\">C1:D2*2</f>"
              "<v>2</v></c><c r=\"B1\" s=\"2\"><v>4</v></c></row>"
              "<row r=\"2\"><c r=\"A2\"><v>6</v></c><c r=\"B2\" t=\"str\"><v>8</v></c>"
              "<c r=\"C2\"><v>1</v></c></row></sheetData>");
    EXPECT_EQ(book.Describe(0, 0), "formula {=C1:D2*2} -> 2 array 2x2 s=1");
    EXPECT_EQ(book.Describe(0, 1), "formula {=C1:D2*2} -> 4 s=2") << "a later value is the member's result";
    // A2 has no s attribute, so no " s=" follows: the anchor's format 1 is not passed on to the
    // members.
    EXPECT_EQ(book.Describe(1, 0), "formula {=C1:D2*2} -> 6") << "and its format";
    // B2 is of type str, so its value is read as text; the described line looks the same as for a
    // number.
    EXPECT_EQ(book.Describe(1, 1), "formula {=C1:D2*2} -> 8");
    EXPECT_EQ(book.Describe(1, 2), "rk 1") << "cells outside the range stay values";
    const TFormulaRecord *anchor = book.Sheet().Cells().GetEntry(0, 0).FormulaRecord();
    ASSERT_NE(anchor, nullptr);
    // This option comes from aca="1" on the formula element.
    EXPECT_EQ(anchor->ArrayRecord()->Options, TArrayRecord::AlwaysCalculateOption);
    int row, col;
    // A member finds its array through the position it stores: B2 points back to the anchor at row
    // 0, column 0.
    ASSERT_TRUE(book.Sheet().Cells().GetEntry(1, 1).FormulaRecord()->ExpTarget(row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(0, 0));
}

// A range of exactly as many cells as a formula may fill is filled to its last cell.
TEST(SheetDataFormulas, TheLargestArrayRangeIsFilled) {
    TSheetDataBook book;
    // Columns A to P are 16, and 16 times 65536 rows makes 1048576 cells. The whole grid, a far
    // larger range, is refused as too large in the damage cases.
    book.Read(Row("<c r=\"A1\"><f t=\"array\" ref=\"A1:P65536\">1</f><v>1</v></c>"));
    const TFormulaRecord *last = book.Sheet().Cells().GetEntry(65535, 15).FormulaRecord();
    ASSERT_NE(last, nullptr);
    int row, col;
    ASSERT_TRUE(last->ExpTarget(row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(0, 0));
}

TEST(SheetDataFormulas, DataTablesGetTheirTableRecord) {
    struct TCase {
        const char *Name;
        const char *Attributes;
        int Flags;
        // Input cells are 0-based, so $A$5 is row 4, column 0. An input that is deleted or not
        // given is -1, -1: with del1 the reference in r1 is not kept, and the same holds for r2
        // with del2.
        int Input1Row, Input1Col, Input2Row, Input2Col;
    };
    const TCase cases[] = {
        {"two inputs", "dt2D=\"1\" r1=\"A1\" r2=\"A2\"", TTableRecord::TwoInputBit, 0, 0, 1, 0},
        {"first deleted", "dt2D=\"1\" r1=\"A1\" r2=\"A2\" del1=\"1\"",
         TTableRecord::TwoInputBit | TTableRecord::FirstDeletedBit, -1, -1, 1, 0},
        {"row input, always calculated", "dtr=\"1\" r1=\"$A$5\" ca=\"1\"",
         TTableRecord::RowInputBit | TTableRecord::AlwaysCalculateBit, 4, 0, -1, -1},
        {"second deleted", "r1=\"B1\" r2=\"C1\" del2=\"1\"", TTableRecord::SecondDeletedBit, 0, 1, -1, -1},
    };
    for (const TCase &c : cases) {
        TSheetDataBook book;
        // The table covers B2:C3, but only B2 and C3 have cells in the XML; C2 and B3 exist
        // afterwards only because the range is filled. The text inside the formula element plays
        // no part in the record.
        book.Read(std::string("<sheetData><row r=\"2\"><c r=\"B2\"><f t=\"dataTable\" ref=\"B2:C3\" ") + c.Attributes +
                  ">ignored</f><v>1</v></c></row><row r=\"3\"><c r=\"C3\"><v>4</v></c></row>"
                  "</sheetData>");
        const TCellList &cells = book.Sheet().Cells();
        const TFormulaRecord *anchor = cells.GetEntry(1, 1).FormulaRecord();
        ASSERT_NE(anchor, nullptr) << c.Name;
        const TTableRecord *table = anchor->TableRecord();
        ASSERT_NE(table, nullptr) << c.Name;
        EXPECT_EQ(table->Flags, c.Flags) << c.Name;
        // The bounds are 0-based and inclusive: B2:C3 is rows 1 to 2 and columns 1 to 2.
        EXPECT_EQ((std::vector{table->FirstRow, table->LastRow, table->FirstCol, table->LastCol}),
                  (std::vector{1, 2, 1, 2}))
            << c.Name;
        EXPECT_EQ((std::vector{table->InputRow1, table->InputCol1, table->InputRow2, table->InputCol2}),
                  (std::vector{c.Input1Row, c.Input1Col, c.Input2Row, c.Input2Col}))
            << c.Name;
        // The three cells besides the anchor must each hold a formula of a single token.
        for (auto [row, col] : {std::pair(1, 2), std::pair(2, 1), std::pair(2, 2)}) {
            const TFormulaRecord *member = cells.GetEntry(row, col).FormulaRecord();
            ASSERT_NE(member, nullptr) << c.Name << " " << row << "," << col;
            EXPECT_EQ(member->TokenList().Count(), 1);
        }
        // Only the last four characters are compared, so the formula text of a table member is
        // left open. The 4 comes from C3's own value, read after the table was set up in row 2.
        EXPECT_EQ(book.Describe(2, 2).substr(book.Describe(2, 2).size() - 4), "-> 4") << c.Name;
    }
}

TEST(SheetDataFormulas, PresentationTokensOfAFormulaCell) {
    TSheetDataBook book;
    book.Read(Row("<c r=\"A1\"><f>SUM(B1:C2)+1</f></c><c r=\"B1\"><v>2</v></c>"));
    const TCellList &cells = book.Sheet().Cells();
    std::shared_ptr<ITokenList> tokens = cells.GetFormulaTokenObjects(&book.File, 0, 0);
    // The tokens come in postfix order, operands before what acts on them: the range B1:C2, SUM,
    // the number 1, then the plus.
    ASSERT_EQ(tokens->Count(), 4);
    EXPECT_EQ(tokens->GetItem(0)->Kind, ttCellRange);
    EXPECT_EQ(tokens->GetItem(1)->Kind, ttFunction);
    EXPECT_EQ(tokens->GetItem(2)->Kind, ttData);
    EXPECT_EQ(tokens->GetItem(3)->Kind, ttOperator);
    // Cells without a formula give an empty list and not a null pointer, so Count can be called on
    // the result directly.
    EXPECT_EQ(cells.GetFormulaTokenObjects(&book.File, 0, 1)->Count(), 0) << "a value cell";
    EXPECT_EQ(cells.GetFormulaTokenObjects(&book.File, 7, 7)->Count(), 0) << "no cell";
    try {
        cells.GetFormulaTokenObjects(&book.File, -1, 0);
        // Reached only if no exception came. A negative row must be refused with code 37, the same
        // code the damage cases expect for an invalid row number.
        FAIL();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 37);
    }
}

// Reads the cells of the sheet named first, and stops at the cell after stopAfter cells.
class TStoppingEvents : public IVirtualReadEvents {
public:
    explicit TStoppingEvents(int stopAfter) : FStopAfter(stopAfter) {}
    // Leaves the sheet name as it was handed in, so the choice of sheet is not changed.
    void RaiseStartReading(const std::vector<std::u16string> &, std::u16string &) override {}
    // Notes each cell as "row,column value" in the order of arrival. Positions count from 1 here,
    // so A1 holding 1 is "1,1 1".
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override {
        Cells.push_back(std::to_string(args.Cell.Row) + "," + std::to_string(args.Cell.Column) + " " +
                        Utf8(args.Cell.Value.ToString()));
        // The cell that reaches the limit has already been noted, so exactly FStopAfter lines
        // result if reading stops at once. A limit above the number of cells is never met, and
        // reading runs to the end.
        if (static_cast<int>(Cells.size()) == FStopAfter) {
            args.NextSheet.clear();
            args.LeaveSheet = true;
        }
    }
    std::vector<std::string> Cells;

private:
    int FStopAfter;
};

TEST(SheetDataVirtual, RowsAreNotStoredAndReadingStopsWhenAsked) {
    // Six cells in four rows. Row 1 has a custom height and an array formula over B1:B2, so B2 in
    // the next row belongs to the array while bringing its own value 6, which must be the one
    // reported.
    const std::string data = "<sheetData><row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c>"
                             "<c r=\"B1\"><f t=\"array\" ref=\"B1:B2\">A1*2</f><v>2</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>6</v></c></row>"
                             "<row r=\"3\"><c r=\"A3\"><v>4</v></c></row><row r=\"4\"><c r=\"A4\"><v>5</v></c></row>"
                             "</sheetData>";
    // Row 1 is read by the row reader, the others are plain rows.
    for (int stopAfter : {2, 3, 5, 100}) {
        // The limits fall on different places: 2 is the last cell of row 1, 3 the middle of row 2,
        // 5 the only cell of row 3, and 100 is never reached, so all six cells arrive.
        TSheetDataBook book;
        TStoppingEvents events(stopAfter);
        TVirtualReader reader(events, book.File.Workbook());
        book.Read(data, 0, &reader);
        // Called after Read and before the checks, so that cells the virtual reader still holds
        // back are counted too.
        reader.FlushPending(1);
        // The cell list stays without rows even though row 1 has attributes of its own.
        EXPECT_EQ(book.Sheet().Cells().RowCount(), 0) << stopAfter;
        std::vector<std::string> expected = {"1,1 1", "1,2 2", "2,1 3", "2,2 6", "3,1 4", "4,1 5"};
        // With a limit of 3 the list is cut to "1,1 1", "1,2 2" and "2,1 3"; one cell more or less
        // fails the comparison.
        if (stopAfter < 100)
            expected.resize(stopAfter);
        EXPECT_EQ(events.Cells, expected) << stopAfter;
    }
}

// The last row and column of the grid, the deepest outline level and a zero height are read, on the
// plain path and on the one for rows and cells with more in them.
TEST(SheetDataRows, EdgesOfTheGridAndOfTheAttributesAreRead) {
    struct TCase {
        const char *Name;
        const char *Xml;
        int Row, Col;
        const char *Cell;
    };
    // The grid ends at XFD1048576, which is index 1048575, 16383. Two cases get there by counting
    // on: a cell without reference after XFC lands in XFD, and a row without number after 1048575
    // becomes 1048576. Neither step may be taken for leaving the grid.
    const TCase cases[] = {
        {"plain last cell", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>", 1048575, 16383, "rk 1"},
        {"plain cell after the one before last",
         "<row r=\"1048576\"><c r=\"XFC1048576\"><v>1</v></c><c><v>2</v></c></row>", 1048575, 16383, "rk 2"},
        {"row with attributes",
         "<row r=\"1048576\" outlineLevel=\"7\" ht=\"0\"><c r=\"XFD1048576\" t=\"str\">"
         "<f>\"a\"</f><v>a</v></c></row>",
         1048575, 16383, "formula =\"a\" -> a"},
        {"row after the one before last", "<row r=\"1048575\"/><row><c r=\"A1048576\"><v>3</v></c></row>", 1048575, 0,
         "rk 3"},
    };
    for (const TCase &c : cases) {
        TSheetDataBook book;
        book.Read(std::string("<sheetData>") + c.Xml + "</sheetData>");
        EXPECT_EQ(book.Describe(c.Row, c.Col), c.Cell) << c.Name;
    }
    TSheetDataBook book;
    book.Read(Row("<c r=\"A1\"><v>1</v></c>", "r=\"1\" outlineLevel=\"7\" ht=\"0\" customHeight=\"1\""));
    const TRowRecord *row = book.Sheet().Cells().RowRecordOf(0);
    ASSERT_NE(row, nullptr);
    // The mask picks the three bits of the outline level, since the custom height flag is set in
    // the same byte.
    EXPECT_EQ(row->Options() & 7, 7);
    // A height of 0 is a value of its own and must not fall back to the default of 285.
    EXPECT_EQ(row->Height(), 0);
}

// Each fragment must raise an exception whose code and message both match. The message ends with
// the cell once one is known, and otherwise with the row.
TEST(SheetDataDamage, DamagedFragmentsAreRefusedNamingTheCell) {
    struct TCase {
        const char *Name;
        const char *Xml;
        int Code;
        const char *Message; // contained in the message
    };
    // Several cases lie one step past an accepted limit: row 1048577, outline level 8 where 7 is
    // read, and the cell after XFD1, which counts as column 16385 and is named XFE1. Others show
    // that a formula cannot have a shared-string or inline-string result, and that a formula's
    // range must start at the cell that holds it.
    const TCase cases[] = {
        {"unknown Boolean", "<row r=\"2\"><c r=\"B2\" t=\"b\"><v>yes</v></c></row>", 1,
         "Invalid cell value: \"yes\" (cell B2)"},
        {"number that is none", "<row r=\"1\"><c r=\"C1\"><v>1x</v></c></row>", 4,
         "File invalid: \"1x\" is not a number (cell C1)"},
        {"shared string out of the table", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>", 4,
         "there is no shared string 9 (cell A1)"},
        {"negative shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>", 4,
         "\"-1\" is not a shared string index (cell A1)"},
        {"formula with shared-string result", "<row r=\"1\"><c r=\"A1\" t=\"s\"><f>1</f><v>0</v></c></row>", 4,
         "Error reading Excel records. File invalid (cell A1)"},
        {"formula with inline-string result", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><f>1</f><v>x</v></c></row>", 4,
         "Error reading Excel records. File invalid (cell A1)"},
        {"row zero", "<row r=\"0\"><c><v>1</v></c></row>", 37, "Invalid Row (0) (row 0)"},
        {"row past the grid", "<row r=\"1048577\"/>", 37, "Invalid Row (1048577)"},
        {"row number unreadable", "<row r=\"x1\"/>", 4, "row number \"x1\" (row x1)"},
        {"column past the grid", "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", 38,
         "Invalid Column (16385) (cell XFE1)"},
        {"format index unreadable", "<row r=\"3\"><c r=\"A3\" s=\"-2\"/></row>", 4, "attribute s is \"-2\" (cell A3)"},
        {"format index too large", "<row r=\"3\"><c r=\"A3\" s=\"65536\"/></row>", 4, "attribute s is \"65536\""},
        {"outline level", "<row r=\"4\" outlineLevel=\"8\"/>", 4, "attribute outlineLevel is \"8\" (row 4)"},
        {"negative height", "<row r=\"4\" ht=\"-1\"/>", 4, "attribute ht is \"-1\" (row 4)"},
        {"height not a number", "<row r=\"4\" ht=\"tall\"/>", 4, "\"tall\" is not a number (row 4)"},
        {"array range on another sheet", "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"S!A1:B2\">1</f></c></row>", 4,
         "\"S!A1:B2\" is not a range of this sheet (cell A1)"},
        {"array range not at its cell", "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"B1:B2\">1</f></c></row>", 4,
         "the range of a formula must start at its cell (cell A1)"},
        {"array range reversed", "<row r=\"2\"><c r=\"B2\"><f t=\"array\" ref=\"B2:A1\">1</f></c></row>", 4,
         "\"B2:A1\" is not a range of this sheet"},
        {"array range too large", "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:XFD1048576\">1</f></c></row>", 4,
         "the range of a formula is too large"},
        {"array formula without text", "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A2\"/><v>1</v></c></row>", 0,
         "ZoduVer: Internal Error. (cell A1)"},
        {"data table without range", "<row r=\"1\"><c r=\"A1\"><f t=\"dataTable\" r1=\"B1\"/></c></row>", 4,
         "\"\" is not a range of this sheet (cell A1)"},
        {"data table input unreadable",
         "<row r=\"1\"><c r=\"A1\"><f t=\"dataTable\" ref=\"A1:B2\" r1=\"B\"/></c></row>", 4,
         "\"B\" is not a cell of this sheet (cell A1)"},
        {"unclosed row", "<row r=\"1\"><c r=\"A1\"><v>1</v></c>", 4, "(row 1)"},
        {"mismatched end", "<row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>", 4, "File invalid"},
    };
    for (const TCase &c : cases) {
        TSheetDataBook book;
        std::u16string message;
        // Stays -2 when nothing is thrown. No case expects that number, so a fragment that is read
        // without complaint fails the test.
        int code = -2;
        try {
            book.Read(std::string("<sheetData>") + c.Xml + "</sheetData>");
        } catch (const EZoduVerXlsAdapterException &e) {
            message = e.Message();
            code = e.ErrorCode();
        } catch (const EZoduVerCoreException &e) {
            message = e.Message();
            // Codes 0 and 1 are kept for comparison and any other code of this exception type
            // becomes -1, so it cannot be mistaken for an equal number from the adapter's
            // exceptions.
            code = e.ErrorCode() == 1 || e.ErrorCode() == 0 ? e.ErrorCode() : -1;
        } catch (const Exception &e) {
            // Handlers are tried in order, so the general type stands last and catches only what
            // the two above did not. Its -3 matches no case, which makes an exception of an
            // unexpected type a failure.
            message = e.Message();
            code = -3;
        }
        if (c.Code != -1)
            EXPECT_EQ(code, c.Code) << c.Name << ": " << Utf8(message);
        else
            EXPECT_GE(code, -1) << c.Name << ": " << Utf8(message);
        // The expected text may be just a part of the message, so a case can leave out the
        // position or the general opening words.
        EXPECT_NE(message.find(Utf16(c.Message)), std::u16string::npos) << c.Name << ": " << Utf8(message);
    }
}

} // namespace
} // namespace sheet
