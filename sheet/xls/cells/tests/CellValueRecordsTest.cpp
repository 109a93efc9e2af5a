// RK encoding, the blank, RK, label and rich-label records, MULBLANK and MULRK reading and the
// ROW record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/cells/CellValueRecords.h"
#include "sheet/xls/cells/MultipleValueRecords.h"
#include "sheet/xls/cells/RowRecord.h"
#include "sheet/xls/cells/tests/XlsxCellText.h"
#include "sheet/xls/records/MemOle2.h"
#include "sheet/xls/records/SaveData.h"
#include "sheet/xls/records/tests/AdapterCode.h"

using namespace sheet;

namespace {

// Takes ints so that a test can list values such as 0xFF or 'a' without narrowing errors; the cast
// keeps the low eight bits of each.
TBytes Body(std::initializer_list<int> bytes) {
    TBytes out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Low byte first, as BIFF stores its words: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void PutU16(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Writes the low half before the high half, so 0x3FF80000 becomes 00 00 F8 3F. The detour through
// uint32 makes the shift bring in zeros for a negative value.
void PutI32(TBytes &b, std::int32_t v) {
    PutU16(b, static_cast<std::uint16_t>(v));
    PutU16(b, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16));
}

// Gives bytes as spaced hex pairs, so a failed comparison shows the differing byte in readable
// form. The buffer holds exactly two digits, the space and the terminating zero.
std::string Hex(const TBytes &bytes) {
    std::string s;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    // An empty array has no trailing space, and pop_back on an empty string is undefined.
    if (!s.empty())
        s.pop_back();
    return s;
}

} // namespace

// The two low bits of an RK select the form: bit 0 means the value was multiplied by 100, bit 1
// means a 30-bit signed integer in the upper bits, and without bit 1 the upper 30 bits are the top
// of a double. The plain double comes before the integer: 3 fits both and is expected as
// 0x40080000, not as 3 * 4 + 2 = 14.
TEST(RKValue, EncodesInTheFirstFormThatHoldsTheValue) {
    struct Case {
        double value;
        bool encodes;
        std::uint32_t rk;
    };
    // The rows around 536870911 mark the integer limit. That value is 2^29 - 1 and has too many
    // significant bits for the truncated double, so it becomes (2^29 - 1) * 4 + 2 = 0x7FFFFFFE.
    // The next number is a power of two, which the double form holds exactly. 12345678.9 fails
    // because 1234567890 is past the integer range and too precise for the truncated double.
    const Case cases[] = {
        {1, true, 0x3FF00000},
        {1.5, true, 0x3FF80000},
        {3, true, 0x40080000},
        {-1, true, 0xBFF00000},
        {0, true, 0},
        {-0.0, true, 0},
        {0.01, true, 0x3FF00001},                                      // 100 x 0.01 = 1, truncated double
        {1234.56, true, 0x40FE2400 | 1},                               // 123456 as a truncated double
        {100000.1, true, static_cast<std::uint32_t>(10000010 * 4 + 3)}, // 10000010 as an integer
        {123456789, true, static_cast<std::uint32_t>(123456789 * 4 + 2)},
        {536870911, true, 0x7FFFFFFE},
        {536870912, true, 0x41C00000},
        {-536870912, true, 0xC1C00000},
        {1.23456789, false, 0},
        {12345678.9, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::nan(""), false, 0},
        {1E301, false, 0},
        {-1E301, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::int32_t rk = 0;
        EXPECT_EQ(TRKRecord::Encode(c.value, rk), c.encodes);
        // CanEncode has to agree with Encode for each case, as a caller may ask the one before
        // relying on the other.
        EXPECT_EQ(TRKRecord::CanEncode(c.value), c.encodes);
        if (c.encodes) {
            EXPECT_EQ(static_cast<std::uint32_t>(rk), c.rk);
            const double back = TRKRecord::Decode(rk);
            EXPECT_EQ(back, c.value == 0 ? 0.0 : c.value);
            // The comparison above can't tell -0.0 from 0.0, so the sign bit is checked on its
            // own.
            EXPECT_FALSE(std::signbit(back) && c.value == 0) << "zero reads back as +0";
        }
    }
    std::int32_t rk;
    EXPECT_FALSE(TRKRecord::Encode(-536870913, rk)) << "past the 30-bit integers, low bits set";
}

// Round trip over 800000 generated values, four per pass. Encode may refuse a value, but one it
// accepts must come back bit-for-bit equal in value, since a cell stored as RK keeps no other copy
// of its number. The fixed seed makes a failure repeatable.
TEST(RKValue, EveryEncodedValueDecodesToItself) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> cents(-100000000000LL, 100000000000LL);
    // The range reaches past 2^29 = 536870912 on both sides, so integers that fit the 30 bits and
    // integers that don't are both drawn.
    std::uniform_int_distribution<std::int32_t> whole(-600000000, 600000000);
    std::uniform_real_distribution<double> any(-1E6, 1E6);
    int encoded = 0;
    for (int i = 0; i < 200000; ++i) {
        const double values[] = {static_cast<double>(cents(random)) / 100, static_cast<double>(whole(random)),
                                 any(random), static_cast<double>(whole(random)) / 100};
        for (double x : values) {
            std::int32_t rk = 0;
            if (TRKRecord::Encode(x, rk)) {
                ++encoded;
                ASSERT_EQ(TRKRecord::Decode(rk), x) << x;
            }
        }
    }
    // Without this the test would also pass if Encode refused everything.
    EXPECT_GT(encoded, 0);
}

// Decoding is checked on literal words, independently of Encode. The shift of the integer form has
// to keep the sign: 0xFFFFFFFE without its two low bits is -1. In the last case 0x3FF00003 shifted
// right by two is 0x0FFC0000 = 268173312, and a hundredth of that is 2681733.12.
TEST(RKValue, DecodesEachForm) {
    EXPECT_EQ(TRKRecord::Decode(0x3FF00000), 1.0);
    EXPECT_EQ(TRKRecord::Decode(0x3FF00001), 0.01);
    EXPECT_EQ(TRKRecord::Decode(static_cast<std::int32_t>(0xFFFFFFFE)), -1.0); // integer -1
    EXPECT_EQ(TRKRecord::Decode(static_cast<std::int32_t>(0xFFFFFFFF)), -0.01);
    EXPECT_EQ(TRKRecord::Decode(0x3FF00003), 2681733.12) << "integer 0x0FFC0000 divided by 100";
}

// The body is row, column and XF, two bytes each, then the four RK bytes. FullSize adds the
// four-byte record header to these ten, which gives 14. A body of eight bytes has just half an RK
// and is refused with a message that names the record.
TEST(RKRecord, BuildsFromDataAndDoubleAndRefusesWhatHasNoForm) {
    TBytes body = Body({1, 0, 2, 0, 15, 0});
    PutI32(body, 0x3FF80000);
    auto rk = TRKRecord::FromData(body);
    EXPECT_EQ(rk->NumericValue().Value, 1.5);
    EXPECT_EQ(rk->NumericValue().Kind, fvNumber);
    EXPECT_EQ(rk->FullSize(), 14);
    EXPECT_EQ(rk->CellKind(), ckRK);
    EXPECT_EQ(rk->PocketId(), 3);
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { TRKRecord::FromData(Body({1, 0, 2, 0, 15, 0, 0, 0})); }, &message), 4);
    EXPECT_NE(message.find(u"RK"), std::u16string::npos);
    // A double with no RK form raises an error here instead of being rounded; a caller that can't
    // be sure of its value has to ask CanEncode first.
    EXPECT_EQ(CoreCode([] { TRKRecord::FromDouble(1.23456789); }), 1);
    EXPECT_EQ(TRKRecord::FromDouble(-1)->RK, static_cast<std::int32_t>(0xBFF00000));

    MemOle2 out;
    rk->WriteBiff(out, nullptr, 0);
    // WriteBiff puts out the value alone, low byte first. The row, column and XF of the body are
    // not part of its output.
    EXPECT_EQ(Hex(out.GetBytes()), "00 00 F8 3F");
}

