// Row lists: search, replacement, structural edits and writing with joined runs.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// A row list for the tests. Row() casts to TCellAndRowRecordList, so NewRowList has to go on
// making exactly that type. The deletion hook only records its arguments.
class TTestRows : public TBaseRowColList {
public:
    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override {
        return std::make_unique<TCellAndRowRecordList>(nullptr, capacity);
    }
    void BeforeRowsDeleted(int first, int count) override { Deleted.push_back({first, count}); }
    std::vector<std::pair<int, int>> Deleted;

    TCellAndRowRecordList &Row(int row) {
        // Asking for a row creates it and the rows before it, so a test that checks RowCount has
        // to do so before it calls Row() past the end.
        if (row >= RowCount())
            PadRowsTo(row + 1);
        return static_cast<TCellAndRowRecordList &>(*RowAt(row));
    }
    // The value doubles as the format index: Put(0, 2, 3) stores the number 3 in format 3.
    void Put(int row, int col, int value) { Row(row).PutCell(TCell::MakeInlineRk(col, value, Rk(value))); }
    // The cast comes before the shift so that a negative value shifts as unsigned: -3 becomes
    // 0xFFFFFFF6, whose upper 30 bits are -3 again. The value has to fit 30 signed bits.
    static std::uint32_t Rk(int value) { return static_cast<std::uint32_t>(value) << 2 | 2; }
    // "row,col=value" for every entry, the value being the RK number (or b for a blank).
    std::map<std::string, std::string> Dump() const {
        std::map<std::string, std::string> out;
        for (int r = 0; r < RowCount(); ++r)
            for (int k = 0; k < RowCellCount(r); ++k) {
                // Numbers are cut to int, which is exact for the integers that Put stores; a blank
                // shows its format instead, so b7 is a blank in format 7.
                const TCell &c = RowAt(r)->ItemAt(k);
                out[std::to_string(r) + "," + std::to_string(c.Column())] =
                    c.IsBlank() ? "b" + std::to_string(c.FormatIndex())
                                : std::to_string(static_cast<int>(c.GetNumber().Value));
            }
        return out;
    }
};

// Adds one to the caller's counter when destroyed, so a test can tell a leak from a single or a
// double release.
class CountedNumber : public TNumberRecord {
public:
    CountedNumber(double v, int &freed) : TNumberRecord(v), FFreed(freed) {}
    ~CountedNumber() override { ++FFreed; }
    // Kept as an object, so that its release can be counted.
    int CellKind() const override { return 0; }

private:
    int &FFreed;
};

// Returns the adapter's error code, or -1 when nothing is thrown, which keeps "no error" apart
// from code 0. Exceptions of other types pass through to the test.
int ErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

TEST(RowList, FindColProbesFromTheColumnItself) {
    struct Case {
        std::vector<int> Columns;
        int Column;
        bool Found;
        // On a miss the index is where the column would go in: 20 in {0, 10, 30} gives 2, 31 gives
        // 3, an empty row 0. Columns ascend from 0 without repeats, so an entry never stands at an
        // index above its column; a search may start there, as in the dense row where column 5 is
        // at index 5.
        int Index;
    } cases[] = {
        {{}, 5, false, 0},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, true, 5},
        {{0, 10, 30}, 20, false, 2},
        {{0, 10, 30}, 31, false, 3},
        {{3, 4}, 0, false, 0},
        {{3, 4, 100, 16383}, 16383, true, 3},
    };
    for (const auto &c : cases) {
        TCellAndRowRecordList row(nullptr, 0);
        for (int col : c.Columns)
            row.AppendCell(TCell::MakeInlineRk(col, 0, 2));
        int index = -1;
        EXPECT_EQ(row.FindCol(c.Column, index), c.Found) << c.Column;
        EXPECT_EQ(index, c.Index) << c.Column;
    }
}

