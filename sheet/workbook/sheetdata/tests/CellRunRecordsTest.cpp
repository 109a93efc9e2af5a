// The records of row cells and their rows: RK and blank records, MULBLANK and MULRK reading, the
// ROW record, and how a row writes its cells alone or joined into runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Limits.h"
#include "sheet/workbook/cells/tests/RecordBytes.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowRecordList.h"

using namespace sheet;

namespace {

// Puts the low half first and the high half second, the word order in which the RK value follows
// the row, column and format fields. The cast to unsigned before the shift makes a negative value
// move as a plain bit pattern.
void PutI32(TBytes &b, std::int32_t v) {
    PutU16(b, static_cast<std::uint16_t>(v));
    PutU16(b, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
}

// Dereferences the result at once, so it may be given just values that have an RK form:
// CreateFromDouble returns null for the others, such as 1.23456789.
std::uint32_t Rk(double x) {
    return TRKRecord::CreateFromDouble(x)->Rk;
}

} // namespace

TEST(RKValue, EncodesExactlyAndRefusesWhatHasNoForm) {
    struct Case {
        double value;
        bool encodes;
    };
    // An RK value keeps 30 bits of payload, either a signed integer or the top of a double, and
    // may be divided by 100. 536870911 is the largest integer that fits; 536870912 is a power of
    // two and still fits as a truncated double. -536870913 fits neither way. 1234.56 goes in as
    // 123456 over 100, while 12345678.9 would need 1234567890, which is past the integer range.
    const Case cases[] = {
        {1, true},          {1.5, true},         {3, true},          {-1, true},
        {0, true},          {0.01, true},        {1234.56, true},    {100000.1, true},
        {123456789, true},  {536870911, true},   {536870912, true},  {-536870912, true},
        {1.23456789, false}, {12345678.9, false}, {std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false}, {1E301, false},   {-1E301, false},    {-536870913, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::uint32_t rk = 0;
        // TryEncodeRk and CanEncode must give the same answer, since a caller may ask one and then
        // rely on the other.
        EXPECT_EQ(TryEncodeRk(c.value, rk), c.encodes);
        EXPECT_EQ(TRKRecord::CanEncode(c.value), c.encodes);
        if (c.encodes) {
            // Compared for exact equality on purpose: a value that comes back even one bit off
            // would change a number in a saved workbook.
            EXPECT_EQ(RkToDouble(rk), c.value);
        }
    }
}

TEST(RKValue, EveryEncodedValueDecodesToItself) {
    // The fixed seed makes a run repeatable, so a failing value turns up again when the test is
    // run once more.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> cents(-100000000000LL, 100000000000LL);
    // The range passes the 30-bit integer limits of -536870912 and 536870911 on both sides, so
    // numbers that fit and numbers that don't are both drawn. The cents range does the same for
    // the form divided by 100, whose integers end at 5368709.12.
    std::uniform_int_distribution<std::int32_t> whole(-600000000, 600000000);
    std::uniform_real_distribution<double> any(-1E6, 1E6);
    int encoded = 0;
    for (int i = 0; i < 200000; ++i) {
        const double values[] = {static_cast<double>(cents(random)) / 100, static_cast<double>(whole(random)),
                                 any(random), static_cast<double>(whole(random)) / 100};
        for (double x : values) {
            std::uint32_t rk = 0;
            // Refusals are fine here, because most random doubles have no RK form; what matters is
            // that an accepted value is not altered.
            if (TryEncodeRk(x, rk)) {
                ++encoded;
                ASSERT_EQ(RkToDouble(rk), x) << x;
            }
        }
    }
    // Without this the test would pass for an encoder that refuses everything, as the check in the
    // loop would never run.
    EXPECT_GT(encoded, 0);
}

TEST(RKValue, DecodesEachForm) {
    // Bit 0 means divide by 100 and bit 1 means integer. With both clear the other 30 bits are the
    // top of a double, so 0x3FF00000 is 1.0, and setting bit 0 turns the same double into 0.01.
    EXPECT_EQ(RkToDouble(0x3FF00000), 1.0);
    EXPECT_EQ(RkToDouble(0x3FF00001), 0.01);
    // Integers are shifted right by two with their sign: 0xFFFFFFFE loses its flag bits and leaves
    // -1. An unsigned shift would give 1073741823 instead.
    EXPECT_EQ(RkToDouble(0xFFFFFFFE), -1.0); // integer -1
    EXPECT_EQ(RkToDouble(0xFFFFFFFF), -0.01);
    EXPECT_EQ(RkToDouble(0x3FF00003), 2681733.12) << "integer 0x0FFC0000 divided by 100";
}

TEST(RKRecord, BuildsFromDataAndDoubleAndRefusesWhatHasNoForm) {
    // Row 1, column 2 and format 15 as 16-bit fields, followed by the four value bytes. 0x3FF80000
    // is the top half of the double 1.5.
    TBytes body = Body({1, 0, 2, 0, 15, 0});
    PutI32(body, 0x3FF80000);
    auto rk = TRKRecord::CreateFromBiff(body);
    EXPECT_EQ(rk->NumericValue().Value, 1.5);
    EXPECT_EQ(rk->NumericValue().Kind, fvNumber);
    // Four header bytes and the ten of the body.
    EXPECT_EQ(rk->FullSize(), 14);
    EXPECT_EQ(rk->CellKind(), 1);
    EXPECT_EQ(rk->PocketId(), 3);
    std::u16string message;
    // Eight bytes of body leave room for half of the value, so the reader must stop with error 4
    // and name the record in its message rather than read past the end.
    EXPECT_EQ(AdapterCode([&] { TRKRecord::CreateFromBiff(Body({1, 0, 2, 0, 15, 0, 0, 0})); }, &message), 4);
    EXPECT_NE(message.find(u"RK"), std::u16string::npos);
    // A value without an RK form gives null and no exception, so the caller has to test the result
    // before using it.
    EXPECT_EQ(TRKRecord::CreateFromDouble(1.23456789), nullptr);
    EXPECT_EQ(RkToDouble(Rk(-1)), -1.0);

    MemOle2 out;
    // The record writes its four value bytes alone. Header, row, column and format come from the
    // cell list, which is why WriteMulRK-style runs can share one header.
    rk->WriteBiff(out, nullptr, 0);
    EXPECT_EQ(SpacedHex(out.GetBytes()), "00 00 F8 3F");
}

TEST(RKRecord, WritesPackageValuesAsNumbersOrDates) {
    TRKRecord number(Rk(45000));
    EXPECT_EQ(XlsxCellText(number, false, false), "<c><v>45000</v></c>");
    // The last argument asks for dates. Serial 45000 then becomes 2023-03-15 in a cell of type d,
    // while the same record without it stays a plain number.
    EXPECT_EQ(XlsxCellText(number, false, true), "<c t=\"d\"><v>2023-03-15</v></c>");
    TRKRecord negative(Rk(-2));
    EXPECT_EQ(XlsxCellText(negative, false, true), "<c><v>-2</v></c>") << "no dates before the epoch";
}

TEST(BlankRecord, IsOneSharedRecordThatWritesNothing) {
    TBlankRecord &blank = *SharedBlankRecord();
    EXPECT_EQ(&blank, SharedBlankRecord());
    // The checks below go on using the record after this call, so it must leave the shared
    // instance alive. Blank cells in every list point to that same instance.
    blank.Release(); // never freed
    EXPECT_EQ(blank.RecordId(), 0x0201);
    EXPECT_EQ(blank.FullSize(), 10);
    EXPECT_EQ(blank.CellKind(), 2);
    EXPECT_EQ(blank.NumericValue().Kind, fvEmpty);
    // A run of three blanks: 4 bytes of header, 2 of row, 2 of first column, 3 times 2 of format
    // and 2 of last column make 16.
    EXPECT_EQ(TBlankRecord::MulFirstSize + TBlankRecord::MulMidSize + TBlankRecord::MulLastSize, 16);
    MemOle2 out;
    blank.WriteBiff(out, nullptr, 0);
    // A blank has no content beyond row, column and format, and those are written by the list, so
    // nothing is left for the record itself.
    EXPECT_EQ(out.Size(), 0);
    // A copy is a record of its own and is freed when released.
    auto copy = blank.ShallowCopy();
    // Release frees the copy, so the smart pointer has to give up its ownership first; otherwise
    // the copy would be freed twice.
    copy.release()->Release();
}

TEST(MultipleValueRecords, GiveTheirCellsOneByOne) {
    // Row 5 and first column 3, then a format and an RK value for each cell, and the last column 5
    // at the end. That is 4 + 3 * 6 + 2 = 24 bytes.
    TBytes mulrk = Body({5, 0, 3, 0});
    for (int i = 0; i < 3; ++i) {
        PutU16(mulrk, 20 + i);
        PutI32(mulrk, Rk(i + 0.5));
    }
    PutU16(mulrk, 5);
    ASSERT_EQ(mulrk.size(), 24u);
    std::unique_ptr<TContinueRecord> none;
    TMulRKRecord rk(0x00BD, mulrk, none, nullptr);
    EXPECT_EQ(rk.Row(), 5);
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(rk.AtEnd());
        // Taking a cell moves the reader on by one, so AtEnd has to be asked before each call. The
        // column is not stored per cell but counted up from the first: 3, 4, 5.
        const TCell cell = rk.TakeNextCell();
        EXPECT_TRUE(cell.IsInlineRk());
        EXPECT_EQ(cell.Column(), 3 + i);
        EXPECT_EQ(cell.FormatIndex(), 20 + i);
        EXPECT_EQ(RkToDouble(cell.RkNumber()), i + 0.5);
    }
    EXPECT_TRUE(rk.AtEnd());

    // Row 1, first column 7, the formats 16 and 17, last column 8. There is no value between the
    // formats, so each cell takes two bytes.
    TBytes mulblank = Body({1, 0, 7, 0, 16, 0, 17, 0, 8, 0});
    TMulBlankRecord blank(0x00BE, mulblank, none, nullptr);
    std::vector<std::pair<int, int>> cells;
    while (!blank.AtEnd()) {
        const TCell cell = blank.TakeNextCell();
        // Blank cells don't get a record each; they all hold the one shared instance, which is
        // compared here by address.
        EXPECT_EQ(cell.EntryRecord(), SharedBlankRecord());
        cells.emplace_back(cell.Column(), cell.FormatIndex());
    }
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{7, 16}, {8, 17}}));
}

