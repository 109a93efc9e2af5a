// RK numbers and packed cell entries: what an entry keeps, what it frees, and the bytes it writes.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// One value and the RK number it must give. An RK keeps 30 bits of payload above two flag bits:
// bit 1 marks a signed integer instead of the top bits of a double, and bit 0 a value still to be
// divided by 100.
struct RkCase {
    double Value;
    bool Encodes;
    std::uint32_t Rk; // when it encodes
};

TEST(RkNumber, EncodesOnlyWhatDecodesBitForBit) {
    // 1.0000001 fits no form: its double has bits set below the top 30, and 100.00001 is no
    // integer. 536870911 is 2^29 - 1, the largest signed 30-bit integer, so the next integer has
    // to go through its double.
    const RkCase cases[] = {
        {1.0, true, (1u << 2) | 2},
        {0.1, true, (10u << 2) | 3}, // 10 divided by 100
        {-7.0, true, static_cast<std::uint32_t>(-7 << 2) | 2},
        {0.5, true, 0x3FE00000u},
        {1.0000001, false, 0},
        {536870911.0, true, (536870911u << 2) | 2},
        {536870912.0, true, 0x41C00000u}, // past the 30-bit integers, but its double fits
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {-0.0, true, 0x80000000u},
        {150.98, true, (15098u << 2) | 3}, // 150.98 * 100 is not exactly 15098
    };
    for (const auto &c : cases) {
        std::uint32_t rk = 0;
        EXPECT_EQ(TryEncodeRk(c.Value, rk), c.Encodes) << c.Value;
        if (c.Encodes) {
            EXPECT_EQ(rk, c.Rk) << c.Value;
            // -0.0 == 0.0 holds, so the sign is compared apart. An encoder that took -0.0 for the
            // integer 0 would pass the value check below and still lose the sign.
            EXPECT_EQ(std::signbit(RkToDouble(rk)), std::signbit(c.Value));
            EXPECT_EQ(RkToDouble(rk), c.Value);
        }
    }
}

// Counts its own destruction in the caller's int, which has to outlive the record.
class CountedRk : public TRKRecord {
public:
    CountedRk(std::uint32_t rk, int &freed) : TRKRecord(rk), FFreed(freed) {}
    ~CountedRk() override { ++FFreed; }

private:
    int &FFreed;
};

TEST(PackedCell, FromRkRecordFreesItAndKeepsTheNumber) {
    int freed = 0;
    std::uint32_t rk;
    ASSERT_TRUE(TryEncodeRk(42.5, rk));
    // FromRecord takes the record over: it copies the RK number into the entry and deletes the
    // object before it returns, so no release is needed at the end of the test.
    TCell cell = TCell::FromRecord(7, 21, new CountedRk(rk, freed));
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(cell.IsInlineRk());
    EXPECT_EQ(cell.Column(), 7);
    EXPECT_EQ(cell.FormatIndex(), 21);
    EXPECT_EQ(cell.EntryRecord(), nullptr);
    TCell clone = TCell::CloneEntry(cell, nullptr);
    EXPECT_EQ(clone, cell);
    EXPECT_EQ(clone.GetNumber().Value, 42.5);
    EXPECT_EQ(clone.GetNumber().Kind, fvNumber);
    EXPECT_EQ(clone.GetNumber().Error, 255);
    EXPECT_TRUE(clone.IsCellRecord());
    EXPECT_TRUE(clone.HasContent());
}

TEST(PackedCell, BlankCellsShareOneRecordThatReleaseKeeps) {
    TCell a = TCell::MakeBlank(0, 3), b = TCell::MakeBlank(16383, 4);
    EXPECT_EQ(a.EntryRecord(), SharedBlankRecord());
    EXPECT_EQ(b.EntryRecord(), SharedBlankRecord());
    // Both entries point at the same record. If either release deleted it, the second release and
    // the reads below would touch a dead object.
    a.ReleaseRecord();
    b.ReleaseRecord();
    EXPECT_EQ(SharedBlankRecord()->CellKind(), 2); // still alive
    EXPECT_TRUE(TCell::CloneEntry(a, nullptr).IsBlank());
    EXPECT_EQ(b.Column(), 16383);
    EXPECT_EQ(b.FormatIndex(), 4);
}