TEST(RowList, PutCellReplacesAndReleasesTheOldRecordOnce) {
    int freed = 0;
    TCellAndRowRecordList row(nullptr, 0);
    row.PutCell(TCell::FromRecord(4, 0, new CountedNumber(1.5, freed)));
    row.PutCell(TCell::FromRecord(2, 0, new CountedNumber(2.5, freed)));
    // Column 4 is taken, so this replaces 1.5 and frees it, while 2.5 before it only went in
    // ahead.
    row.PutCell(TCell::FromRecord(4, 1, new CountedNumber(3.5, freed)));
    EXPECT_EQ(freed, 1);
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.ItemAt(0).Column(), 2);
    EXPECT_EQ(row.ItemAt(1).GetNumber().Value, 3.5);
    // The pointer has to be taken before the detach, because the row gives the record up there
    // without freeing it. Ownership passes to detached, and the count stays at 1 until the reset.
    std::unique_ptr<TBaseRowColRecord> detached(row.ItemAt(0).EntryRecord());
    row.DetachCellAt(0); // the caller owns it now
    EXPECT_EQ(freed, 1);
    detached.reset();
    EXPECT_EQ(freed, 2);
    row.ClearCells();
    // Clearing frees the one record left, 3.5. The detached one is not freed again, which would
    // make 4.
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(row.Capacity(), 0);
    EXPECT_THROW(row.ItemAt(0), Exception);
    // An empty row takes an insertion at index 0 only; 1 is already past the end.
    EXPECT_THROW(row.InsertCellAt(1, TCell::MakeBlank(0, 0)), Exception);
}

TEST(RowList, CopyOntoItselfIsAnInternalError) {
    TTestRows rows;
    rows.Put(0, 0, 1);
    // Code 0 is the internal error. Copying a list onto itself is refused at both levels, for one
    // row and for the whole list.
    EXPECT_EQ(ErrorOf([&] { rows.Row(0).CopyCellsFrom(&rows.Row(0), nullptr); }), 0);
    EXPECT_EQ(ErrorOf([&] { rows.CopyRowsFrom(rows, nullptr); }), 0);
    TTestRows copy;
    copy.CopyRowsFrom(rows, nullptr);
    EXPECT_EQ(copy.Dump(), rows.Dump());
}

TEST(RowList, InsertingPastTheLastRowFailsWithoutChange) {
    TTestRows rows;
    rows.Put(MaxRowIndex, 0, 1);
    rows.Put(0, 0, 2);
    int error = -1;
    try {
        // After the copy mode come the copies across, the copies down, the target column and the
        // target row. This inserts one copy of row 0 at row 0, which would push the last row out.
        rows.InsertAndCopyCells(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 0, nullptr, rcmAll, 0, 1, 0, 0);
    } catch (const EZoduVerXlsAdapterException &e) {
        error = e.ErrorCode();
        // The message counts from 1: index 1048575 would move to 1048576, which is row 1048577.
        EXPECT_NE(std::u16string(e.Message()).find(u"(1048577)"), std::u16string::npos);
        EXPECT_NE(std::u16string(e.Message()).find(u"is 1048576."), std::u16string::npos);
    }
    EXPECT_EQ(error, 49);
    // The limit is checked before any row moves, so the list keeps its length.
    EXPECT_EQ(rows.RowCount(), MaxRowIndex + 1);

    TTestRows fits; // one row short of the last: the insertion moves it onto the last row
    fits.Put(MaxRowIndex - 1, 0, 1);
    fits.InsertAndCopyCells(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 0, nullptr, rcmAll, 0, 1, 0, 0);
    EXPECT_EQ(fits.RowCount(), MaxRowIndex + 1);
}

TEST(RowList, InsertingColumnsPastTheLastColumnFailsNamingIt) {
    TTestRows rows;
    rows.Put(0, 2, 1);
    rows.Put(0, MaxColIndex - 1, 2);
    try {
        // The range is two columns wide, so one copy shifts by 2: index 16382 would land on 16384,
        // named as column 16385 in the message.
        rows.InsertAndCopyCells(TXlsCellRange::Create(0, 2, 0, 3), 0, nullptr, rcmAll, 1, 0, 2, 0);
        ADD_FAILURE();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 50);
        EXPECT_NE(std::u16string(e.Message()).find(u"(16385)"), std::u16string::npos);
    }
    // Column 2 would have fitted after the shift, but it has not moved either: the insertion
    // happens whole or not at all.
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,2", "1"}, {"0,16382", "2"}}));

    TTestRows fits; // shifted onto the last column exactly
    fits.Put(0, MaxColIndex - 2, 2);
    fits.InsertAndCopyCells(TXlsCellRange::Create(0, 2, 0, 3), 0, nullptr, rcmNone, 1, 0, 2, 0);
    EXPECT_EQ(fits.Dump(), (std::map<std::string, std::string>{{"0,16383", "2"}}));
}

