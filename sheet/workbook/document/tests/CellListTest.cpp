// The cell list: values written through it become the records they should and read back the same,
// default formats, ROW records, shared strings, limits, and the DIMENSIONS, ROW and cell records it
// writes in blocks of 32 rows with joined runs.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/document/CellList.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/SheetKinds.h"
#include "sheet/workbook/document/ValueComparer.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"

namespace sheet {
namespace {

// Drives a cell list in memory, without files. Each fixture test starts with fresh globals and an
// empty sheet, writes through Cells, and then checks three views: how the entry is stored, what
// reads back, and which records are written. Texts live in the globals' string table, where
// reference counts show who still uses them. Cell positions count from 0, and a format argument of
// -1 asks for the existing or default format. Refused calls are told apart by their error codes.
enum TStored { sNothing, sInlineRk, sNumber, sString, sBoolErr, sBlank };

// Sorts an entry by its storage. The inline forms are tested before a record is looked at, and a
// number counts as sNumber whether it sits inline or in a record.
TStored StoredAs(const TCell &entry) {
    if (entry.IsEmpty())
        return sNothing;
    if (entry.IsInlineRk())
        return sInlineRk;
    if (entry.IsInlineNumber())
        return sNumber;
    TBaseRowColRecord *record = entry.EntryRecord();
    if (entry.IsBlank())
        return sBlank;
    if (dynamic_cast<TNumberRecord *>(record))
        return sNumber;
    if (dynamic_cast<TSSTEntry *>(record))
        return sString;
    return dynamic_cast<TBoolErrRecord *>(record) ? sBoolErr : sNothing;
}

class CellList : public ::testing::Test {
protected:
    CellList() { Sheet.CompleteAfterLoad(); }
    // Declaration order matters: the sheet takes the address of the globals and Cells refers into
    // the sheet, so they are built in this order and destroyed in reverse.
    TWorkbookGlobals Globals;
    // A completed worksheet: rows are 255 twips high and fit their contents by default.
    TWorkSheet Sheet{&Globals, NewGuid()};
    TCellList &Cells = Sheet.Cells();