// The last argument of the helper asks for dates. Serial number 45000 is then written as
// 2023-03-15 with type d, while a negative serial stays a plain number even when dates are asked
// for.
TEST(RKRecord, WritesPackageValuesAsNumbersOrDates) {
    TRKRecord number(TRKRecord::FromDouble(45000)->RK);
    EXPECT_EQ(XlsxCellText(number, false, false), "<c><v>45000</v></c>");
    EXPECT_EQ(XlsxCellText(number, false, true), "<c t=\"d\"><v>2023-03-15</v></c>");
    TRKRecord negative(TRKRecord::FromDouble(-2)->RK);
    EXPECT_EQ(XlsxCellText(negative, false, true), "<c><v>-2</v></c>") << "no dates before the epoch";
}

TEST(BlankRecord, IsOneSharedRecordThatWritesNothing) {
    TBlankRecord &blank = TBlankRecord::Shared();
    EXPECT_EQ(&blank, &TBlankRecord::Shared());
    // The tests below go on using the record after this call, so releasing the shared instance
    // must leave it usable.
    blank.Release(); // never freed
    EXPECT_EQ(blank.RecordId(), 0x0201);
    EXPECT_EQ(blank.FullSize(), 10);
    EXPECT_EQ(blank.CellKind(), ckBlank);
    EXPECT_EQ(blank.NumericValue().Kind, fvEmpty);
    // The three sizes add up to a MULBLANK of three cells: 4 bytes of record header, 2 for the
    // row, 2 for the first column, 3 * 2 for the XFs and 2 for the last column make 16.
    EXPECT_EQ(blank.RunFirstSize() + blank.RunMiddleSize() + blank.RunLastSize(), 16);
    MemOle2 out;
    blank.WriteBiff(out, nullptr, 0);
    EXPECT_EQ(out.Size(), 0);
    // A copy is a record of its own and is freed when released.
    auto copy = blank.ShallowCopy();
    // release() detaches the pointer from its owner first, so that the copy is not freed a second
    // time when the variable goes out of scope.
    copy.release()->Release();
}