TEST(RowList, InsertedColumnsTakeCopiesOfTheRange) {
    TTestRows rows;
    rows.Put(0, 0, 1);
    rows.Put(0, 1, 2);
    rows.Put(1, 1, 3);
    rows.Put(1, 2, 4);
    // Two copies of B1:B2 go in at column B itself, so the source moves along with the cells it
    // pushes right. Row 0 ends as 1, 2, 2, 2, the last being the original from column 1, now in
    // column 3.
    rows.InsertAndCopyCells(TXlsCellRange::Create(0, 1, 1, 1), 0, nullptr, rcmAll, 2, 0, 1, 0);
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{
                               {"0,0", "1"}, {"0,1", "2"}, {"0,2", "2"}, {"0,3", "2"},
                               {"1,1", "3"}, {"1,2", "3"}, {"1,3", "3"}, {"1,4", "4"}}));
}

TEST(RowList, PartialRowInsertKeepsEverythingOutsideTheBand) {
    TTestRows rows;
    for (int r = 0; r < 3; ++r) {
        rows.Put(r, 0, 10 + r);
        rows.Put(r, 1, 20 + r);
        // A different height for each row shows below whether the row records stayed where they
        // were. Only part of each row moves, so its properties must not go with the cells.
        rows.Row(r).RowRecord = std::make_unique<TRowRecord>(300 + r, false);
    }
    // Two copies of B1:B1 inserted at B2: column B moves down by two, column A stays.
    rows.InsertAndCopyCells(TXlsCellRange::Create(0, 1, 0, 1), 0, nullptr, rcmAll, 0, 2, 1, 1);
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,0", "10"}, {"0,1", "20"}, {"1,0", "11"},
                                                               {"1,1", "20"}, {"2,0", "12"}, {"2,1", "20"},
                                                               {"3,1", "21"}, {"4,1", "22"}}));
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(rows.Row(r).RowRecord) << r;
        EXPECT_EQ(rows.Row(r).RowRecord->Height(), 300 + r);
    }
    EXPECT_EQ(rows.RowCount(), 5);
    // Rows 3 and 4 were made only to take the shifted cells, so they have no row record.
    EXPECT_FALSE(rows.Row(3).RowRecord);
}

TEST(RowList, TrailingRowsLeftEmptyByTheBandShiftGo) {
    TTestRows rows;
    rows.Put(0, 0, 1);
    rows.Put(1, 0, 2);
    // Column D is empty, but moving its band down by three reaches as far as row 4. Rows made for
    // that hold nothing afterwards and have to go, or the list would grow with every such insert.
    rows.InsertAndCopyCells(TXlsCellRange::Create(0, 3, 0, 3), 0, nullptr, rcmAll, 0, 3, 3, 0);
    EXPECT_EQ(rows.RowCount(), 2);
}

TEST(RowList, CopyModesOfFullRowInserts) {
    struct Case {
        int Mode;
        std::map<std::string, std::string> Expected;
        // Two copies of row 0 go in at row 1, so the old row 1 is at row 3 in every mode. Formats
        // turn the copied cell into a blank in format 7. Formulas bring the row record along but
        // no number.
        bool RowRecordCopied;
    } cases[] = {
        {rcmNone, {{"3,0", "2"}}, false},
        {rcmFormats, {{"1,0", "b7"}, {"2,0", "b7"}, {"3,0", "2"}}, true},
        {rcmAll, {{"1,0", "1"}, {"2,0", "1"}, {"3,0", "2"}}, true},
        {rcmFormulas, {{"3,0", "2"}}, true}, // numbers are not formulas
    };
    for (const auto &c : cases) {
        TTestRows rows;
        rows.Row(0).PutCell(TCell::MakeInlineRk(0, 7, TTestRows::Rk(1)));
        rows.Row(0).RowRecord = std::make_unique<TRowRecord>(500, false);
        rows.Put(1, 0, 2);
        rows.InsertAndCopyCells(TXlsCellRange::Create(0, 0, 0, MaxColIndex), 0, nullptr, c.Mode, 0, 2, 0, 1);
        auto dump = rows.Dump();
        EXPECT_EQ(dump["0,0"], "1");
        // The source row is checked once for all modes and taken out, so Expected lists only what
        // was inserted or moved.
        dump.erase("0,0");
        EXPECT_EQ(dump, c.Expected) << c.Mode;
        EXPECT_EQ(rows.RowCount(), 4) << c.Mode;
        EXPECT_EQ(static_cast<bool>(rows.Row(1).RowRecord), c.RowRecordCopied) << c.Mode;
    }
}