    // Gives -1 where there is no cell.
    int Xf(int row, int col) { return Cells.GetCellXF(row, col, -1); }
    TCellValue Value(int row, int col) {
        int xf;
        return Cells.GetCellValue(row, col, -1, xf);
    }
    // Runs the real writer into memory and splits the bytes, so the tests can check ids and bodies
    // record by record.
    std::vector<TRawRecord> Written() {
        TBiffBytesStream out;
        Cells.WriteSheetCells(out, nullptr, {});
        return Records(out.Bytes);
    }
};

TEST_F(CellList, ValuesBecomeTheirRecordsAndReadBack) {
    struct TCase {
        const char *Name;
        TCellValue Value;
        TStored Stored;
        TCellValue Read;
    };
    // A number goes inline as RK if it is a 30-bit integer, a hundredth of one, or a double whose
    // low 34 bits are zero. 0.1 is kept as 10 with the hundredths flag, while 1.0000001 fits no
    // form. A date reads back as a plain number, because the cell stores no date kind. An empty
    // text stores nothing.
    const TCase cases[] = {
        {"integer", TCellValue::FromNumber(1), sInlineRk, TCellValue::FromNumber(1)},
        {"hundredths", TCellValue::FromNumber(0.1), sInlineRk, TCellValue::FromNumber(0.1)},
        {"negative", TCellValue::FromNumber(-123456), sInlineRk, TCellValue::FromNumber(-123456)},
        {"no RK form", TCellValue::FromNumber(1.0000001), sNumber, TCellValue::FromNumber(1.0000001)},
        {"large", TCellValue::FromNumber(1e300), sNumber, TCellValue::FromNumber(1e300)},
        {"date", TCellValue::FromDateTime(45000.25), sInlineRk, TCellValue::FromNumber(45000.25)},
        {"text", TCellValue::FromText(u"Zürich"), sString, TCellValue::FromText(u"Zürich")},
        {"empty text", TCellValue::FromText(u""), sNothing, TCellValue()},
        {"true", TCellValue::FromBoolean(true), sBoolErr, TCellValue::FromBoolean(true)},
        {"false", TCellValue::FromBoolean(false), sBoolErr, TCellValue::FromBoolean(false)},
        {"error", TCellValue::FromError(7), sBoolErr, TCellValue::FromError(7)},
        {"empty", TCellValue(), sNothing, TCellValue()},
    };
    int row = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Cells.SetCellValue(row, 3, nullptr, -1, c.Value);
        EXPECT_EQ(StoredAs(Cells.GetEntry(row, 3)), c.Stored);
        EXPECT_EQ(Value(row, 3), c.Read);
        EXPECT_EQ(Xf(row, 3), c.Stored == sNothing ? -1 : 0);
        // The row gets its ROW record even when the value leaves no cell behind.
        EXPECT_TRUE(Cells.HasRowRecord(row));
        ++row;
    }
}

TEST_F(CellList, DatesFollowTheWorkbooksDateSystem) {
    Globals.Date1904 = true;
    // The two date systems lie 1462 days apart, so 1472.5 in the 1900 system is stored as 10.5 in
    // a 1904 workbook.
    Cells.SetCellValue(0, 0, nullptr, -1, TCellValue::FromDateTime(1462 + 10.5));
    EXPECT_EQ(Value(0, 0), TCellValue::FromNumber(10.5));
}

TEST_F(CellList, FormatsWithoutValuesAndKeptFormats) {
    Cells.SetCellValue(2, 1, nullptr, -1, TCellValue());
    EXPECT_TRUE(Cells.GetEntry(2, 1).IsEmpty());
    // A new row record starts with 256, and a row without a record reports 0.
    EXPECT_EQ(Cells.GetRowOptions(2), 256);
    EXPECT_EQ(Cells.GetRowOptions(3), 0);

    // An empty value with a format of its own needs a blank cell to carry it. Format 0, set next,
    // is the default here, so the blank goes away again.
    Cells.SetCellValue(2, 1, nullptr, 17, TCellValue());
    EXPECT_TRUE(Cells.GetEntry(2, 1).IsBlank());
    EXPECT_EQ(Xf(2, 1), 17);
    Cells.SetCellValue(2, 1, nullptr, 0, TCellValue());
    EXPECT_TRUE(Cells.GetEntry(2, 1).IsEmpty());

    Cells.SetCellValue(2, 1, nullptr, 21, TCellValue::FromNumber(5));
    // With -1 the cell keeps the format it has, 21, while its value changes.
    Cells.SetCellNumber(2, 1, -1, 6);
    EXPECT_EQ(Xf(2, 1), 21);
    Cells.SetCellFormat(2, 1, 9);
    EXPECT_EQ(Xf(2, 1), 9);
    EXPECT_EQ(Value(2, 1), TCellValue::FromNumber(6));

    // A row format is the default of its new cells.
    Cells.EnsureRowRecord(5);
    TRowRecord *row = Cells.RowRecordOf(5);
    // In a ROW record the format index counts only together with the CustomFormat flag, so both
    // are set.
    row->SetOptions(row->Options() | TRowRecord::CustomFormat);
    row->SetXF(30);
    Cells.SetCellNumber(5, 0, -1, 1);
    EXPECT_EQ(Xf(5, 0), 30);
    // 30 is now what an absent cell in this row would have, so no blank is stored. In row 2 the
    // same held for 0.
    Cells.SetCellValue(5, 2, nullptr, 30, TCellValue());
    EXPECT_TRUE(Cells.GetEntry(5, 2).IsEmpty());

    // Clearing falls back to each row's default, not to 0 throughout: row 5 keeps 30.
    Cells.ClearFormats({true, 0, 0, 10, 10});
    EXPECT_EQ(Xf(2, 1), 0);
    EXPECT_EQ(Xf(5, 0), 30);
}

TEST_F(CellList, EqualTextsShareOneStringEntry) {
    Cells.SetCellString(0, 0, -1, u"same");
    Cells.SetCellString(4, 7, -1, u"same");
    auto *entry = dynamic_cast<TSSTEntry *>(Cells.GetEntry(0, 0).EntryRecord());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, Cells.GetEntry(4, 7).EntryRecord());
    EXPECT_EQ(entry->RefCount, 2);
    EXPECT_EQ(Globals.SST.Count(), 1);
    // Clearing a cell and overwriting it with a number must both give up the reference to the
    // text.
    Cells.ClearCell(0, 0);
    Cells.SetCellNumber(4, 7, -1, 1);
    // The entry can still be read at a count of zero, so dropping the last reference does not free
    // it at once.
    EXPECT_EQ(entry->RefCount, 0);
}