TEST(LabelRecords, KeepTheirBodiesAndReadTheirText) {
    // After the six bytes of row, column and XF come the character count 3, an option byte of 0
    // for one byte per character, and the text. That is 12 bytes, or 16 with the record header.
    TBytes label = Body({0, 0, 1, 0, 16, 0, 3, 0, 0, 'a', 'b', 'c'});
    TLabelRecord record(label);
    EXPECT_EQ(record.Text(), u"abc");
    EXPECT_EQ(record.FullSize(), 16);
    EXPECT_EQ(record.NumericValue().Value, 1.0);
    auto copy = record.ShallowCopy();
    EXPECT_EQ(&static_cast<TLabelRecord &>(*copy).Data(), &record.Data()) << "copies share the bytes";
    MemOle2 out;
    record.WriteBiff(out, nullptr, 0);
    EXPECT_EQ(Hex(out.GetBytes()), "03 00 00 61 62 63");
    EXPECT_EQ(XlsxCellText(record, false, false), "<c t=\"inlineStr\"><is><t>abc</t></is></c>");
    // A label has a numeric value too: 1 for the text above and 0 for this one, whose character
    // count is zero.
    EXPECT_EQ(TLabelRecord(Body({0, 0, 0, 0, 0, 0, 0, 0, 0})).NumericValue().Value, 0.0);

    // Option byte 1 makes the characters two bytes wide, so 42 30 is U+3042. Behind the text stand
    // the run count and one formatting run of four bytes: 13 + 2 + 4 = 19 bytes of body, 23 with
    // the header.
    TBytes rich = Body({0, 0, 1, 0, 16, 0, 2, 0, 1, 0x42, 0x30, 'x', 0});
    PutU16(rich, 1);
    PutU16(rich, 1);
    PutU16(rich, 5);
    TRStringRecord rs(rich);
    EXPECT_EQ(rs.Text(), u"\u3042x");
    EXPECT_EQ(rs.RecordId(), 0x00D6);
    EXPECT_EQ(rs.FullSize(), static_cast<std::int64_t>(rich.size()) + 4);
}