TEST(RowList, DeletingWholeRowsTellsHowManyWereThere) {
    TTestRows rows;
    for (int r = 0; r < 4; ++r)
        rows.Put(r, 0, r);
    rows.RemoveRange(TXlsCellRange::Create(2, 0, 4, MaxColIndex), 1, nullptr, 0);
    // The range asks for rows 2 to 4, but the list ends at row 3. The hook gets the count of rows
    // that exist, 2, not the 3 asked for.
    EXPECT_EQ(rows.Deleted, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,0", "0"}, {"1,0", "1"}}));
}

TEST(RowList, DeletingPartsOfRowsAndColumnsClosesTheGap) {
    TTestRows rows;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows.Put(r, c, r * 10 + c);
    TTestRows cols;
    cols.CopyRowsFrom(rows, nullptr);
    // The number after the range stands for rows closing up, the last one for columns. Here column
    // B alone moves up: 1, 11, 21 becomes 11, 21, and row 2 has no B cell left.
    rows.RemoveRange(TXlsCellRange::Create(0, 1, 0, 1), 1, nullptr, 0); // B1, cells below move up
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,0", "0"}, {"0,1", "11"}, {"0,2", "2"},
                                                               {"1,0", "10"}, {"1,1", "21"}, {"1,2", "12"},
                                                               {"2,0", "20"}, {"2,2", "22"}}));
    cols.RemoveRange(TXlsCellRange::Create(0, 1, 1, 1), 0, nullptr, 1); // B1:B2, cells right move left
    EXPECT_EQ(cols.Dump(), (std::map<std::string, std::string>{{"0,0", "0"}, {"0,1", "2"}, {"1,0", "10"},
                                                               {"1,1", "12"}, {"2,0", "20"}, {"2,1", "21"},
                                                               {"2,2", "22"}}));
}

TEST(RowList, MovingOntoItselfKeepsEveryCellOnce) {
    struct Case {
        TXlsCellRange Range;
        int Top, Left;
        // Source and target overlap in the first three cases. Moving A1:A2 down by one puts 0
        // where 10 was, so 10 has to be on its way to row 2 before that. In the last case a whole
        // row lands on another, whose 10 and 11 are dropped.
        std::map<std::string, std::string> Expected;
    } cases[] = {
        {TXlsCellRange::Create(0, 0, 1, 0), 1, 0, {{"1,0", "0"}, {"2,0", "10"}, {"0,1", "1"}, {"1,1", "11"}}},
        {TXlsCellRange::Create(1, 0, 2, 0), 0, 0, {{"0,0", "10"}, {"0,1", "1"}, {"1,1", "11"}}},
        {TXlsCellRange::Create(0, 0, 1, 1), 0, 1, {{"0,1", "0"}, {"0,2", "1"}, {"1,1", "10"}, {"1,2", "11"}}},
        {TXlsCellRange::Create(0, 0, 0, MaxColIndex), 1, 0, {{"1,0", "0"}, {"1,1", "1"}}},
    };
    for (const auto &c : cases) {
        TTestRows rows;
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                rows.Put(r, col, r * 10 + col);
        rows.MoveCells(c.Range, c.Top, true, nullptr, c.Left);
        EXPECT_EQ(rows.Dump(), c.Expected) << c.Top << "," << c.Left;
    }
}

