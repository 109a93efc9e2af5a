// Row cell lists: which cells join into MULRK and MULBLANK, what the size walk counts, and the
// formula cells the formula cache learns of.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/xls/cells/CellRecordList.h"
#include "sheet/xls/cells/CellValueRecords.h"
#include "sheet/xls/records/MemOle2.h"
#include "sheet/xls/records/SaveData.h"
#include "sheet/xls/records/tests/AdapterCode.h"
#include "sheet/xls/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Fills cell lists, writes them and compares the records, bytes and sizes with values worked out
// by hand. The helpers turn a string of letters into cells and a written list into "id:length"
// strings, so a case fits on a line. The later tests cover the errors for columns and rows past
// the grid, replacing and deleting cells, and the formula cache, for which a stub formula cell
// stands in.
std::int32_t RK(double x) {
    return TRKRecord::FromDouble(x)->RK;
}

// One entry per cell: 'r' inline RK, 'b' blank, 'n' number record, 'x' NaN number, 'k' RK record.
template <class List> void Fill(List &list, const std::string &kinds, const std::vector<int> &cols) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Each cell gets its own XF, 15, 16, 17 and so on, so the cases also show that cells with
        // different formats still join.
        const int col = cols[i], xf = 15 + static_cast<int>(i);
        switch (kinds[i]) {
        case 'r':
            list.SetCell(TCell::OfRK(col, xf, RK(col)));
            break;
        case 'b':
            list.SetCell(TCell::OfRecord(col, xf, &TBlankRecord::Shared()));
            break;
        case 'n':
            // 1.23456789 has no RK form: neither it nor 100 times it is a whole number or a double
            // with 34 zero low bits.
            list.SetCell(TCell::OfRecord(col, xf, new TNumberRecord(1.23456789)));
            break;
        case 'x':
            list.SetCell(TCell::OfRecord(col, xf, new TNumberRecord(std::numeric_limits<double>::quiet_NaN())));
            break;
        case 'k':
            // The same kind of value as 'r', but held in a record object rather than inline; this
            // is what the "kk" case depends on.
            list.SetCell(TCell::OfRecord(col, xf, new TRKRecord(RK(2))));
            break;
        }
    }
}

// The records written, as "id:length" in order.
std::vector<std::string> Written(TCellRecordList &list, const TXlsCellRange &range, int row, std::int64_t &size) {
    THeaderRecordingStream out;
    size = list.WriteRange(&out, nullptr, range, row);
    std::vector<std::string> records;
    for (auto [id, length] : out.Headers) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04X:%d", id, length);
        records.push_back(buf);
    }
    // The recorded bytes leave out the headers, so 4 is added for each.
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size() + 4 * out.Headers.size()), size)
        << "the size walk counts what is written";
    // With a null stream the list only counts. The result must match the real write, because the
    // size is asked for separately from writing.
    EXPECT_EQ(list.WriteRange(nullptr, nullptr, range, row), size);
    return records;
}

} // namespace