TEST(LabelRecords, RefuseBodiesTheirStringsOrRunsDoNotFit) {
    struct Case {
        const char *what;
        TBytes body;
        bool rich;
    };
    // Announces two runs, which need eight bytes, but holds the four bytes of one.
    TBytes runsShort = Body({0, 0, 1, 0, 16, 0, 1, 0, 0, 'a', 2, 0, 1, 0, 5, 0});
    // Each body promises more than it holds, so the constructor has to compare counts with the
    // length before it reads: five characters with two present, or two wide characters with three
    // of their four bytes. The "no run count" body would be a complete LABEL and fails just as a
    // rich one.
    const Case cases[] = {
        {"no string at all", Body({0, 0, 1, 0, 16, 0}), false},
        {"shorter than its header", Body({0, 0, 1}), false},
        {"characters cut", Body({0, 0, 1, 0, 16, 0, 5, 0, 0, 'a', 'b'}), false},
        {"wide characters cut", Body({0, 0, 1, 0, 16, 0, 2, 0, 1, 'a', 0, 'b'}), false},
        {"no run count", Body({0, 0, 1, 0, 16, 0, 1, 0, 0, 'a'}), true},
        {"runs cut", runsShort, true},
    };
    for (const Case &c : cases) {
        std::u16string message;
        EXPECT_EQ(AdapterCode(
                      [&] {
                          if (c.rich)
                              TRStringRecord{c.body};
                          else
                              TLabelRecord{c.body};
                      },
                      &message),
                  4)
            << c.what;
        EXPECT_NE(message.find(c.rich ? u"RSTRING" : u"LABEL"), std::u16string::npos) << c.what;
    }
}

TEST(MultipleValueRecords, GiveTheirCellsOneByOne) {
    // Row 5, first column 3, then an XF and an RK for each cell, and the last column at the end: 4
    // + 3 * 6 + 2 = 24 bytes.
    TBytes mulrk = Body({5, 0, 3, 0});
    for (int i = 0; i < 3; ++i) {
        PutU16(mulrk, 20 + i);
        PutI32(mulrk, TRKRecord::FromDouble(i + 0.5)->RK);
    }
    PutU16(mulrk, 5);
    ASSERT_EQ(mulrk.size(), 24u);
    std::unique_ptr<TContinueRecord> none;
    TMulRKRecord rk(0x00BD, mulrk, none, nullptr);
    EXPECT_EQ(rk.Row(), 5);
    for (int i = 0; i < 3; ++i) {
        // AtEnd is asked before each cell is taken. The column isn't stored per cell; it counts up
        // from the first one, giving 3, 4 and 5.
        ASSERT_FALSE(rk.AtEnd());
        const TCell cell = rk.TakeNextCell();
        EXPECT_TRUE(cell.IsInlineRK());
        EXPECT_EQ(cell.Col(), 3 + i);
        EXPECT_EQ(cell.XF(), 20 + i);
        EXPECT_EQ(TRKRecord::Decode(cell.RK()), i + 0.5);
    }
    EXPECT_TRUE(rk.AtEnd());

    TBytes mulblank = Body({1, 0, 7, 0, 16, 0, 17, 0, 8, 0});
    TMulBlankRecord blank(0x00BE, mulblank, none, nullptr);
    std::vector<std::pair<int, int>> cells;
    while (!blank.AtEnd()) {
        const TCell cell = blank.TakeNextCell();
        // Blank cells from a run all point to the one shared record, so no record is created per
        // cell.
        EXPECT_EQ(cell.Record(), &TBlankRecord::Shared());
        cells.emplace_back(cell.Col(), cell.XF());
    }
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{7, 16}, {8, 17}}));
}