TEST(RowList, ClearingValuesLeavesFormattedBlanks) {
    TTestRows rows;
    rows.Row(0).PutCell(TCell::MakeInlineRk(0, 5, TTestRows::Rk(9)));
    rows.Row(0).PutCell(TCell::MakeBlank(1, 6));
    rows.Put(0, 2, 3);
    // Clearing values leaves each cell as a blank in its old format, and a cell that is blank
    // already stays as it is.
    rows.ClearRangeValues(TXlsCellRange::Create(0, 0, 0, 1));
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,0", "b5"}, {"0,1", "b6"}, {"0,2", "3"}}));
    // ClearRange removes the entries themselves, format included. The range may reach past the
    // last row; only row 0 exists here.
    rows.ClearRange(TXlsCellRange::Create(0, 1, 5, 2));
    EXPECT_EQ(rows.Dump(), (std::map<std::string, std::string>{{"0,0", "b5"}}));
}

TEST(RowList, WritesRunsAsMulRecordsOfTheSizeItReports) {
    TTestRows rows;
    auto &row = rows.Row(3);
    for (int c = 0; c < 3; ++c)
        row.PutCell(TCell::MakeInlineRk(c, 0, TTestRows::Rk(c)));
    // This number has no RK form, so it ends the RK run and is written as a NUMBER of its own.
    row.PutCell(TCell::FromRecord(3, 0, new TNumberRecord(0.123456789)));
    row.PutCell(TCell::MakeBlank(4, 0));
    row.PutCell(TCell::MakeBlank(5, 0));
    row.PutCell(TCell::MakeInlineRk(7, 0, TTestRows::Rk(7)));
    THeaderRecordingStream headers;
    rows.WriteRows(headers, TCellSaveState{}, TXlsCellRange());
    // The MULRK body is row, first column, three cells of 6 bytes and last column: 2 + 2 + 18 + 2
    // = 24. The MULBLANK has 2 bytes for each cell, so 2 + 2 + 4 + 2 = 10. Column 7 stands alone
    // after the gap at 6 and stays a plain RK.
    EXPECT_EQ(headers.Headers, (std::vector<std::pair<int, int>>{{0x00BD, 24}, {0x0203, 14}, {0x00BE, 10},
                                                                 {0x027E, 10}}));
    TBiffBytesStream stream;
    rows.WriteRows(stream, TCellSaveState{}, TXlsCellRange());
    // The size is worked out apart from the writing, so it has to foresee the same joins, with and
    // without a range.
    EXPECT_EQ(static_cast<std::int64_t>(stream.Bytes.size()), rows.SaveSizeOf(TXlsCellRange()));
    // Columns 1 to 4 cut both runs: two RK cells are left of three, 4 + 6 + 12 = 22 bytes, and the
    // single blank becomes a plain BLANK of 10.
    TXlsCellRange part = TXlsCellRange::Create(0, 1, 3, 4);
    TBiffBytesStream partStream;
    rows.WriteRows(partStream, TCellSaveState{}, part);
    EXPECT_EQ(static_cast<std::int64_t>(partStream.Bytes.size()), rows.SaveSizeOf(part));
    EXPECT_EQ(partStream.Bytes.size(), 22u + 18u + 10u); // a two-cell MULRK, the number, one blank
}

// Every answer and byte of a row: its entries, sizes, BIFF with joined runs, pocket records.
std::string Describe(const TCellAndRowRecordList &row) {
    std::string out;
    for (int k = 0; k < row.Count(); ++k) {
        const TCell c = row.ItemAt(k);
        // The text rounds the number to six decimals; exact values are covered by the bytes added
        // below.
        out += std::to_string(c.Column()) + ":" + std::to_string(c.FormatIndex()) + ":" +
               std::to_string(c.GetNumber().Value) + (c.IsBlank() ? "b" : "") + (c.IsInlineRk() ? "r" : "") + " ";
    }
    TBiffBytesStream biff;
    const_cast<TCellAndRowRecordList &>(row).WriteAll(biff, TCellSaveState{}, 5);
    TMemoryStream memory;
    TPxlStream pocket(memory);
    const_cast<TCellAndRowRecordList &>(row).WritePocket(pocket, 5, TCellSaveState{});
    out += "size " + std::to_string(row.SaveSize()) + " " + std::to_string(row.SaveSizeNoHeaders()) + " biff";
    for (std::uint8_t b : biff.Bytes)
        out += " " + std::to_string(b);
    out += " pocket";
    for (std::uint8_t b : memory.Data())
        out += " " + std::to_string(b);
    return out;
}