TEST(MultipleValueRecords, RefuseDamagedBodies) {
    struct Case {
        const char *what;
        bool rk;
        TBytes body;
    };
    // A sound MULRK body has 6 + 6n bytes and a sound MULBLANK body 6 + 2n, with n at least 1. Six
    // bytes therefore mean no cell at all, 13 leave one byte over after a single MULRK cell, and 9
    // leave one over after a single MULBLANK cell.
    const Case cases[] = {
        {"MULRK without a cell", true, Body({0, 0, 0, 0, 0, 0})},
        {"MULRK with part of a cell", true, Body({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"MULRK header cut", true, Body({0, 0})},
        {"MULBLANK without a cell", false, Body({0, 0, 0, 0, 0, 0})},
        {"MULBLANK with part of a cell", false, Body({0, 0, 0, 0, 1, 0, 1, 0, 0})},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TContinueRecord> none;
        std::u16string message;
        // The record is built and dropped at once, since the length check belongs to the
        // constructor: a damaged body must fail before a cell is asked for.
        EXPECT_EQ(AdapterCode(
                      [&] {
                          if (c.rk)
                              TMulRKRecord(0x00BD, c.body, none, nullptr);
                          else
                              TMulBlankRecord(0x00BE, c.body, none, nullptr);
                      },
                      &message),
                  4)
            << c.what;
        EXPECT_NE(message.find(c.rk ? u"MULRK" : u"MULBLANK"), std::u16string::npos) << c.what;
    }
    // A run that leaves the grid.
    TBytes wide = Body({0, 0, 0xFF, 0x3F, 0, 0, 0, 0, 0xFF, 0x3F});
    std::unique_ptr<TContinueRecord> none;
    TMulBlankRecord blank(0x00BE, wide, none, nullptr);
    // The run starts at column 16383 (0x3FFF) and holds two cells. The constructor and the first
    // cell succeed; the second would be column 16384, so the error comes when that cell is taken.
    blank.TakeNextCell();
    EXPECT_EQ(AdapterCode([&] { blank.TakeNextCell(); }), 4);
}

namespace {

// Builds the 16 body bytes without the record header. In written output each offset is therefore 4
// higher: height is at 6 here and at 10 there, the format word at 14 here and at 18 there. The
// bound is one past the last column.
TBytes RowBody(int row, int first, int bound, int height, int unused, int flags, int xfWord) {
    TBytes b;
    PutU16(b, row);
    PutU16(b, first);
    PutU16(b, bound);
    PutU16(b, height);
    PutU16(b, 0);
    PutU16(b, unused);
    b.push_back(static_cast<std::uint8_t>(flags));
    b.push_back(1);
    PutU16(b, xfWord);
    return b;
}

// Takes the bound before the first column, while WriteRow takes index, first and bound. Swapping
// them compiles, so the order in calls such as (*row, 7, 2, 9) matters: bound 7, first 2, row 9.
TBytes Written(const TRowRecord &row, int bound, int first, int index, TSaveData *save = nullptr) {
    MemOle2 out;
    row.WriteRow(out, TCellSaveState{save, nullptr}, index, first, bound);
    return out.GetBytes();
}

} // namespace

TEST(RowRecord, ReadsAndWritesEveryField) {
    // Every flag bit is set along with outline level 3, so a flag that is lost or moved shows up.
    // 0xC0F0 is height 240 with its two top bits set, and 0x7000 | 21 puts three flags above the
    // format index 21.
    const TBytes body = RowBody(9, 2, 7, 0xC0F0, 0x1234, 0x80 | 0x40 | 0x20 | 0x10 | 3, 0x7000 | 21);
    auto row = TRowRecord::CreateFromBiff(body);
    EXPECT_EQ(row->Height(), 240) << "the two high bits are flags";
    EXPECT_EQ(row->OutlineLevel(), 3);
    EXPECT_TRUE(row->IsHidden());
    EXPECT_TRUE((row->Options() & TRowRecord::Collapsed));
    EXPECT_TRUE(row->HasCustomHeight());
    EXPECT_TRUE(row->HasCustomFormat());
    EXPECT_EQ(row->XF(), 21);
    EXPECT_TRUE(row->HasFlag(TRowRecord::ThickTop));
    EXPECT_TRUE(row->HasFlag(TRowRecord::ThickBottom));
    EXPECT_TRUE(row->HasFlag(TRowRecord::Phonetic));
    EXPECT_EQ(row->Reserved, 0x1234);
    EXPECT_EQ(row->FullSize(), 20);
    TBytes expected = Body({0x08, 0x02, 16, 0});
    // The bytes come back as they were read except for the height, which is written as 240 without
    // the two high bits.
    TBytes same = RowBody(9, 2, 7, 240, 0x1234, 0xF3, 0x7000 | 21);
    expected.insert(expected.end(), same.begin(), same.end());
    EXPECT_EQ(SpacedHex(Written(*row, 7, 2, 9)), SpacedHex(expected));

    TSaveData save;
    // Saving adds StyleXFCount to the row's format: 21 + 3979 gives 4000, the largest index
    // accepted, and the three flags above it stay in place. One more gives 4001, which is refused
    // with error 74.
    save.StyleXFCount = 4000 - 21;
    EXPECT_EQ(ReadUInt16LE(Written(*row, 7, 2, 9, &save), 18), 0x7000 | 4000);
    save.StyleXFCount = 4001 - 21;
    EXPECT_EQ(AdapterCode([&] { Written(*row, 7, 2, 9, &save); }), 74);
}

TEST(RowRecord, WritesDefaultsAndChecksItsLimits) {
    // The height is capped at 8190, so 9000 is cut. Passing false marks the height as custom; with
    // true, as further down, the options stay 0.
    auto plain = std::make_unique<TRowRecord>(9000, false);
    EXPECT_EQ(plain->Height(), 8190);
    EXPECT_TRUE(plain->HasCustomHeight());
    const TBytes bytes = Written(*plain, 3, 0, 0);
    EXPECT_EQ(ReadUInt16LE(bytes, 10), 8190);
    EXPECT_EQ(ReadUInt16LE(bytes, 18), 15) << "a row without a format of its own";
    // The last argument is the row index. 65535 is the last row the format can hold, so 65536 is
    // refused with error 49.
    EXPECT_EQ(AdapterCode([&] { Written(*plain, 3, 0, 65536); }), 49);
    EXPECT_EQ(TRowRecord(255, true).Options(), 0);

    // The block's columns, held to what the format can write.
    struct Clip {
        int first, end, wantFirst, wantEnd;
    };
    // The two ends are clipped separately, the first column to 0..255 and the bound to at most
    // 256. That is why {300, 5} becomes 255 and 5, with the first column past the bound, and is
    // not put in order.
    const Clip clips[] = {{2, 10, 2, 10}, {-1, 300, 0, 256}, {300, 5, 255, 5}};
    for (const Clip &c : clips) {
        const TBytes b = Written(*plain, c.end, c.first, 1);
        EXPECT_EQ(ReadUInt16LE(b, 6), c.wantFirst);
        EXPECT_EQ(ReadUInt16LE(b, 8), c.wantEnd);
    }
    MemOle2 out;
    plain->WriteBiff(out, nullptr, 4);
    EXPECT_EQ(ReadUInt16LE(out.GetBytes(), 4), 4) << "alone, a row spans no columns";
    EXPECT_EQ(ReadUInt16LE(out.GetBytes(), 8), 0);
    // One byte short of the 16 a ROW body has.
    EXPECT_EQ(AdapterCode([] { TRowRecord::CreateFromBiff(TBytes(15, 0)); }), 4);
}

TEST(RowRecord, BuildsPackageRowsAndKnowsWhenItMatters) {
    // Outline level 9 does not fit in the three level bits, and what is kept is 9 & 7 = 1, the low
    // digit of the expected options.
    auto row = TRowRecord::CreateFromXlsx(12, true, false, true, 9, true, true, true, 300, true);
    EXPECT_EQ(row->Options(), 0x10 | 0x20 | 0x40 | 0x80 | 1);
    EXPECT_EQ(row->XF(), 12);
    EXPECT_TRUE(row->HasFlag(TRowRecord::ThickBottom));
    EXPECT_FALSE(row->HasFlag(TRowRecord::ThickTop));
    EXPECT_EQ(TRowRecord::CreateFromXlsx(70000, false, false, false, 0, false, false, false, 300, true)->XF(), 0);
    // The same format 12 is dropped when the last argument is false, so a row that does not claim
    // a format of its own reads as format 0.
    EXPECT_EQ(TRowRecord::CreateFromXlsx(12, false, false, false, 0, false, false, false, 300, false)->XF(), 0);
    // A row format is kept up to the largest XF index of the limits in force (4000 on the old grid).
    const struct {
        int oldLimits, xf, kept;
    } formats[] = {{0, 65535, 65535}, {0, 65536, 0}, {0, -1, 0}, {0, 0, 0}, {1, 4000, 4000}, {1, 4001, 0}};
    for (const auto &f : formats) {
        // This is a global switch. It has to be set back to 0 after the loop, or later tests would
        // run with the old limits; the check inside is an EXPECT so that a failure doesn't skip
        // that reset.
        OldFormatLimitsMode = f.oldLimits;
        EXPECT_EQ(TRowRecord::CreateFromXlsx(f.xf, false, false, false, 0, false, false, false, 300, true)->XF(),
                  f.kept)
            << f.xf << " with the old limits " << f.oldLimits;
    }
    OldFormatLimitsMode = 0;

    struct Case {
        std::uint8_t flags;
        int height;
        int askHeight;
        bool askHidden;
        bool differs;
    };
    // A hidden row is compared with the default asked for: with 0x20 set it matches when hidden
    // rows are the default and differs when they are not. A custom height flag (0x40) or an
    // outline level (0x01) counts as different even when the height itself is the default 255.
    const Case cases[] = {
        {0, 255, 255, false, false}, {0x20, 255, 255, true, false}, {0x20, 255, 255, false, true},
        {0, 300, 255, false, true},  {0x40, 255, 255, false, true}, {0x01, 255, 255, false, true},
    };
    for (const Case &c : cases) {
        TRowRecord r(255, true);
        r.SetOptions(c.flags);
        r.SetHeight(c.height);
        EXPECT_EQ(r.DiffersFromDefault(c.askHeight, c.askHidden), c.differs) << int(c.flags) << " " << c.height;
    }
}

TEST(RowRecord, CollapsesOutlineLevels) {
    struct Case {
        int own;
        std::uint8_t before;
        int level, mode;
        bool collapsing;
        std::uint8_t after; // hidden and collapsed bits
    };
    // 0x20 is hidden and 0x10 is collapsed. In these cases a row whose own level is at least the
    // given level ends up hidden, and a shallower one ends up visible. Own level 1 with level 2
    // while collapsing goes from 0x20 to 0x10: it is shown and carries the collapsed mark.
    const Case cases[] = {
        {0, 0x30, 1, 1, true, 0x30}, // no outline level: untouched
        {2, 0x00, 2, 1, true, 0x30}, {2, 0x10, 1, 2, true, 0x20}, {2, 0x00, 1, 0, false, 0x20},
        {1, 0x20, 2, 1, true, 0x10}, // the level just above the collapsed one
        {1, 0x30, 3, 1, true, 0x00}, {1, 0x30, 2, 1, false, 0x00},
    };
    for (const Case &c : cases) {
        TRowRecord r(255, true);
        r.SetOptions(static_cast<std::uint8_t>(c.before | c.own));
        r.ApplyOutlineCollapse(c.level, c.mode, c.collapsing);
        EXPECT_EQ(r.Options() & 0x30, c.after) << c.own << " " << c.level << " " << c.mode << " " << c.collapsing;
        // The level shares a byte with the two flags, so changing them must leave the low bits
        // alone.
        EXPECT_EQ(r.OutlineLevel(), c.own);
    }
}

namespace {


// One entry per cell: 'r' inline RK, 'b' blank, 'n' number record, 'x' NaN number, 'k' RK record.
template <class List> void Fill(List &list, const std::string &kinds, const std::vector<int> &cols) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Formats count up from 15 by position, so neighbours differ in format and a run still has
        // to join them. Both arguments must have the same length, as cols is read at the index of
        // each kind.
        const int col = cols[i], xf = 15 + static_cast<int>(i);
        switch (kinds[i]) {
        case 'r':
            list.PutCell(TCell::MakeInlineRk(col, xf, Rk(col)));
            break;
        case 'b':
            list.PutCell(TCell::MakeBlank(col, xf));
            break;
        case 'n':
            list.PutCell(TCell::FromRecord(col, xf, new TNumberRecord(1.23456789)));
            break;
        case 'x':
            list.PutCell(TCell::FromRecord(col, xf, new TNumberRecord(std::numeric_limits<double>::quiet_NaN())));
            break;
        case 'k':
            list.PutCell(TCell::FromRecord(col, xf, new TRKRecord(Rk(2))));
            break;
        }
    }
}

// The records written, as "id:length" in order.
std::vector<std::string> Written(TCellRecordList &list, const TXlsCellRange &range, int row, std::int64_t &size) {
    // Keeps the id and length of each record apart from the body bytes, so the layout can be
    // compared without decoding the contents.
    THeaderRecordingStream out;
    list.WriteRange(out, TCellSaveState{}, range, row);
    size = list.RangeSaveSize(range);
    std::vector<std::string> records;
    for (auto [id, length] : out.Headers) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%04X:%d", id, length);
        records.push_back(buf);
    }
    // Bytes holds bodies without headers, so 4 is added for each record. RangeSaveSize must reach
    // the same sum on its own path; whoever changes how runs are joined has to change both.
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size() + 4 * out.Headers.size()), size)
        << "the size walk counts what is written";
    return records;
}

} // namespace