TEST(CellRecordList, JoinsRunsOnlyInWorksheetRows) {
    const TXlsCellRange all = TCellRecordList::WholeSheet();
    struct Case {
        const char *what;
        std::string kinds;
        std::vector<int> cols;
        TXlsCellRange range;
        std::vector<std::string> row;   // a worksheet row
        std::vector<std::string> plain; // a plain cell list
    };
    // Lengths leave out the 4-byte header. Three joined RK cells take 14 + 6 + 8 - 4 = 24, and two
    // take 14 + 8 - 4 = 18. Two joined blanks take 10 + 4 - 4 = 10, and four take 10 + 2 + 2 + 4 -
    // 4 = 14. Single cells have 6 bytes of row, column and XF before the value: 10 for RK, 14 for
    // a number, 8 for an error and 6 for a blank.
    const Case cases[] = {
        {"three adjacent RK cells", "rrr", {3, 4, 5}, all, {"00BD:24"}, {"027E:10", "027E:10", "027E:10"}},
        {"a gap", "rr", {3, 5}, all, {"027E:10", "027E:10"}, {"027E:10", "027E:10"}},
        {"RK then blank", "rb", {3, 4}, all, {"027E:10", "0201:6"}, {"027E:10", "0201:6"}},
        {"two blanks", "bb", {3, 4}, all, {"00BE:10"}, {"0201:6", "0201:6"}},
        {"blank runs of four", "bbbb", {0, 1, 2, 3}, all, {"00BE:14"}, {"0201:6", "0201:6", "0201:6", "0201:6"}},
        {"a run stops at the range's right column",
         "rrr",
         {3, 4, 5},
         TXlsCellRange::Create(0, 0, 10, 4),
         {"00BD:18"},
         {"027E:10", "027E:10"}},
        {"cells left of the range are skipped", "rrr", {3, 4, 5}, TXlsCellRange::Create(0, 4, 10, 255), {"00BD:18"},
         {"027E:10", "027E:10"}},
        {"RK records are not inline values", "kk", {1, 2}, all, {"027E:10", "027E:10"}, {"027E:10", "027E:10"}},
        {"numbers that have no RK form", "nrn", {1, 2, 3}, all, {"0203:14", "027E:10", "0203:14"},
         {"0203:14", "027E:10", "0203:14"}},
        {"NaN as the #NUM! error", "x", {1}, all, {"0205:8"}, {"0205:8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists get the same cells, so a difference in the output comes from the list type
        // alone.
        TCellAndRowRecordList row(nullptr, 4);
        TCellRecordList plain(nullptr, 4);
        Fill(row, c.kinds, c.cols);
        Fill(plain, c.kinds, c.cols);
        std::int64_t size = 0;
        EXPECT_EQ(Written(row, c.range, 2, size), c.row);
        EXPECT_EQ(Written(plain, c.range, 2, size), c.plain);
    }
}

TEST(CellRecordList, WritesMulRKAndMulBlankBytes) {
    TCellAndRowRecordList row(nullptr, 4);
    row.SetCell(TCell::OfRK(3, 20, RK(1)));
    row.SetCell(TCell::OfRK(4, 21, RK(1.5)));
    row.SetCell(TCell::OfRK(5, 22, RK(3)));
    row.SetCell(TCell::OfRecord(7, 30, &TBlankRecord::Shared()));
    row.SetCell(TCell::OfRecord(8, 31, &TBlankRecord::Shared()));
    TSaveData save;
    save.XFMap = std::vector<int>(40);
    // Shifting each index by 100 makes a mapped XF easy to tell from a raw one: 20 has to show up
    // as 120.
    for (int i = 0; i < 40; ++i)
        save.XFMap[static_cast<std::size_t>(i)] = i + 100;
    MemOle2 out;
    // The RK run takes 14 + 6 + 8 = 28 bytes and the blank run 10 + 4 = 14, headers included. The
    // gap at column 6 and the change of kind keep them apart.
    EXPECT_EQ(row.WriteRecords(out, &save, 9), 28 + 14);
    const TBytes b = out.GetBytes();
    // After the id, length, row and first column come pairs of XF and RK: 1, 1.5 and 3 are
    // 0x3FF00000, 0x3FF80000 and 0x40080000, low byte first. Each record closes with its last
    // column, 5 and then 8.
    const TBytes expected = {0xBD, 0x00, 24, 0, 9,    0, 3, 0, 120, 0, 0,  0, 0xF0, 0x3F, 121, 0, 0, 0, 0xF8, 0x3F,
                             122,  0,    0,  0, 0x08, 0x40, 5, 0, 0xBE, 0, 10, 0, 9, 0, 7, 0, 130, 0, 131, 0, 8, 0};
    EXPECT_EQ(b, expected);
    EXPECT_EQ(row.StoredSize(), 42);
    row.SetRow(TRowRecord::WithHeight(300, false));
    // The ROW record adds 4 header bytes and a 16-byte body.
    EXPECT_EQ(row.StoredSize(), 42 + 20) << "a worksheet row counts its ROW record";
}

TEST(CellRecordList, WritesNothingForRowsOutsideTheRangeAndChecksTheGrid) {
    TCellAndRowRecordList row(nullptr, 4);
    TCellRecordList empty(nullptr, 0);
    EXPECT_EQ(empty.WriteRange(nullptr, nullptr, TCellRecordList::WholeSheet(), 0), 0);
    row.SetCell(TCell::OfRK(1, 15, RK(1)));
    TBiffBytesStream out;
    // The range starts at row 3, so row 2 gives size 0 and leaves the stream untouched.
    EXPECT_EQ(row.WriteRange(&out, nullptr, TXlsCellRange::Create(3, 0, 5, 255), 2), 0);
    EXPECT_TRUE(out.Bytes.empty());

    // Runs past the last column of the format are refused before they are finished.
    TCellAndRowRecordList wide(nullptr, 4);
    wide.SetCell(TCell::OfRK(255, 15, RK(1)));
    wide.SetCell(TCell::OfRK(256, 15, RK(2)));
    MemOle2 mem;
    // The range reaches column 16383, so it doesn't cut off column 256; the error has to come from
    // the check on the run's last column.
    EXPECT_EQ(AdapterCode([&] { wide.WriteRange(&mem, nullptr, TXlsCellRange::Create(0, 0, 9, 16383), 0); }), 50);
    TCellAndRowRecordList tall(nullptr, 4);
    tall.SetCell(TCell::OfRK(1, 15, RK(1)));
    MemOle2 mem2;
    // The range allows row 65536 here, so it is the limit of the format that refuses it and not
    // the range.
    EXPECT_EQ(AdapterCode([&] { tall.WriteRange(&mem2, nullptr, TXlsCellRange::Create(0, 0, 70000, 255), 65536); }),
              49);
}

TEST(CellRecordList, ReplacesCellsByColumnAndKeepsThemInOrder) {
    TCellAndRowRecordList row(nullptr, 1);
    row.SetCell(TCell::OfRK(5, 1, RK(5)));
    row.SetCell(TCell::OfRK(2, 1, RK(2)));
    // Column 5 is already taken, so this replaces its inline RK and the count stays at 2.
    row.SetCell(TCell::OfRecord(5, 2, new TNumberRecord(1.23456789)));
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.At(0).Col(), 2);
    EXPECT_EQ(row.At(1).XF(), 2);
    EXPECT_FALSE(row.At(1).IsInlineRK());
    // The argument is a position, not a column: this removes the cell at column 2, and position 1
    // no longer exists.
    row.DeleteCell(0);
    EXPECT_EQ(row.Count(), 1);
    EXPECT_THROW(row.At(1), Exception);
}

namespace {

// A formula cell as the cache sees it.
class TChainCell : public TCellRecord, public TFormulaChainRecord {
public:
    // The stub has no copy to give, so a test that uses it mustn't copy its list.
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return nullptr; }
    int RecordId() const override { return 6; }
    void WriteBiff(IDataStream &, TSaveData *, int) override {}
    int PocketId() const override { return 6; }
    int Row() const override { return 0; }
    int Col() const override { return 0; }
    TParsedTokenList *Tokens() override { return nullptr; }
    TSingleFormulaValue CachedValue() const override { return {}; }
    void ClearValue() override {}
    void ResetStamps() override {}
    void Compute(TExcelFile *, std::uint16_t, int, TCalcState &) override {}
};

// Walks the linked chain instead of asking for a count, so a record that wasn't unlinked shows up.
int CacheCount(const TFormulaCache &cache) {
    int n = 0;
    for (auto *r = cache.First(); r; r = r->Next)
        ++n;
    return n;
}

} // namespace

TEST(CellRecordList, KeepsTheFormulaCacheInStep) {
    // Declared outside the block so that it outlives the list and can be checked after the list is
    // gone.
    TFormulaCache cache;
    {
        TCellRecordList list(&cache, 4);
        list.SetCell(TCell::OfRecord(0, 0, new TChainCell));
        list.SetCell(TCell::OfRecord(1, 0, new TChainCell));
        // An inline RK has no record object, so the cache must still count two.
        list.SetCell(TCell::OfRK(2, 0, RK(1)));
        EXPECT_EQ(CacheCount(cache), 2);
        list.SetCell(TCell::OfRecord(0, 0, new TNumberRecord(2.5)));
        EXPECT_EQ(CacheCount(cache), 1) << "a replaced formula leaves the cache";
        list.DeleteCell(1);
        EXPECT_EQ(CacheCount(cache), 0);
        // Leaves one formula in the list on purpose, so the end of the block has something to take
        // out of the cache.
        list.SetCell(TCell::OfRecord(4, 0, new TChainCell));
        EXPECT_EQ(CacheCount(cache), 1);
    }
    EXPECT_EQ(CacheCount(cache), 0) << "a freed list leaves nothing behind in the cache";
}