TEST_F(CellList, PositionsOutsideTheGridAreRefused) {
    struct TCase {
        int Row, Col, Code;
    } const cases[] = {{-1, 0, 37}, {1048576, 0, 37}, {0, -1, 38}, {0, 16384, 38}};
    for (const TCase &c : cases) {
        try {
            Cells.SetCellNumber(c.Row, c.Col, -1, 1);
            ADD_FAILURE() << c.Row << " " << c.Col;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
    }
    // The position is checked before anything is stored, so the refused calls leave no rows
    // behind.
    EXPECT_EQ(Cells.RowCount(), 0);
}

TEST_F(CellList, LoadingKeepsTheFirstRowRecordAndSplitsRuns) {
    Cells.AddRowRecord(3, std::make_unique<TRowRecord>(400, false));
    Cells.AddRowRecord(3, std::make_unique<TRowRecord>(500, false));
    EXPECT_EQ(Cells.GetRowHeight(3, false), 400);

    // MULRK at row 3, columns 2..4, XF 0, values 1, 2, 3.
    TBytes body = {3, 0, 2, 0};
    for (int v = 1; v <= 3; ++v) {
        // Bit 1 of an RK value marks an integer, held from bit 2 up: 3 becomes 3 << 2 | 2 = 14.
        // Values this small fit in the low byte, so the other three are written as zeros.
        const std::uint32_t rk = static_cast<std::uint32_t>(v) << 2 | 2;
        body.insert(body.end(), {0, 0, static_cast<std::uint8_t>(rk), 0, 0, 0});
    }
    // A MULRK body ends with its last column, which has to agree with the first column and the
    // number of values: 2 + 3 - 1 = 4.
    body.insert(body.end(), {4, 0});
    std::unique_ptr<TContinueRecord> chain;
    TMulRKRecord run(TCell::MulRkId, body, chain, nullptr);
    Cells.AddLoadedMulCells(run);
    EXPECT_EQ(Cells.RowCellCount(3), 3);
    EXPECT_EQ(Value(3, 4), TCellValue::FromNumber(3));
    // One more than the highest column in use, which is 4.
    EXPECT_EQ(Cells.UsedColCount(), 5);
    Cells.AddLoadedCell(TCell::MakeBlank(0, 4), 9);
    // Once a cell of another row has arrived, row 3 holds storage for exactly its three cells.
    EXPECT_EQ(Cells.CellRow(3)->Capacity(), 3);
    // Loading a cell does not create a row record, whereas setting a value does.
    EXPECT_FALSE(Cells.HasRowRecord(9));
}

TEST_F(CellList, RowSettings) {
    // A row without a record reports -1 and counts as fitting its contents.
    EXPECT_EQ(Cells.GetRowHeight(1, false), -1);
    EXPECT_TRUE(Cells.IsRowAutoHeight(1));
    // Asks for what already holds, so no record may appear.
    Cells.SetRowAutoHeight(1, true);
    EXPECT_FALSE(Cells.HasRowRecord(1));
    // Heights are limited to 8190 twips, which is 409.5 points, and setting one ends the automatic
    // fit.
    Cells.SetRowHeight(1, 9000);
    EXPECT_EQ(Cells.GetRowHeight(1, false), 8190);
    EXPECT_FALSE(Cells.IsRowAutoHeight(1));
    Cells.SetRowOptions(1, TRowRecord::Hidden | TRowRecord::CustomHeight);
    // With true, the height of a hidden row is 0; its stored height is not what is asked for.
    EXPECT_EQ(Cells.GetRowHeight(1, true), 0);
    // 256 stays set although the call did not pass it: 0x100 + 0x20 for hidden + 0x40 for custom
    // height.
    EXPECT_EQ(Cells.GetRowOptions(1), 256 + 0x60);

    Cells.KeepRowsTogether(0, 4, false, 2);
    // Without replacing, a lower level does not displace a higher one, so row 2 stays at 2. With
    // true the new level wins.
    Cells.KeepRowsTogether(2, 3, false, 1);
    EXPECT_EQ(Cells.GetKeepRowsTogether(2), 2);
    Cells.KeepRowsTogether(2, 3, true, 1);
    EXPECT_EQ(Cells.GetKeepRowsTogether(2), 1);
    EXPECT_TRUE(Cells.HasKeepRowsTogether());
    // Row 0 was given level 2 and ends with 1, the level row 2 has inside the deleted range.
    Cells.BeforeRowsDeleted(1, 3);
    EXPECT_EQ(Cells.GetKeepRowsTogether(0), 1);
}

TEST_F(CellList, RowsThatSayNothingAreDroppedBeforeSaving) {
    Cells.EnsureRowRecord(0);
    Cells.EnsureRowRecord(7);
    Cells.SetCellNumber(3, 0, -1, 1);
    // Leaves a row with a cell but no record. Preparing for the save has to give it one, while
    // rows 0 and 7 lose theirs because they hold neither cells nor settings.
    Cells.CellRow(3)->RowRecord.reset();
    Cells.SetRowHeight(5, 600);
    Cells.PrepareRowsForSave(255, 0);
    EXPECT_FALSE(Cells.HasRowRecord(0));
    EXPECT_TRUE(Cells.HasRowRecord(3));
    EXPECT_TRUE(Cells.HasRowRecord(5));
    // Row 5 is now the last row that says something, so the count falls from 8 to 6.
    EXPECT_EQ(Cells.RowCount(), 6);
}

// Rows that only hold cells share the record a new row gets; reading, saving and copying them
// keep it so, and a row whose settings change gets a record of its own.
TEST_F(CellList, WrittenRowsShareTheirRecordUntilTheyChange) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            Cells.SetCellNumber(row, col, -1, row + col);
    // Looks at the record through const access, so that the check itself cannot count as a change
    // to the row.
    const auto plain = [&](int row) { return std::as_const(*Cells.CellRow(row)).RowRecord.IsPlain(); };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cells.GetRowHeight(row, true), 255);
        EXPECT_EQ(Cells.GetRowOptions(row), 256);
        EXPECT_TRUE(Cells.IsRowAutoHeight(row));
        EXPECT_EQ(Cells.DefaultXF(row, 5), 0);
        // Neither call changes anything for a row without an outline level and with level 0 as its
        // default, so neither may give it a record of its own.
        Cells.CollapseRowsToLevel(row, 1, true, 1);
        Cells.KeepRowsTogether(row, row + 1, true, 0);
    }
    Cells.PrepareRowsForSave(255, 0);
    Written();
    TCellList copy(&Globals, &Sheet, false);
    copy.CopyFrom(Cells, nullptr);
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(plain(row)) << row;
        EXPECT_TRUE(std::as_const(*copy.CellRow(row)).RowRecord.IsPlain()) << row;
    }
    Cells.SetRowHeight(2, 600);
    EXPECT_FALSE(plain(2));
    EXPECT_TRUE(plain(1) && plain(3));
    EXPECT_EQ(Cells.GetRowHeight(2, false), 600);
    EXPECT_EQ(Cells.GetRowHeight(3, false), 255);
    // The copy must not follow a later change in its source, although both began with the shared
    // record.
    EXPECT_EQ(copy.GetRowHeight(2, false), 255);
}