TEST(CellRecordList, JoinsRunsOnlyInWorksheetRows) {
    const TXlsCellRange all = TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex);
    struct Case {
        const char *what;
        std::string kinds;
        std::vector<int> cols;
        TXlsCellRange range;
        std::vector<std::string> row;   // a worksheet row
        std::vector<std::string> plain; // a plain cell list
    };
    // A joined RK run has 6 + 6n body bytes, so 18 for two cells and 24 for three; a blank run has
    // 6 + 2n, so 10 for two and 14 for four. A single cell keeps its own record: 10 for RK, 6 for
    // blank, 14 for a number. A gap, a change of kind or the edge of the range ends a run.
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
        {"RK records become inline values", "kk", {1, 2}, all, {"00BD:18"}, {"027E:10", "027E:10"}},
        {"numbers that have no RK form", "nrn", {1, 2, 3}, all, {"0203:14", "027E:10", "0203:14"},
         {"0203:14", "027E:10", "0203:14"}},
        {"NaN as the #NUM! error", "x", {1}, all, {"0205:8"}, {"0205:8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCellAndRowRecordList row(nullptr, 4);
        TCellRecordList plain(nullptr, 4);
        Fill(row, c.kinds, c.cols);
        Fill(plain, c.kinds, c.cols);
        std::int64_t size = 0;
        // Row 2 lies inside each of the ranges above; a row outside its range would write nothing
        // and hide the difference between the two lists.
        EXPECT_EQ(Written(row, c.range, 2, size), c.row);
        EXPECT_EQ(Written(plain, c.range, 2, size), c.plain);
    }
}