TEST(PackedCell, EmptyHoleAndContent) {
    TCell empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsHole());
    // With a null record the entry still carries column 3 and format 5, so it is a hole but not
    // empty. A default entry is both, and Reset turns the one into the other.
    TCell hole = TCell::FromRecord(3, 5, nullptr);
    EXPECT_FALSE(hole.IsEmpty());
    EXPECT_TRUE(hole.IsHole());
    // Column, format and RK are all zero here, yet this is a cell with content, so emptiness
    // cannot be told from zero fields alone.
    TCell zeroRk = TCell::MakeInlineRk(0, 0, 0);
    EXPECT_TRUE(zeroRk.HasContent());
    hole.Reset();
    EXPECT_TRUE(hole.IsEmpty());
}

TEST(PackedCell, ShiftAndRewrite) {
    // RK 6 is (1 << 2) | 2, the integer 1.
    TCell cell = TCell::MakeInlineRk(10, 2, 6);
    EXPECT_EQ(cell.Shifted(5).Column(), 15);
    EXPECT_EQ(cell.WithFormat(9).FormatIndex(), 9);
    EXPECT_EQ(cell.WithFormat(9).RkNumber(), 6u);
    EXPECT_EQ(cell.WithColumn(16383).Column(), 16383);
    // 10 + INT_MAX does not fit an int. The sum has to be caught as an overflow before the column
    // is range-checked, or it could wrap; column 16384, one past the last, is the plain range
    // error.
    EXPECT_THROW(cell.Shifted(std::numeric_limits<int>::max()), EIntOverflow);
    EXPECT_THROW(cell.WithColumn(16384), ERangeError);
}

TEST(PackedCell, WritesInlineRkAsFourteenBytes) {
    TBiffBytesStream stream;
    std::uint32_t rk;
    ASSERT_TRUE(TryEncodeRk(3.0, rk));
    TCell cell = TCell::MakeInlineRk(2, 0, rk);
    cell.WriteRecord(stream, TCellSaveState{}, 1, 5);
    // Little-endian words: record id 0x027E, body length 10, row 5, column 2, format, then the
    // four bytes of the RK. The RK of 3 is (3 << 2) | 2 = 14, which fits the lowest byte.
    // SavedSize counts the 4-byte header as well: 4 + 10 = 14.
    const TBytes expected = {0x7E, 0x02, 10, 0, 5, 0, 2, 0, 15, 0, // format 0 is written as 15
                             static_cast<std::uint8_t>(rk), 0, 0, 0};
    EXPECT_EQ(stream.Bytes, expected);
    EXPECT_EQ(cell.SavedSize(), 14);
}

TEST(PackedCell, FormatFieldFollowsTheWriteMode) {
    struct Case {
        int Mode;
        // Mode 1 writes the format, -1 writes zero in its place, and 0 leaves the two-byte field
        // out, hence 12 bytes instead of 14.
        std::size_t Size;
    } cases[] = {{1, 14}, {-1, 14}, {0, 12}};
    for (const auto &c : cases) {
        TBiffBytesStream stream;
        TCell::MakeInlineRk(0, 20, 6).WriteRecord(stream, TCellSaveState{}, c.Mode, 0);
        EXPECT_EQ(stream.Bytes.size(), c.Size) << c.Mode;
        // Byte 8 follows the 4-byte header, the row and the column, so it is the low byte of the
        // format. Mode 0 has no such field to look at.
        if (c.Mode == -1) {
            EXPECT_EQ(stream.Bytes[8], 0);
        } else if (c.Mode == 1) {
            EXPECT_EQ(stream.Bytes[8], 20);
        }
    }
}

// A number record the entry keeps as an object, as every number without an RK form once was.
class KeptNumber : public TNumberRecord {
public:
    using TNumberRecord::TNumberRecord;
    // This kind keeps FromRecord from unpacking the number, which gives the tests an object-backed
    // entry to compare the inline one with.
    int CellKind() const override { return 0; }
};

TBytes BiffBytes(const TCell &cell) {
    TBiffBytesStream stream;
    cell.WriteRecord(stream, TCellSaveState{}, 1, 3);
    return stream.Bytes;
}