// A row of RK numbers and blanks keeps two words an entry until another kind arrives; either way
// it answers and writes the same.
TEST(RowList, NarrowAndWideRowsOfTheSameEntriesAnswerTheSame) {
    // The plus sign turns each lambda into a plain function pointer, which gives the list one
    // element type. The edits build on one another, so their order matters: after the blank at
    // column 2 and the first entry's move to column 0, index 2 is column 3, and that is what
    // DeleteCellAt(2) removes.
    const auto edits = {
        +[](TCellAndRowRecordList &row) { row.PutCell(TCell::MakeBlank(2, 9)); },
        +[](TCellAndRowRecordList &row) { row.ReplaceCellAt(0, TCell::MakeInlineRk(0, 4, TTestRows::Rk(-3))); },
        +[](TCellAndRowRecordList &row) { row.SetCellXF(1, 17); },
        +[](TCellAndRowRecordList &row) { row.DeleteCellAt(2); },
        +[](TCellAndRowRecordList &row) { row.ShiftColsForInsert(0, TXlsCellRange::Create(0, 3, 0, 3), nullptr, 2); },
        +[](TCellAndRowRecordList &row) { row.InsertCellAt(0, TCell::MakeBlank(0, 1)); },
    };
    TCellAndRowRecordList narrow(nullptr, 0), wide(nullptr, 0);
    for (TCellAndRowRecordList *row : {&narrow, &wide})
        for (int c : {1, 3, 4, 8})
            row->PutCell(c == 4 ? TCell::MakeBlank(c, 2) : TCell::MakeInlineRk(c, 0, TTestRows::Rk(c * 10)));
    EXPECT_TRUE(narrow.HoldsNarrowEntries());
    // A NUMBER record forces the wide form, although 0.1 itself has an RK form. Deleting the entry
    // again leaves both rows with the same cells.
    wide.PutCell(TCell::FromRecord(9, 0, new TNumberRecord(0.1)));
    EXPECT_FALSE(wide.HoldsNarrowEntries());
    wide.DeleteCellAt(wide.Count() - 1);
    EXPECT_EQ(Describe(narrow), Describe(wide));
    for (auto edit : edits) {
        edit(narrow);
        edit(wide);
        EXPECT_TRUE(narrow.HoldsNarrowEntries());
        EXPECT_EQ(Describe(narrow), Describe(wide));
        for (int k = 0; k < narrow.Count(); ++k)
            EXPECT_TRUE(narrow.ItemAt(k) == wide.ItemAt(k)) << k;
    }
    TCellAndRowRecordList copy(nullptr, 0);
    // The copy is taken from the wide row and has to answer like the narrow one, so the form of
    // the source must not show.
    copy.CopyCellsFrom(&wide, nullptr);
    EXPECT_EQ(Describe(copy), Describe(narrow));

    // The entries already there survive the change of form.
    const std::string before = Describe(narrow);
    // FromRecord takes a raw pointer and becomes the owner, hence the release().
    narrow.PutCell(TCell::FromRecord(200, 3, TBoolErrRecord::FromBoolean(true).release()));
    EXPECT_FALSE(narrow.HoldsNarrowEntries());
    narrow.DeleteCellAt(narrow.Count() - 1);
    EXPECT_EQ(Describe(narrow), before);
    narrow.ClearCells();
    // With no entries left the row starts over in the narrow form.
    EXPECT_TRUE(narrow.HoldsNarrowEntries());
    EXPECT_EQ(narrow.Count(), 0);
}