TEST(CellRecordList, WritesMulRKAndMulBlankBytes) {
    TCellAndRowRecordList row(nullptr, 4);
    row.PutCell(TCell::MakeInlineRk(3, 20, Rk(1)));
    row.PutCell(TCell::MakeInlineRk(4, 21, Rk(1.5)));
    row.PutCell(TCell::MakeInlineRk(5, 22, Rk(3)));
    row.PutCell(TCell::MakeBlank(7, 30));
    row.PutCell(TCell::MakeBlank(8, 31));
    TSaveData save;
    // This count is added to each format on saving, so 20 becomes 120 and 31 becomes 131 in the
    // bytes below.
    save.StyleXFCount = 100;
    MemOle2 out;
    row.WriteAll(out, TCellSaveState{&save, nullptr}, 9);
    const TBytes b = out.GetBytes();
    // 1 and 3 as RK integers, 1.5 as a truncated double.
    const TBytes expected = {0xBD, 0x00, 24, 0, 9,    0, 3, 0, 120, 0, 0x06, 0, 0, 0,    121, 0, 0, 0, 0xF8, 0x3F,
                             122,  0,    0x0E, 0, 0, 0, 5, 0, 0xBE, 0, 10, 0, 9, 0, 7, 0, 130, 0, 131, 0, 8, 0};
    EXPECT_EQ(b, expected);
    const TXlsCellRange all = TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex);
    // 4 + 24 for the three RK cells and 4 + 10 for the two blanks.
    EXPECT_EQ(row.RangeSaveSize(all), 42);
    row.RowRecord = std::make_unique<TRowRecord>(300, false);
    EXPECT_EQ(row.RangeSaveSize(all), 42 + 20) << "a worksheet row counts its ROW record";
}