TBytes PocketBytes(const TCell &cell) {
    TMemoryStream memory;
    TPxlStream stream(memory);
    cell.WritePocket(stream, TCellSaveState{}, 3, true, true);
    return memory.Data();
}

// An RK that spells an infinity or NaN (only a damaged file has one) is the #NUM! a NUMBER record
// of that value is: read, .xls bytes and .xlsx text alike.
TEST(PackedCell, RkOfNoNumberIsNumError) {
    // The high words of a quiet NaN, +infinity and -infinity; the last has the divide-by-100 bit
    // set, and infinity / 100 is still infinity.
    for (const std::uint32_t rk : {0x7FF80000u, 0x7FF00000u, 0xFFF00000u, 0x7FF00001u}) {
        SCOPED_TRACE(rk);
        const TCell cell = TCell::MakeInlineRk(3, 15, rk);
        const TCell fromRecord = TCell::FromRecord(3, 15, new TRKRecord(rk));
        const TCell number = TCell::FromRecord(3, 15, new TNumberRecord(RkToDouble(rk)));
        EXPECT_FALSE(cell.IsInlineRk());
        EXPECT_EQ(cell.GetValue(), TCellValue::FromError(ErrNum));
        for (const TCell &other : {fromRecord, number}) {
            EXPECT_EQ(BiffBytes(cell), BiffBytes(other));
            EXPECT_EQ(XlsxCellText(cell, false, false), XlsxCellText(other, false, false));
        }
        // The columns adjoin and lie within the limit, so only the value can refuse the join.
        // Joined, it would be written as a raw RK instead of the error.
        EXPECT_FALSE(cell.JoinsMul(TCell::MakeInlineRk(4, 15, rk), 255));
    }
}

TEST(PackedCell, NumberWithoutRkFormIsKeptInTheEntryAndWritesAsItsRecord) {
    const double values[] = {1.0000001,
                             1e300,
                             -1.25e-300,
                             3.141592653589793,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        SCOPED_TRACE(value);
        const TCell kept = TCell::FromRecord(5, 21, new KeptNumber(value));
        const TCell cell = TCell::FromRecord(5, 21, new TNumberRecord(value));
        // The comparisons below mean something only if one entry holds an object and the other
        // holds the number itself, so the test stops here otherwise.
        ASSERT_FALSE(kept.IsInlineNumber());
        ASSERT_TRUE(cell.IsInlineNumber());
        EXPECT_FALSE(cell.IsInlineRk());
        EXPECT_EQ(cell.EntryRecord(), nullptr);
        EXPECT_FALSE(cell.IsHole());
        EXPECT_FALSE(cell.IsEmpty());
        EXPECT_TRUE(cell.IsCellRecord());
        EXPECT_FALSE(cell.IsBlank());
        EXPECT_FALSE(cell.CopiedWithFormulas());
        EXPECT_EQ(cell.Column(), 5);
        EXPECT_EQ(cell.FormatIndex(), 21);
        const double back = cell.InlineNumber();
        // NaN never equals itself, so the bytes are compared.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0); // bit for bit, NaN included
        EXPECT_EQ(cell.GetValue(), kept.GetValue());
        const TNumericCellValue a = cell.GetNumber(), b = kept.GetNumber();
        EXPECT_EQ(std::memcmp(&a.Value, &b.Value, sizeof a.Value), 0);
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Error, b.Error);
        EXPECT_EQ(BiffBytes(cell), BiffBytes(kept));
        EXPECT_EQ(cell.SavedSize(), kept.SavedSize());
        EXPECT_EQ(cell.SavedBodySize(), kept.SavedBodySize());
        EXPECT_EQ(cell.MulFirstSize(), kept.MulFirstSize());
        EXPECT_EQ(PocketBytes(cell), PocketBytes(kept));
        for (const bool dateFormat : {false, true})
            EXPECT_EQ(XlsxCellText(cell, false, dateFormat), XlsxCellText(kept, false, dateFormat));
        // A MULRK holds RK numbers only, so even an adjacent number of the same value and format
        // cannot join.
        EXPECT_FALSE(cell.JoinsMul(TCell::FromRecord(6, 21, new TNumberRecord(value)), 255));
        const TCell moved = cell.WithFormat(9).Shifted(2);
        EXPECT_TRUE(moved.IsInlineNumber());
        EXPECT_EQ(moved.Column(), 7);
        EXPECT_EQ(moved.FormatIndex(), 9);
        EXPECT_EQ(BiffBytes(TCell::CloneEntry(cell, nullptr)), BiffBytes(cell));
        // Only kept has an object to free; releasing the inline entry has to be harmless, since
        // callers release without asking.
        cell.ReleaseRecord();
        kept.ReleaseRecord();
    }
}