TEST(MultipleValueRecords, RefuseDamagedBodies) {
    struct Case {
        const char *what;
        bool rk;
        TBytes body;
    };
    // What remains after the six bytes for row, first and last column must be at least one whole
    // cell, six bytes in MULRK and two in MULBLANK. A MULRK body of 13 bytes leaves 7, a MULBLANK
    // body of 9 leaves 3, and neither divides evenly.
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
    blank.TakeNextCell();
    EXPECT_EQ(AdapterCode([&] { blank.TakeNextCell(); }), 4);
}

namespace {

// Builds the 16-byte ROW body. The byte after the flags is set to 1 and the last word joins the XF
// in its low 12 bits with the thick-border and phonetic bits above them.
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

// Passes the column range 0 to 255, so that the bounds given by the tests are written unclipped.
TBytes Written(const TRowRecord &row, int bound, int first, int index, TSaveData *save = nullptr) {
    MemOle2 out;
    row.WriteRow(out, save, bound, first, index, 255, 0);
    return out.GetBytes();
}

} // namespace

TEST(RowRecord, ReadsAndWritesEveryField) {
    const TBytes body = RowBody(9, 2, 7, 0xC0F0, 0x1234, 0x80 | 0x40 | 0x20 | 0x10 | 3, 0x7000 | 21);
    auto row = TRowRecord::FromData(body, nullptr);
    EXPECT_EQ(row->Height(), 240) << "the two high bits are flags";
    EXPECT_EQ(row->OutlineLevel(), 3);
    EXPECT_TRUE(row->Hidden());
    EXPECT_TRUE(row->Collapsed());
    EXPECT_TRUE(row->CustomHeight());
    EXPECT_TRUE(row->HasFormat());
    EXPECT_EQ(row->FormatXF(), 21);
    EXPECT_TRUE(row->ThickTop());
    EXPECT_TRUE(row->ThickBottom());
    EXPECT_TRUE(row->Phonetic());
    EXPECT_EQ(row->Unused1, 0x1234);
    EXPECT_EQ(row->FullSize(), 20);
    TBytes expected = Body({0x08, 0x02, 16, 0});
    // The record writes the height back without its two high bits, so 0xC0F0 was read and 240 is
    // expected; the other fields return unchanged.
    TBytes same = RowBody(9, 2, 7, 240, 0x1234, 0xF3, 0x7000 | 21);
    expected.insert(expected.end(), same.begin(), same.end());
    EXPECT_EQ(Hex(Written(*row, 7, 2, 9)), Hex(expected));

    TSaveData save;
    save.XFMap = std::vector<int>(30, 0);
    // The XF is renumbered through the map on saving, and the bits above it stay. 4000 is the
    // highest index accepted; 4001 raises error 74. Offset 18 is the XF word: 4 bytes of header
    // plus 14.
    save.XFMap[21] = 4000;
    EXPECT_EQ(ReadUInt16LE(Written(*row, 7, 2, 9, &save), 18), 0x7000 | 4000);
    save.XFMap[21] = 4001;
    EXPECT_EQ(AdapterCode([&] { Written(*row, 7, 2, 9, &save); }), 74);
}