TEST(CellRecordList, WritesNothingForRowsOutsideTheRangeAndChecksTheGrid) {
    TCellAndRowRecordList row(nullptr, 4);
    TCellRecordList empty(nullptr, 0);
    EXPECT_EQ(empty.RangeSaveSize(TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex)), 0);
    row.PutCell(TCell::MakeInlineRk(1, 15, Rk(1)));
    TBiffBytesStream out;
    // The list is row 2 and the range starts at row 3, so not even a header may be written.
    row.WriteRange(out, TCellSaveState{}, TXlsCellRange::Create(3, 0, 5, 255), 2);
    EXPECT_TRUE(out.Bytes.empty());

    // Runs past the last column of the format are refused before they are finished.
    TCellAndRowRecordList wide(nullptr, 4);
    wide.PutCell(TCell::MakeInlineRk(255, 15, Rk(1)));
    // The two cells would form one run from 255 to 256, past the last column 255 of the format.
    // The range reaches 16383 so that it is the column check, error 50, and not the range that
    // stops the run.
    wide.PutCell(TCell::MakeInlineRk(256, 15, Rk(2)));
    MemOle2 mem;
    EXPECT_EQ(AdapterCode([&] { wide.WriteRange(mem, TCellSaveState{}, TXlsCellRange::Create(0, 0, 9, 16383), 0); }), 50);
    TCellAndRowRecordList tall(nullptr, 4);
    tall.PutCell(TCell::MakeInlineRk(1, 15, Rk(1)));
    MemOle2 mem2;
    // The range allows row 65536, so the refusal with error 49 comes from the row limit of the
    // format.
    EXPECT_EQ(AdapterCode([&] { tall.WriteRange(mem2, TCellSaveState{}, TXlsCellRange::Create(0, 0, 70000, 255), 65536); }),
              49);
}