TEST(PackedCell, NanNumberIsSavedAsNumError) {
    TBiffBytesStream stream;
    TCell cell = TCell::FromRecord(1, 0, new TNumberRecord(std::nan("")));
    cell.WriteRecord(stream, TCellSaveState{}, 1, 0);
    // A BOOLERR record, 0x0205, with 8 bytes of body: row 0, column 1, format 15 for 0, error code
    // 0x24 for #NUM! and the flag 1 that marks an error. With its header that is 12 bytes, where a
    // NUMBER takes 18.
    const TBytes expected = {0x05, 0x02, 8, 0, 0, 0, 1, 0, 15, 0, 0x24, 0x01};
    EXPECT_EQ(stream.Bytes, expected);
    EXPECT_EQ(cell.SavedSize(), 12); // the size of what is written, not of the NUMBER record
    cell.ReleaseRecord();
}

TEST(PackedCell, RowAndColumnLimitsOfTheBinaryFormat) {
    struct Case {
        // Columns end at 255 and rows at 65535. A bad column gives error 50, a bad row 49, a
        // negative one included.
        int Row, Column, Error;
    } cases[] = {{0, 16383, 50}, {0, 256, 50}, {65536, 0, 49}, {-1, 0, 49}};
    for (const auto &c : cases) {
        TBiffBytesStream stream;
        try {
            TCell::MakeBlank(c.Column, 0).WriteRecord(stream, TCellSaveState{}, 1, c.Row);
            ADD_FAILURE() << c.Row << "," << c.Column;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error);
        }
        // The position is checked before the first byte goes out, so a refused cell leaves no half
        // record in the stream.
        EXPECT_TRUE(stream.Bytes.empty());
    }
    TBiffBytesStream stream;
    TCell::MakeBlank(255, 0).WriteRecord(stream, TCellSaveState{}, 1, 65535);
    EXPECT_EQ(stream.Bytes.size(), 10u);
}

TEST(PackedCell, RunsJoinOnlyAdjacentKinds) {
    TCell rk = TCell::MakeInlineRk(4, 0, 6), blank = TCell::MakeBlank(4, 0);
    // A join needs the same kind, the very next column, and that column within the limit passed
    // second: limit 4 refuses column 5, limit 5 takes it. The formats may differ, as a MULRK keeps
    // one for each cell.
    EXPECT_TRUE(rk.JoinsMul(TCell::MakeInlineRk(5, 1, 2), 255));
    EXPECT_FALSE(rk.JoinsMul(TCell::MakeInlineRk(6, 1, 2), 255));
    EXPECT_FALSE(rk.JoinsMul(TCell::MakeInlineRk(5, 1, 2), 4));
    EXPECT_TRUE(rk.JoinsMul(TCell::MakeInlineRk(5, 1, 2), 5));
    EXPECT_FALSE(rk.JoinsMul(TCell::MakeBlank(5, 0), 255));
    EXPECT_TRUE(blank.JoinsMul(TCell::MakeBlank(5, 0), 255));
    // Pocket records take rows up to 0x3FFF and columns up to 255; either one past its limit is
    // refused.
    EXPECT_TRUE(rk.FitsPocket(0x3FFF));
    EXPECT_FALSE(rk.FitsPocket(0x4000));
    EXPECT_TRUE(TCell::MakeBlank(255, 0).FitsPocket(0x3FFF));
    EXPECT_FALSE(TCell::MakeBlank(256, 0).FitsPocket(0));
}

} // namespace
} // namespace sheet