TEST_F(CellList, TablesOfFormulasAreFound) {
    TBytes body(26, 0);
    body[20] = 5; // five token bytes: one reference to the table's anchor
    body[22] = 0x02;
    auto formula = new TKeptFormulaRecord(std::make_unique<TxBaseRecord>(0x0006, body));
    // The table is attached to the formula in column 1 alone. Its neighbour in column 2 has the
    // same token bytes but no table, which is the case for code 8 below.
    formula->Attach(TTableRecord::CreateFromValues(TTableRecord::DefaultId, 0, 1, 2, 1, 1, 0, 0, -1, -1));
    Cells.AddLoadedCell(TCell::FromRecord(1, 0, formula), 1);
    Cells.AddLoadedCell(TCell::FromRecord(2, 0, new TKeptFormulaRecord(std::make_unique<TxBaseRecord>(0x0006, body))),
                        1);
    Cells.SetCellNumber(0, 0, -1, 3);
    TTableRecord *table = nullptr;
    EXPECT_TRUE(Cells.TryGetTableRecord(1, 1, table));
    EXPECT_EQ(&Cells.TableRecordAt(1, 1), table);
    EXPECT_FALSE(Cells.TryGetTableRecord(0, 0, table));
    // The Try form answers false even for a row outside the grid, where TableRecordAt throws.
    EXPECT_FALSE(Cells.TryGetTableRecord(-1, 0, table));
    struct TCase {
        int Row, Col, Code;
    } const cases[] = {{5, 0, 37}, {0, 16384, 38}, {0, 0, 40}, {1, 2, 8}};
    for (const TCase &c : cases) {
        try {
            Cells.TableRecordAt(c.Row, c.Col);
            ADD_FAILURE();
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
    }
}

TEST_F(CellList, WritesDimensionsThenBlocksOfRowRecordsAndCells) {
    // 40 rows make one full block of 32 and one of 8. Both values have an RK form and stand side
    // by side, so each row's pair joins into one MULRK.
    for (int row = 0; row < 40; ++row) {
        Cells.SetCellNumber(row, 2, -1, row);
        Cells.SetCellNumber(row, 3, -1, row + 0.5);
    }
    // Row 33 gets the exceptions: a number with no RK form, which cannot join a run, and two
    // neighbouring blanks that become one MULBLANK.
    Cells.SetCellNumber(33, 5, -1, 1.0000001);
    Cells.SetCellValue(33, 6, nullptr, 4, TCellValue());
    Cells.SetCellValue(33, 7, nullptr, 4, TCellValue());
    const std::vector<TRawRecord> records = Written();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].Id, DimensionsRecordId);
    // First row 0, end row 40, first column 2, end column 8. The ends are one past the last used,
    // so column 7 gives 8. Rows take four bytes and columns two.
    EXPECT_EQ(records[0].Body, (TBytes{0, 0, 0, 0, 40, 0, 0, 0, 2, 0, 8, 0, 0, 0}));

    std::vector<int> ids;
    for (std::size_t i = 1; i < records.size(); ++i)
        ids.push_back(records[i].Id);
    // Each block writes all its ROW records first and then the cells of the same rows.
    std::vector<int> expected(32, TRowRecord::Id);
    expected.insert(expected.end(), 32, TCell::MulRkId);
    expected.insert(expected.end(), 8, TRowRecord::Id);
    for (int row = 32; row < 40; ++row) {
        expected.push_back(TCell::MulRkId);
        if (row == 33)
            expected.insert(expected.end(), {TNumberRecord::Id, TBlankRecord::MulBlankId});
    }
    EXPECT_EQ(ids, expected);
    // The ROW records of the second 16-row block span its columns; the rows of the last block too.
    EXPECT_EQ(ReadUInt16LE(records[1].Body, 2), 2);
    // Bytes 4 and 5 of a ROW record hold the end column, one past the last: columns 2 and 3 give
    // 4.
    EXPECT_EQ(ReadUInt16LE(records[1].Body, 4), 4);
    // Index 66 is the ROW record of row 33: DIMENSIONS, 32 rows, 32 runs and row 32 come before
    // it. Its last cell is in column 7.
    EXPECT_EQ(ReadUInt16LE(records[1 + 64 + 1].Body, 4), 8);

    TBiffBytesStream out;
    Cells.WriteSheetCells(out, nullptr, {});
    // The size is computed without writing, so it has to match the written bytes exactly, record
    // headers included.
    EXPECT_EQ(Cells.SheetCellsSize(nullptr, {}), static_cast<std::int64_t>(out.Bytes.size()));
}