TEST(CellRecordList, ReplacesCellsByColumnAndKeepsThemInOrder) {
    TCellAndRowRecordList row(nullptr, 1);
    row.PutCell(TCell::MakeInlineRk(5, 1, Rk(5)));
    row.PutCell(TCell::MakeInlineRk(2, 1, Rk(2)));
    // Column 5 is already there, so this replaces the inline value and its format without adding a
    // cell. The cells were put in as 5, 2, 5 and the list ends up as 2, 5.
    row.PutCell(TCell::FromRecord(5, 2, new TNumberRecord(1.23456789)));
    ASSERT_EQ(row.Count(), 2);
    EXPECT_EQ(row.ItemAt(0).Column(), 2);
    EXPECT_EQ(row.ItemAt(1).FormatIndex(), 2);
    EXPECT_FALSE(row.ItemAt(1).IsInlineRk());
    row.DeleteCellAt(0);
    EXPECT_EQ(row.Count(), 1);
    // One cell is left, so index 1 is just past the end and must throw rather than read stale
    // data.
    EXPECT_THROW(row.ItemAt(1), Exception);
}

namespace {

// A formula cell as the cache sees it.
class TChainCell : public TCellRecord, public TFormulaChainRecord {
public:
    // The cell does no calculation and its members are stubs. It exists to be both a cell record
    // and a chain record, which is what makes the list link it into the cache.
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

// Follows the links from the first record, so it sees what is really chained and not a stored
// count.
int CacheCount(const TFormulaCache &cache) {
    int n = 0;
    for (auto *r = cache.First(); r; r = r->Next)
        ++n;
    return n;
}

} // namespace

TEST(CellRecordList, KeepsTheFormulaCacheInStep) {
    // Declared outside the inner block so that it outlives the list, whose destruction still has
    // to unlink its remaining formula from the cache.
    TFormulaCache cache;
    {
        TCellRecordList list(&cache, 4);
        list.PutCell(TCell::FromRecord(0, 0, new TChainCell));
        list.PutCell(TCell::FromRecord(1, 0, new TChainCell));
        list.PutCell(TCell::MakeInlineRk(2, 0, Rk(1)));
        EXPECT_EQ(CacheCount(cache), 2);
        list.PutCell(TCell::FromRecord(0, 0, new TNumberRecord(2.5)));
        EXPECT_EQ(CacheCount(cache), 1) << "a replaced formula leaves the cache";
        // Index 1 is the second formula, as column 0 now holds a plain number and column 2 an
        // inline value.
        list.DeleteCellAt(1);
        EXPECT_EQ(CacheCount(cache), 0);
        list.PutCell(TCell::FromRecord(4, 0, new TChainCell));
        EXPECT_EQ(CacheCount(cache), 1);
    }
    EXPECT_EQ(CacheCount(cache), 0) << "a freed list leaves nothing behind in the cache";
}