// A row of RK numbers of one format in columns one after another keeps one word an entry; an edit
// that breaks the run changes the form, never an answer or a byte written.
TEST(RowList, RunsOfNumbersAnswerAsWideRowsAcrossEveryEdit) {
    using TRow = TCellAndRowRecordList;
    // The value follows from the column, 20 in column 2 up to 60 in column 6, so an entry that
    // ends up in the wrong place shows in the answers.
    const auto rk = [](int c, int format = 0) { return TCell::MakeInlineRk(c, format, TTestRows::Rk(c * 10)); };
    const struct {
        const char *Name;
        std::function<void(TRow &)> Edit;
        // Whether the row still holds its one-word form after the edit. Dropping either end leaves
        // consecutive columns and keeps it, and so does a cleared row. Column 1 in front gives it
        // up, although columns 1 to 6 would be consecutive: the run grows at its end only.
        bool StaysRun;
    } cases[] = {
        {"append", [&](TRow &row) { row.PutCell(rk(7)); }, true},
        {"append after a gap", [&](TRow &row) { row.PutCell(rk(8)); }, false},
        {"append another format", [&](TRow &row) { row.PutCell(rk(7, 3)); }, false},
        {"append a blank", [&](TRow &row) { row.PutCell(TCell::MakeBlank(7, 0)); }, false},
        {"append a record", [&](TRow &row) { row.PutCell(TCell::FromRecord(7, 0, new TNumberRecord(0.1))); }, false},
        {"append unchecked", [&](TRow &row) { row.AppendCell(rk(7)); }, true},
        {"append unchecked out of order", [&](TRow &row) { row.AppendCell(rk(9)); }, false},
        {"new value", [&](TRow &row) { row.PutCell(TCell::MakeInlineRk(4, 0, TTestRows::Rk(-7))); }, true},
        {"new format", [&](TRow &row) { row.SetCellXF(2, 5); }, false},
        {"first deleted", [&](TRow &row) { row.DeleteCellAt(0); }, true},
        {"last deleted", [&](TRow &row) { row.DeleteCellAt(row.Count() - 1); }, true},
        {"middle deleted", [&](TRow &row) { row.DeleteCellAt(2); }, false},
        {"middle detached", [&](TRow &row) { row.DetachCellAt(1); }, false},
        {"inserted in front", [&](TRow &row) { row.PutCell(rk(1)); }, false},
        {"columns inserted inside",
         [&](TRow &row) { row.ShiftColsForInsert(0, TXlsCellRange::Create(0, 4, 0, 4), nullptr, 1); }, false},
        {"cleared", [&](TRow &row) { row.ClearCells(); }, true},
        {"trimmed", [&](TRow &row) { row.TrimCapacity(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh rows for each case, so the edits do not add up.
        TRow run(nullptr, 0), wide(nullptr, 0);
        for (TRow *row : {&run, &wide})
            for (int col = 2; col <= 6; ++col)
                row->PutCell(rk(col));
        // The 0.5 record takes this row out of the run form and is then deleted, which leaves
        // columns 2 to 6 in both rows.
        wide.PutCell(TCell::FromRecord(100, 0, new TNumberRecord(0.5)));
        wide.DeleteCellAt(wide.Count() - 1);
        ASSERT_TRUE(run.HoldsRun());
        ASSERT_EQ(Describe(run), Describe(wide));
        c.Edit(run);
        c.Edit(wide);
        EXPECT_EQ(run.HoldsRun(), c.StaysRun);
        EXPECT_EQ(Describe(run), Describe(wide));
        // And the row goes on taking entries in whatever form it is in.
        for (TRow *row : {&run, &wide}) {
            // Column 12 leaves a gap and the blank at column 0 goes in front, so a row still in
            // the run form has to change over here with its entries intact.
            row->PutCell(rk(12));
            row->PutCell(TCell::MakeBlank(0, 1));
        }
        EXPECT_EQ(Describe(run), Describe(wide));
        for (int k = 0; k < run.Count(); ++k) {
            int at;
            // Each column has to be found at its own index, which also shows that the entries are
            // in order without repeats. FindCol runs first and sets at before it is compared.
            EXPECT_TRUE(run.FindCol(run.ItemAt(k).Column(), at) && at == k) << k;
            EXPECT_TRUE(run.ItemAt(k) == wide.ItemAt(k)) << k;
        }
    }
}

} // namespace
} // namespace sheet