TEST_F(CellList, AnEmptySheetWritesOnlyItsDimensions) {
    const std::vector<TRawRecord> records = Written();
    ASSERT_EQ(records.size(), 1u);
    // Without cells the rows are 0 to 0, yet the end column is written as 1, not 0.
    EXPECT_EQ(records[0].Body, (TBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(CellList, RowsOfASheetWithoutSettingsHaveACustomHeight) {
    TCellList bare(&Globals, nullptr, false);
    bare.EnsureRowRecord(0);
    EXPECT_EQ(bare.GetRowHeight(0, false), 255);
    // With no sheet to say that rows fit their contents, the new record marks its height as
    // custom. The fixture's sheet gives 256 alone.
    EXPECT_EQ(bare.GetRowOptions(0), 256 + TRowRecord::CustomHeight);
}

TEST_F(CellList, CopiesToAnotherWorkbookTakeItsStrings) {
    Cells.SetCellString(0, 0, 3, u"moved");
    Cells.SetCellNumber(0, 1, -1, 2.5);
    // Declared before the target list, so it outlives the list whose cells refer to entries of its
    // string table.
    TWorkbookGlobals other;
    TCellList target(&other, nullptr, false);
    target.CopyFrom(Cells, nullptr);
    auto *entry = dynamic_cast<TSSTEntry *>(target.GetEntry(0, 0).EntryRecord());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, other.SST.EntryAt(0));
    // The copy counts in the other workbook's table and adds no reference here.
    EXPECT_EQ(Globals.SST.EntryAt(0)->RefCount, 1);
    EXPECT_EQ(target.GetCellXF(0, 0, -1), 3);
    int xf;
    EXPECT_EQ(target.GetCellValue(0, 1, -1, xf), TCellValue::FromNumber(2.5));

    // The text is already in the target's table, so its entry gains a reference and no second
    // entry is needed.
    target.CopyCell(Cells, 0, 0, 4, 4, rcmAll, nullptr);
    EXPECT_EQ(entry->RefCount, 2);
    // Copying formats alone leaves the number 2.5 behind, and a blank carries the format.
    target.CopyCell(Cells, 0, 1, 4, 5, rcmFormats, nullptr);
    EXPECT_TRUE(target.GetEntry(4, 5).IsBlank());
    // The source cell does not exist, so the copy empties the target cell and gives back its
    // reference to the text.
    target.CopyCell(Cells, 9, 9, 4, 4, rcmAll, nullptr);
    EXPECT_TRUE(target.GetEntry(4, 4).IsEmpty());
    EXPECT_EQ(entry->RefCount, 1);
}

TEST_F(CellList, InsertedAndMovedCellsKeepRowRecords) {
    for (int row = 0; row < 4; ++row)
        Cells.SetCellNumber(row, 0, -1, row);
    // Zero-based and across all 16384 columns, so whole rows are inserted.
    const TXlsCellRange firstRow{true, 0, 0, 0, 16383};
    Cells.InsertAndCopyCells(firstRow, 0, nullptr, rcmAll, 0, 2, 0, 1);
    // Two copies of row 0 go in at the top, so the old row 3 with its value 3 moves down to 5.
    EXPECT_EQ(Value(5, 0), TCellValue::FromNumber(3));
    for (int row = 0; row < Cells.RowCount(); ++row)
        if (Cells.RowCellCount(row) > 0) {
            EXPECT_TRUE(Cells.HasRowRecord(row)) << row;
        }
    // Moves the two cells of column 0 in rows 0 and 1 to column 2 of rows 8 and 9. Those rows did
    // not exist, and need row records as well as cells.
    Cells.MoveCells({true, 0, 0, 1, 0}, 8, true, nullptr, 2);
    EXPECT_EQ(Value(8, 2), TCellValue::FromNumber(0));
    EXPECT_TRUE(Cells.HasRowRecord(8));
    EXPECT_TRUE(Cells.HasRowRecord(9));
}

TEST_F(CellList, SumsNumbersAndDuplicatesOfRanges) {
    Cells.SetCellNumber(0, 0, -1, 2);
    Cells.SetCellNumber(0, 1, -1, 2);
    Cells.SetCellNumber(0, 2, -1, 2);
    Cells.SetCellString(1, 0, -1, u"Word");
    Cells.SetCellString(1, 1, -1, u"WORD");
    Cells.SetCellString(1, 2, -1, u"2");
    Cells.SetCellValue(2, 0, nullptr, -1, TCellValue::FromBoolean(true));
    Cells.SetCellNumber(2, 3, -1, -7.5);
    Cells.SetCellNumber(9, 9, -1, 100); // outside every range

    // These ranges are one-based: the first covers rows 0 to 2 and columns 0 to 3 of the cells set
    // above. The second has no value and must be skipped, or it would bring in the 100.
    const std::vector<TXlsCellRange> ranges = {{true, 1, 1, 3, 4}, {false, 1, 1, 100, 100}};
    std::vector<double> numbers;
    // 2 + 2 + 2 - 7.5 = -1.5. The Boolean and the text "2" are not numbers and add nothing.
    EXPECT_EQ(Cells.SumRanges(ranges, &numbers, nullptr), -1.5);
    EXPECT_EQ(numbers, (std::vector<double>{2, 2, 2, -7.5}));

    std::vector<TCellRowAndCol> duplicates;
    EXPECT_EQ(Cells.SumRanges(ranges, nullptr, &duplicates), -1.5);
    // The second cell with a value reports itself and then the first one, and later ones report
    // just themselves: 0,1 brings in 0,0, and 0,2 follows alone. Word and WORD count as equal, but
    // the text "2" does not match the number 2.
    const std::vector<TCellRowAndCol> expected = {{0, 1}, {0, 0}, {0, 2}, {1, 1}, {1, 0}};
    EXPECT_EQ(duplicates, expected);

    double minimum, maximum, sum;
    std::int64_t count;
    Cells.MinMaxCountSum(ranges, minimum, maximum, count, sum);
    EXPECT_EQ(minimum, -7.5);
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sum, -1.5);
    // The first number sets both ends, whatever its sign.
    const struct {
        TXlsCellRange Range;
        double Minimum, Maximum;
        std::int64_t Count;
    } alone[] = {{{true, 1, 1, 1, 3}, 2, 2, 3}, {{true, 3, 4, 3, 4}, -7.5, -7.5, 1}};
    for (const auto &c : alone) {
        Cells.MinMaxCountSum({c.Range}, minimum, maximum, count, sum);
        EXPECT_EQ(minimum, c.Minimum);
        EXPECT_EQ(maximum, c.Maximum);
        EXPECT_EQ(count, c.Count);
    }
    // The variables still hold the results of the last range, so this also shows that all four are
    // set to 0 when there is nothing to sum.
    Cells.MinMaxCountSum({}, minimum, maximum, count, sum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sum, 0);
}

// Checks equality, order and hash together, since a hash table needs all equal values to have
// equal hashes. A text sorts after a number even when it reads the same, and errors sort by code.
TEST(ValueComparer, TextsIgnoreCaseAndKindsStayApart) {
    const auto &comparer = *TObjectCaseInsensitiveComparer::Instance();
    struct TCase {
        TCellValue A, B;
        bool Equal;
        int Order;
    } const cases[] = {
        {TCellValue::FromText(u"abc"), TCellValue::FromText(u"ABC"), true, 0},
        {TCellValue::FromText(u"abc"), TCellValue::FromText(u"abd"), false, -1},
        {TCellValue::FromText(u"2"), TCellValue::FromNumber(2), false, 1},
        {TCellValue::FromNumber(3), TCellValue::FromNumber(2), false, 1},
        {TCellValue::FromBoolean(true), TCellValue::FromBoolean(true), true, 0},
        {TCellValue::FromError(7), TCellValue::FromError(42), false, -1},
        {TCellValue(), TCellValue(), true, 0},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(comparer.Equals(c.A, c.B), c.Equal);
        EXPECT_EQ(comparer.Compare(c.A, c.B), c.Order);
        // Unequal values may share a hash, so nothing is asked of them.
        if (c.Equal) {
            EXPECT_EQ(comparer.GetHashCode(c.A), comparer.GetHashCode(c.B));
        }
    }
}

TEST_F(CellList, ArrayFormulasFillTheirSpanAndTheAnchorOwnsTheFormula) {
    auto formula = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TIntDataToken(7)});
    // Taken before the list is moved away, to show later that the record holds this very object
    // and not a copy.
    TParsedTokenList *tokens = formula.get();
    // The span of 2 rows by 3 columns starts at the anchor 2,1, so it covers rows 2 to 3 and
    // columns 1 to 3.
    Cells.SetArrayFormula(2, 1, 15, TFormula::Create(u"{=7}", TSingleFormulaValue::FromNumber(7), TFormulaSpan::Create(2, 3, true)),
                          std::move(formula));
    for (int row = 2; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
            TFormulaRecord *cell = Cells.GetEntry(row, col).FormulaRecord();
            ASSERT_NE(cell, nullptr);
            int anchorRow = -1, anchorCol = -1;
            // Each cell of the span, the anchor included, holds a reference to the anchor in place
            // of the formula itself.
            EXPECT_TRUE(cell->ExpTarget(anchorRow, anchorCol));
            EXPECT_EQ(anchorRow, 2);
            EXPECT_EQ(anchorCol, 1);
            EXPECT_EQ(cell->CurrentResult().Number, 7);
            EXPECT_EQ(Xf(row, col), 15);
            // One owner for the array record: the other five cells find it through the anchor.
            EXPECT_EQ(cell->ArrayRecord() != nullptr, row == 2 && col == 1);
        }
    EXPECT_FALSE(Cells.GetEntry(4, 1).FormulaRecord());
    TArrayRecord *array = nullptr;
    ASSERT_TRUE(Cells.TryGetArrayRecord(2, 1, array));
    EXPECT_EQ(array->RowCount(), 2);
    EXPECT_EQ(array->ColCount(), 3);
    EXPECT_EQ(&Cells.ArrayFormulaTokens(2, 1), tokens);
    // A cell inside the span that is not the anchor gives false, and so do positions outside the
    // used rows or the grid, without throwing.
    for (auto [row, col] : {std::pair{3, 2}, {-1, 0}, {99, 0}, {2, 20000}})
        EXPECT_FALSE(Cells.TryGetArrayRecord(row, col, array)) << row << "," << col;
    Cells.SetCellNumber(0, 0, -1, 1);
    struct TCase {
        int Row, Col, Code;
    } const cases[] = {{9, 0, 37}, {0, 16384, 38}, {0, 0, 40}, {3, 3, 8}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Code);
        try {
            Cells.ArrayFormulaTokens(c.Row, c.Col);
            ADD_FAILURE();
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
        }
    }
}