TEST(RowRecord, WritesDefaultsAndChecksItsLimits) {
    // A height over the limit is clamped to 8190, not refused. With false the height counts as
    // custom, with true no flag is set.
    auto plain = TRowRecord::WithHeight(9000, false);
    EXPECT_EQ(plain->Height(), 8190);
    EXPECT_TRUE(plain->CustomHeight());
    const TBytes bytes = Written(*plain, 3, 0, 0);
    EXPECT_EQ(ReadUInt16LE(bytes, 10), 8190);
    EXPECT_EQ(ReadUInt16LE(bytes, 18), 15) << "a row without a format of its own";
    EXPECT_EQ(AdapterCode([&] { Written(*plain, 3, 0, 65536); }), 49);
    EXPECT_EQ(TRowRecord::WithHeight(255, true)->FlagsByte(), 0);

    struct Clip {
        int bound, first, rangeFirst, rangeLast, wantFirst, wantBound;
    };
    // The written columns are the row's own cut to the requested range; the bound is one past the
    // last column. Range 0 to 5 turns bound 10 into 6. When the row starts at 8, beyond that
    // range, first and bound both become 6, an empty span.
    const Clip clips[] = {{10, 2, 0, 255, 2, 10}, {10, 2, 4, 255, 4, 10}, {10, 2, 0, 5, 2, 6}, {10, 8, 0, 5, 6, 6}};
    for (const Clip &c : clips) {
        MemOle2 out;
        plain->WriteRow(out, nullptr, c.bound, c.first, 1, c.rangeLast, c.rangeFirst);
        const TBytes b = out.GetBytes();
        EXPECT_EQ(ReadUInt16LE(b, 6), c.wantFirst);
        EXPECT_EQ(ReadUInt16LE(b, 8), c.wantBound);
    }
    MemOle2 out;
    EXPECT_EQ(CoreCode([&] { plain->WriteBiff(out, nullptr, 0); }), 0);
    EXPECT_EQ(AdapterCode([] { TRowRecord::FromData(TBytes(15, 0), nullptr); }), 4);
}

TEST(RowRecord, BuildsPackageRowsAndKnowsWhenItMatters) {
    auto row = TRowRecord::FromXlsx(12, true, false, true, 9, true, true, true, 300, true);
    // Outline level 9 leaves 1 in the flags because the level has three bits: 9 & 7 = 1.
    EXPECT_EQ(row->FlagsByte(), 0x10 | 0x20 | 0x40 | 0x80 | 1);
    EXPECT_EQ(row->FormatXF(), 12);
    EXPECT_TRUE(row->ThickBottom());
    EXPECT_FALSE(row->ThickTop());
    EXPECT_EQ(TRowRecord::FromXlsx(70000, false, false, false, 0, false, false, false, 300, true)->XF, 0);
    EXPECT_EQ(TRowRecord::FromXlsx(12, false, false, false, 0, false, false, false, 300, false)->XF, 0);

    struct Case {
        std::uint8_t flags;
        int height;
        int askHeight;
        bool askHidden;
        bool differs;
    };
    // A hidden row (0x20) is no difference when the caller asks with hidden set. A height other
    // than the one asked for, the custom-height bit or an outline level makes the row differ.
    const Case cases[] = {
        {0, 255, 255, false, false}, {0x20, 255, 255, true, false}, {0x20, 255, 255, false, true},
        {0, 300, 255, false, true},  {0x40, 255, 255, false, true}, {0x01, 255, 255, false, true},
    };
    for (const Case &c : cases) {
        TRowRecord r;
        r.SetFlagsByte(c.flags);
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
    // Rows at or below the given outline depth get the hidden bit 0x20, shallower ones lose it.
    // The collapsed bit 0x10 is worked out anew each time: level 2 with 0x10 set, level 1 and mode
    // 2 ends as 0x20 alone.
    const Case cases[] = {
        {0, 0x30, 1, 1, true, 0x30}, // no outline level: untouched
        {2, 0x00, 2, 1, true, 0x30}, {2, 0x10, 1, 2, true, 0x20}, {2, 0x00, 1, 0, false, 0x20},
        {1, 0x20, 2, 1, true, 0x10}, // the level just above the collapsed one
        {1, 0x30, 3, 1, true, 0x00}, {1, 0x30, 2, 1, false, 0x00},
    };
    for (const Case &c : cases) {
        TRowRecord r;
        r.SetFlagsByte(static_cast<std::uint8_t>(c.before | c.own));
        r.ApplyOutlineCollapse(c.level, c.mode, c.collapsing);
        EXPECT_EQ(r.FlagsByte() & 0x30, c.after) << c.own << " " << c.level << " " << c.mode << " " << c.collapsing;
        // The level shares its byte with the two bits being changed and must survive.
        EXPECT_EQ(r.OutlineLevel(), c.own);
    }
}