TEST_F(CellList, DataTablesTakeTheirInputsAndGiveThemBack) {
    // Inputs go in zero-based and come back one-based, so 0,0 is expected as 1,1.
    const TCellAddress a1(0, 0), a2(1, 0), none;
    struct TCase {
        const char *Name;
        TCellAddress First, Second;
        int Flags;
        int Row1, Col1, Row2, Col2;
        TCellAddress WantFirst, WantSecond;
    } const cases[] = {
        {"two inputs", a1, a2, 0x08, 0, 0, 1, 0, TCellAddress(1, 1), TCellAddress(2, 1)},
        {"row input", a1, none, 0x04, 0, 0, 0, 0, TCellAddress(1, 1), none},
        {"column input", none, a2, 0x00, 1, 0, 0, 0, none, TCellAddress(2, 1)},
        {"no input", none, none, 0x34, -1, -1, 0, 0, none, none},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round writes over the same cells, so the values of the previous table must not
        // remain.
        Cells.SetDataTable(TXlsCellRange::Create(2, 1, 3, 2), c.First, 4, c.Second);
        TTableRecord *table = nullptr;
        ASSERT_TRUE(Cells.TryGetTableRecord(2, 1, table));
        EXPECT_EQ(table->Flags, c.Flags);
        EXPECT_EQ(table->InputRow1, c.Row1);
        EXPECT_EQ(table->InputCol1, c.Col1);
        EXPECT_EQ(table->InputRow2, c.Row2);
        EXPECT_EQ(table->InputCol2, c.Col2);
        EXPECT_EQ(table->LastRow, 3);
        EXPECT_EQ(table->LastCol, 2);
        for (int row = 2; row <= 3; ++row)
            for (int col = 1; col <= 2; ++col) {
                const TParsedTokenList *tokens = Cells.GetCellFormulaTokens(row, col);
                ASSERT_NE(tokens, nullptr);
                ASSERT_EQ(tokens->Count(), 1);
                // All four cells refer to the table through a single token, not just the anchor.
                EXPECT_EQ(tokens->GetItem(0)->GetBaseId(), tkTable);
                EXPECT_EQ(Xf(row, col), 4);
            }
        TXlsCellRange range;
        TCellAddress first, second;
        Cells.GetDataTable(2, 1, range, first, second);
        // The range comes back one-based too: zero-based rows 2 to 3 and columns 1 to 2 become 3
        // to 4 and 2 to 3.
        EXPECT_EQ(range.Top, 3);
        EXPECT_EQ(range.Left, 2);
        EXPECT_EQ(range.Bottom, 4);
        EXPECT_EQ(range.Right, 3);
        EXPECT_EQ(first.HasValue(), c.WantFirst.HasValue());
        EXPECT_EQ(second.HasValue(), c.WantSecond.HasValue());
        if (first.HasValue()) {
            EXPECT_EQ(first, c.WantFirst);
        }
        if (second.HasValue()) {
            EXPECT_EQ(second, c.WantSecond);
        }
    }
    // Any other cell has no table.
    TXlsCellRange range;
    // Starts with a value on purpose, to show that the call clears it when it finds no table.
    TCellAddress first(1, 1), second;
    // This cell belongs to the table but is not its anchor, and the table is found from the anchor
    // alone.
    Cells.GetDataTable(3, 2, range, first, second);
    EXPECT_FALSE(range.HasValue);
    EXPECT_FALSE(first.HasValue());
}

} // namespace
} // namespace sheet
