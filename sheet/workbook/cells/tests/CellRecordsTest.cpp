// NUMBER and BOOLERR records, TABLE and STRING records, the default column width and the bounds
// that let a formula skip its reference update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/StringRecord.h"
#include "sheet/workbook/records/TableRecord.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Row and column writes checked as the compound-file writer checks them.
class TCheckingStream : public TBiffBytesStream {
public:
    // The last row that passes is 65535. The error carries the 1-based row and the row count, so
    // row 70000 raises 49 with 70001 and 65536. The check runs before the base write, so a refused
    // row adds no bytes of its own, though what was written before it stays in the stream.
    void WriteRow(int v) override {
        if (v < 0 || v > 65535)
            RaiseXlsAdapterError(49, {v + 1, 65536});
        TBiffBytesStream::WriteRow(v);
    }
    // A column has one byte here, so 255 passes and 256 raises 50 with the 1-based column 257 and
    // the limit 256.
    void WriteColByte(int v) override {
        if (v < 0 || v > 255)
            RaiseXlsAdapterError(50, {v + 1, 256});
        TBiffBytesStream::WriteColByte(v);
    }
};

// A 14-byte NUMBER body: six zero bytes for row, column and XF, then the double at bytes 6 to 13.
// memcpy carries the bit pattern over unchanged, which the NaN and denormal cases depend on.
TBytes NumberBody(double value) {
    TBytes body(14);
    std::memcpy(body.data() + 6, &value, 8);
    return body;
}

// The narrow TABLE body of 16 bytes: two row words, two column bytes, then five words for the
// flags and the row and column of each input. The flags therefore start at byte 6. Inputs go
// through a 16-bit cast, so 0xFFFF can be passed for a deleted one.
TBytes TableBody(int r1, int r2, int c1, int c2, int flags, int ir1, int ic1, int ir2, int ic2) {
    TBiffBytesStream s;
    for (int v : {r1, r2})
        s.WriteUInt16(static_cast<std::uint16_t>(v));
    s.WriteByte(static_cast<std::uint8_t>(c1));
    s.WriteByte(static_cast<std::uint8_t>(c2));
    for (int v : {flags, ir1, ic1, ir2, ic2})
        s.WriteUInt16(static_cast<std::uint16_t>(v));
    return s.Bytes;
}

} // namespace

// Covers both sides of the finite test: the stored bits survive a round trip for every value
// listed, while the values handed to callers turn NaN and the infinities into an error.
TEST(NumberRecord, KeepsEveryBitAndRefusesShortBodies) {
    for (double v : {0.0, -1.5, 1e308, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::denorm_min()}) {
        const TBytes body = NumberBody(v);
        auto record = TNumberRecord::CreateFromBiff(body);
        EXPECT_EQ(record->IsInvalidNumber(), !std::isfinite(v));
        TBiffBytesStream out;
        record->WriteBiff(out, nullptr, 0);
        // Bytes are compared because NaN is unequal to itself. WriteBiff puts out only the part
        // after row, column and XF, so the expectation starts at byte 6.
        EXPECT_EQ(out.Bytes, TBytes(body.begin() + 6, body.end()));
        // 18 is the 14-byte body plus the 4-byte record header, although WriteBiff above wrote
        // only 8 bytes.
        EXPECT_EQ(record->FullSize(), 18);
        // What no save keeps as a number reads as the #NUM! every save writes.
        const TCellValue value = record->CellValue();
        const TNumericCellValue numeric = record->NumericValue();
        if (std::isfinite(v)) {
            EXPECT_EQ(value, TCellValue::FromNumber(v));
            EXPECT_EQ(numeric.Kind, fvNumber);
        } else {
            EXPECT_EQ(value, TCellValue::FromError(ErrNum)) << v;
            EXPECT_EQ(numeric.Kind, fvError);
            EXPECT_EQ(numeric.Error, ErrNum);
        }
    }
    std::u16string message;
    // 13 bytes is one short of the 6 + 8 the record needs.
    EXPECT_EQ(AdapterCode([] { TNumberRecord::CreateFromBiff(TBytes(13)); }, &message), 4);
    EXPECT_NE(message.find(u"NUMBER record of 13 bytes: 8 bytes needed at byte 6"), std::u16string::npos) << Utf8(message);
}

TEST(BoolErrRecord, ValuesOfTheStoredBytes) {
    // Number is what CellValue reports, which can differ from the stored byte: a Boolean 2 reads
    // as 1, and error code 0x63 reads as 0x2A.
    struct Case {
        std::uint8_t Value, IsError;
        int Kind;
        double Number;
    } cases[] = {
        {0, 0, cvBoolean, 0}, {1, 0, cvBoolean, 1}, {2, 0, cvBoolean, 1},  // any nonzero byte is TRUE
        {7, 1, cvError, 7},   {0x2A, 1, cvError, 0x2A}, {0x63, 1, cvError, 0x2A}, // unknown code: #N/A
        {0, 1, cvError, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Value) * 10 + c.IsError);
        // Row 1, column 2 and XF 15 as little-endian words, then the value byte and the error
        // flag. Only those last two bytes are expected back from WriteBiff.
        TBytes body{1, 0, 2, 0, 15, 0, c.Value, c.IsError};
        auto record = TBoolErrRecord::CreateFromBiff(body);
        const TCellValue v = record->CellValue();
        EXPECT_EQ(v.Kind, c.Kind);
        EXPECT_EQ(v.Number, c.Number);
        TBiffBytesStream out;
        record->WriteBiff(out, nullptr, 0);
        EXPECT_EQ(out.Bytes, (TBytes{c.Value, c.IsError}));
        const TNumericCellValue n = record->NumericValue();
        EXPECT_EQ(n.Kind, c.IsError ? fvError : fvBoolean);
        // NumericValue keeps the raw code where CellValue normalizes it: for 0x63 the cell value
        // says 0x2A, but Error here is still 0x63. A Boolean has 255 in this field.
        EXPECT_EQ(n.Error, c.IsError ? c.Value : 255);
    }
    // The value and flag end at byte 8, so 7 bytes lack the flag.
    EXPECT_EQ(AdapterCode([] { TBoolErrRecord::CreateFromBiff(TBytes(7)); }), 4);
    EXPECT_EQ(TBoolErrRecord::FromError(0x17)->CellValue().Number, 0x17);
    EXPECT_TRUE(TBoolErrRecord::FromBoolean(true)->CellValue().AsBoolean());
}

// A number becomes an ISO date only when the cell has a date format and its serial, rounded to the
// millisecond, lies in the range the date system can express. Otherwise the plain number is
// written, so no value is lost.
TEST(ValueRecords, PackageCells) {
    // The limit is serial 2958465, which is 9999-12-31 in the 1900 system. The 1904 system starts
    // 1462 days later, so 2958000 there equals 2959462 and is past it. Below serial 1 only the
    // time is shown in the 1900 system: 0.75 gives 18:00. 0.9999999999 of a day is within a
    // millisecond of midnight, so it rounds to serial 1, and 2958465.999999999 rounds to 2958466,
    // which is out of range and stays a number.
    struct Case {
        std::shared_ptr<TCellRecord> Cell;
        bool Dates1904, DateFormat;
        std::string Xml;
    } cases[] = {
        {std::make_shared<TNumberRecord>(2.5), false, false, "<c><v>2.5</v></c>"},
        {std::make_shared<TNumberRecord>(std::numeric_limits<double>::quiet_NaN()), false, false,
         "<c t=\"e\"><v>#NUM!</v></c>"},
        {std::make_shared<TNumberRecord>(45000.5), false, true, "<c t=\"d\"><v>2023-03-15T12:00:00.000</v></c>"},
        {std::make_shared<TNumberRecord>(45000), false, true, "<c t=\"d\"><v>2023-03-15</v></c>"},
        {std::make_shared<TNumberRecord>(0), true, true, "<c t=\"d\"><v>00:00:00.000</v></c>"},
        {std::make_shared<TNumberRecord>(0.75), false, true, "<c t=\"d\"><v>18:00:00.000</v></c>"},
        {std::make_shared<TNumberRecord>(2958466.0), false, true, "<c><v>2958466</v></c>"},
        {std::make_shared<TNumberRecord>(-1), false, true, "<c><v>-1</v></c>"},
        {std::make_shared<TNumberRecord>(1), true, true, "<c t=\"d\"><v>1904-01-02</v></c>"},
        {std::make_shared<TNumberRecord>(2958000), true, true, "<c><v>2958000</v></c>"}, // past 9999 from 1904
        // 1900-02-29, which only the 1900 system counts, has no ISO date.
        {std::make_shared<TNumberRecord>(60), false, true, "<c><v>60</v></c>"},
        {std::make_shared<TNumberRecord>(60.5), false, true, "<c><v>60.5</v></c>"},
        {std::make_shared<TNumberRecord>(60), true, true, "<c t=\"d\"><v>1904-03-01</v></c>"},
        // To the millisecond the text shows: midnight, the next day, and past 9999-12-31.
        {std::make_shared<TNumberRecord>(0.9999999999), false, true, "<c t=\"d\"><v>1900-01-01</v></c>"},
        {std::make_shared<TNumberRecord>(0.9999999999), true, true, "<c t=\"d\"><v>1904-01-02</v></c>"},
        {std::make_shared<TNumberRecord>(2958465.999999999), false, true, "<c><v>2958465.9999999991</v></c>"},
        {std::make_shared<TBoolErrRecord>(1, 0), false, false, "<c t=\"b\"><v>1</v></c>"},
        {std::make_shared<TBoolErrRecord>(2, 0), false, false, "<c t=\"b\"><v>1</v></c>"}, // any nonzero byte is TRUE
        {std::make_shared<TBoolErrRecord>(0, 0), false, false, "<c t=\"b\"><v>0</v></c>"},
        {std::make_shared<TBoolErrRecord>(7, 1), false, false, "<c t=\"e\"><v>#DIV/0!</v></c>"},
        {std::make_shared<TBoolErrRecord>(0x63, 1), false, false, "<c t=\"e\"><v>#N/A</v></c>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XlsxCellText(*c.Cell, c.Dates1904, c.DateFormat), c.Xml);
}

TEST(TableRecord, ReadsAndWritesInputsMarkedDeleted) {
    // WrittenFlags are the bits expected after a read and a write. An unusable first input adds
    // 0x10 and an unusable second one 0x20: 0x0004 with column 300 becomes 0x0014, and 0x0008 with
    // column 256 becomes 0x0028. Columns 255 and 256 sit on either side of the limit.
    struct Case {
        int Col1, Flags, WrittenFlags, Col2;
        bool FirstDeleted, SecondDeleted;
    } cases[] = {
        {3, 0x000E, 0x000C, 4, false, false},  // bit 1 is dropped on reading
        {300, 0x0004, 0x0014, 4, true, false}, // a column past 255 is a deleted input
        {255, 0x0004, 0x0004, 4, false, false},
        {256, 0x0004, 0x0014, 4, true, false},
        {3, 0x0008, 0x0008, 255, false, false},
        {3, 0x0008, 0x0028, 256, false, true},
        {3, 0x0020, 0x0020, 4, false, true},   // the deleted bit alone
        {3, 0x0008, 0x0028, 0xFFFF, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Col1 * 100 + c.Flags);
        auto table = TTableRecord::CreateFromBiff(0x0236, TableBody(5, 9, 2, 4, c.Flags, 1, c.Col1, 2, c.Col2));
        EXPECT_EQ(table->FirstInputDeleted(), c.FirstDeleted);
        EXPECT_EQ(table->SecondInputDeleted(), c.SecondDeleted);
        THeaderRecordingStream out;
        table->WriteBiff(out, nullptr, 0);
        // One header with a 16-byte body, so an input marked deleted keeps its place in the
        // record.
        EXPECT_EQ(out.Headers, (std::vector<std::pair<int, int>>{{0x0236, 16}}));
        // A deleted input loses both coordinates: column 300 with row 1 is written as 0xFFFF and
        // 0xFFFF, not as the values read.
        const TBytes expected = TableBody(5, 9, 2, 4, c.WrittenFlags, c.FirstDeleted ? 0xFFFF : 1,
                                          c.FirstDeleted ? 0xFFFF : c.Col1, c.SecondDeleted ? 0xFFFF : 2,
                                          c.SecondDeleted ? 0xFFFF : c.Col2);
        EXPECT_EQ(out.Bytes, expected);
    }
    std::u16string message;
    // One byte less than the 16 of the narrow form.
    EXPECT_EQ(AdapterCode([] { TTableRecord::CreateFromBiff(0x0236, TBytes(15)); }, &message), 4);
    EXPECT_NE(message.find(u"TABLE"), std::u16string::npos);
}

// LibreOffice writes the rows of the inputs as 32-bit values: the body of a two-input table is 20
// bytes, that of a one-input table 18 (bytes as LibreOffice 7.4 saves them).
TEST(TableRecord, ReadsTheWiderInputsLibreOfficeWrites) {
    // After rows, columns and flags (8 bytes), the first body holds a 4-byte row 5, a 2-byte
    // column 9, a 4-byte row 11 and a 2-byte column 12: 8 + 6 + 6 = 20. In the second, the first
    // input is row 0, column 6, and the 4 bytes left cannot hold a second input of this width, so
    // row and column 2 are expected as 0.
    struct Case {
        std::vector<std::uint8_t> Body;
        int Row1, Col1, Row2, Col2;
    } cases[] = {
        {{0x01, 0, 0x01, 0, 1, 1, 0x0b, 0, 0x05, 0, 0, 0, 0x09, 0, 0x0b, 0, 0, 0, 0x0c, 0}, 5, 9, 11, 12},
        {{0x01, 0, 0x04, 0, 4, 4, 0x03, 0, 0, 0, 0, 0, 0x06, 0, 0, 0, 0, 0}, 0, 6, 0, 0},
    };
    for (const Case &c : cases) {
        auto table = TTableRecord::CreateFromBiff(0x0236, TBytes(c.Body.begin(), c.Body.end()));
        EXPECT_EQ(table->InputRow1, c.Row1);
        EXPECT_EQ(table->InputCol1, c.Col1);
        EXPECT_EQ(table->InputRow2, c.Row2);
        EXPECT_EQ(table->InputCol2, c.Col2);
    }
}

TEST(TableRecord, WritingChecksBoundsAndKeepsItsFlags) {
    // The arguments after id and flags are first and last row, first and last column, then row and
    // column of each input. Here the range's rows are past 65535; a range that does not fit
    // raises, while an input that does not fit is only marked deleted.
    auto table = TTableRecord::CreateFromValues(0x0236, 0x04, 70000, 70001, 1, 1, 2, 0, -1, -1);
    TCheckingStream out;
    EXPECT_EQ(AdapterCode([&] { table->WriteBiff(out, nullptr, 0); }), 49);
    // Now the last column, 256, is the one that does not fit. The input row 70000 is not what
    // raises, as the next table shows.
    table = TTableRecord::CreateFromValues(0x0236, 0x04, 1, 2, 1, 256, 2, 0, 70000, 3);
    EXPECT_EQ(AdapterCode([&] { table->WriteBiff(out, nullptr, 0); }), 50);
    table = TTableRecord::CreateFromValues(0x0236, 0x04, 1, 2, 1, 2, 2, 0, 70000, 3);
    // A fresh stream, because the refused writes may have left bytes in the other one and the
    // offset below counts from the start of the record.
    TCheckingStream ok;
    table->WriteBiff(ok, nullptr, 0);
    // 4 header bytes plus 6 bytes of rows and columns lead to the flags word. 0x04 gains 0x20
    // because input row 70000 does not fit.
    EXPECT_EQ(ReadUInt16LE(ok.Bytes, 4 + 6), 0x24); // the unfit second input goes out deleted
    for (int col : {255, 256}) {
        auto wide = TTableRecord::CreateFromValues(0x0236, 0x04, 1, 2, 1, 2, 2, 0, 3, col);
        TCheckingStream written;
        wide->WriteBiff(written, nullptr, 0);
        EXPECT_EQ(ReadUInt16LE(written.Bytes, 4 + 6), col == 255 ? 0x04 : 0x24) << col;
    }
    // The deleted mark exists only in the written bytes. The record in memory keeps its flags and
    // its out-of-range row, so writing does not alter it.
    EXPECT_EQ(table->Flags, 0x04);
    EXPECT_EQ(table->InputRow2, 70000);
}

TEST(TableRecord, ShiftsWithInsertsMovesAndCopies) {
    // The table covers rows 4 to 6 and columns 2 to 3, with inputs at (1,1) and (2,5). A new one
    // is made for most steps because each adjustment changes the record in place.
    const auto make = [] { return TTableRecord::CreateFromValues(0x0236, 0x08, 4, 6, 2, 3, 1, 1, 2, 5); };
    auto t = make();
    // The inserted rows start at row 4, so the range moves from 4..6 to 6..8 while the input in
    // row 1, above them, stays.
    t->AdjustForInsert(TExcelRange(4, 0, 4, 10), 2, 0); // two rows at the table's first row
    EXPECT_EQ(std::tuple(t->FirstRow, t->LastRow, t->FirstCol, t->LastCol), std::tuple(6, 8, 2, 3));
    EXPECT_EQ(std::tuple(t->InputRow1, t->InputCol1), std::tuple(1, 1));

    t = make();
    // Inserting at column 2 pushes the range from 2..3 to 5..6 and the second input from column 5
    // to 8. The first input, in column 1, lies left of it and stays.
    t->AdjustForInsert(TExcelRange(0, 2, 20, 2), 0, 3); // three columns over the table's rows
    EXPECT_EQ(std::tuple(t->FirstCol, t->LastCol), std::tuple(5, 6));
    EXPECT_EQ(std::tuple(t->InputRow1, t->InputCol1, t->InputRow2, t->InputCol2), std::tuple(1, 1, 2, 8));

    t = make();
    // The block goes from (0,0) to (20,1), so the range and both inputs inside it shift by 20 rows
    // and 1 column.
    t->AdjustForMove(TExcelRange(0, 0, 10, 10), 20, 1);
    EXPECT_EQ(std::tuple(t->FirstRow, t->LastRow, t->FirstCol, t->LastCol), std::tuple(24, 26, 3, 4));
    EXPECT_EQ(std::tuple(t->InputRow1, t->InputCol1, t->InputRow2, t->InputCol2), std::tuple(21, 2, 22, 6));

    t = make();
    // Moving column 2 alone would split the table, which also covers column 3, so error 70 is
    // raised.
    EXPECT_EQ(AdapterCode([&] { t->AdjustForMove(TExcelRange(4, 2, 6, 2), 10, 10); }), 70); // its first column only
    t = make();
    t->AdjustForMove(TExcelRange(30, 2, 40, 3), 50, 2); // same columns, other rows: untouched
    EXPECT_EQ(t->FirstRow, 4);

    t = make();
    // Unlike an insert or a move, this shifts everything by the same amount: the range start (4,2)
    // becomes (7,1) and the first input (1,1) becomes (4,0).
    t->OffsetForCopy(3, -1);
    EXPECT_EQ(std::tuple(t->FirstRow, t->FirstCol, t->InputRow1, t->InputCol1), std::tuple(7, 1, 4, 0));
    // The first input's column goes from 0 to -1, which is off the sheet, while the range's first
    // column goes from 1 to 0 and still fits.
    t->OffsetForCopy(0, -1); // an input that leaves the sheet is deleted, the range raises
    EXPECT_TRUE(t->FirstInputDeleted());
    // Row 7 - 100 is negative, and a range has no deleted state to fall back on.
    EXPECT_EQ(AdapterCode([&] { t->OffsetForCopy(-100, 0); }), 49);

    auto copy = t->CopyForSheet(nullptr);
    EXPECT_EQ(static_cast<TTableRecord *>(copy.get())->InputCol2, t->InputCol2);
    EXPECT_EQ(copy->FullSize(), 20);
}

// Long texts are split into a STRING record and CONTINUE records, and joining the pieces again
// must give the same text.
TEST(StringRecord, ChunksOfLongTextsAndTheirReading) {
    // Headers are id and body size. A body holds at most 8219 bytes; the first spends 3 on the
    // length and the option byte, a continuation 1 on its own option byte. Narrow text thus fits
    // 8216 characters, and one more makes a second body of 2. For 9000 euro signs at two bytes
    // each, the bodies take 4108, 4109 and 783 characters: 3 + 8216, 1 + 8218 and 1 + 1566.
    struct Case {
        std::u16string Text;
        std::vector<std::pair<int, int>> Headers;
    } cases[] = {
        {u"", {{0x0207, 3}}},
        {u"short", {{0x0207, 8}}},
        {std::u16string(9000, u'\u20AC'), {{0x0207, 8219}, {0x003C, 8219}, {0x003C, 1567}}},
        {std::u16string(8220, u'x'), {{0x0207, 8219}, {0x003C, 5}}},
        {std::u16string(8217, u'x'), {{0x0207, 8219}, {0x003C, 2}}},
        {std::u16string(8216, u'x'), {{0x0207, 8219}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text.size());
        TStringRecordData data(c.Text);
        THeaderRecordingStream out;
        data.WriteBiff(out);
        EXPECT_EQ(out.Headers, c.Headers);
        std::int64_t total = 0;
        for (auto [id, size] : c.Headers)
            total += size + 4;
        EXPECT_EQ(data.TotalSize(), total);

        // Read back through a record and its continue chain.
        const auto &chunks = data.Chunks();
        std::unique_ptr<TContinueRecord> chain;
        // Built from the last piece to the second, since each record takes ownership of the one
        // that follows it. The loop stops before index 0, which is the STRING record itself, and a
        // text in one piece leaves the chain null.
        for (std::size_t i = chunks.size(); i-- > 1;) {
            auto next = std::make_unique<TContinueRecord>(0x003C, TBytes(chunks[i].begin() + 4, chunks[i].end()));
            if (chain)
                next->AddContinue(std::move(chain));
            chain = std::move(next);
        }
        auto record = TStringRecord::CreateFromBiff(0x0207, TBytes(chunks[0].begin() + 4, chunks[0].end()), chain);
        EXPECT_EQ(record->Text(), c.Text);
        EXPECT_EQ(record->CopyForSheet(nullptr), nullptr);
        EXPECT_EQ(record->FullSize(), 0);
    }
    // One character above 0xFF must not cost the narrow one beside it.
    EXPECT_EQ(TStringRecord::CreateFromText(u"a\u0100")->Text(), u"a\u0100");
    std::unique_ptr<TContinueRecord> none;
    std::u16string message;
    // Creation accepts the short body; the declared length of 5 is checked against the 2
    // characters present only when Text is called.
    auto cut = TStringRecord::CreateFromBiff(0x0207, TBytes{5, 0, 0, 'a', 'b'}, none);
    EXPECT_EQ(AdapterCode([&] { cut->Text(); }, &message), 4);
    EXPECT_NE(message.find(u"STRING record: 5 characters declared, 2 present"), std::u16string::npos) << Utf8(message);
    // The option byte 1 declares two-byte characters, so a single byte is half of the one
    // declared.
    auto oddWide = TStringRecord::CreateFromBiff(0x0207, TBytes{1, 0, 1, 'a'}, none);
    EXPECT_EQ(AdapterCode([&] { oddWide->Text(); }), 4);
}

// Three euro signs give 1 + 2 + 6 bytes, two for each character. 9000 of them need more than one
// chunk, and then nothing at all is written, not a cut text.
TEST(StringRecord, PocketFormOnlyForOneChunk) {
    for (std::size_t n : {3u, 9000u}) {
        TMemoryStream stream;
        TPxlStream pxl(stream);
        TStringRecordData(std::u16string(n, u'\u20AC')).WritePocket(pxl);
        EXPECT_EQ(stream.Size(), n == 3 ? 1 + 2 + 6 : 0);
    }
}

TEST(RecordHelpers, DefaultColumnWidthOneWordBodiesAndUnstorableRecords) {
    // Widths are clamped to 0..255 before writing: 300 and 256 become 255, -4 and -1 become 0. The
    // pairs around both ends check that the limits themselves pass unchanged.
    for (auto [width, written] : {std::pair(300, 255), std::pair(256, 255), std::pair(255, 255), std::pair(-4, 0),
                                  std::pair(-1, 0), std::pair(0, 0), std::pair(8, 8)}) {
        THeaderRecordingStream out;
        WriteDefColWidth(out, width);
        EXPECT_EQ(out.Headers, (std::vector<std::pair<int, int>>{{0x0055, 2}}));
        EXPECT_EQ(ReadUInt16LE(out.Bytes, 0), written);
        TMemoryStream stream;
        TPxlStream pxl(stream);
        WritePocketDefColWidth(pxl, width);
        // The Pocket form has the same size for each width, clamped or not.
        EXPECT_EQ(stream.Size(), 7);
    }
    // The word is little-endian, so 0x34 0x12 reads as 0x1234 and the third byte is ignored. A
    // body too short for a word gives 0 without raising.
    EXPECT_EQ(FirstWordOrZero(TBytes{0x34, 0x12, 9}), 0x1234);
    EXPECT_EQ(FirstWordOrZero(TBytes{0x34}), 0);
    TNotStorableRecord unstorable;
    TBiffBytesStream out;
    // Copying, writing and sizing all raise, but asking for the id is allowed and answers -1.
    EXPECT_THROW(unstorable.CopyForSheet(nullptr), EZoduVerCoreException);
    EXPECT_THROW(unstorable.WriteBiff(out, nullptr, 0), EZoduVerCoreException);
    EXPECT_THROW(unstorable.FullSize(), EZoduVerCoreException);
    EXPECT_EQ(unstorable.RecordId(), -1);
}

TEST(FormulaBounds, TellWhenAnUpdateCanBeSkipped) {
    // Bounds that reach sheet 1, rows 5 to 8 and columns 2 to 4. The cases below place a change
    // before, inside or after these limits.
    TFormulaBounds bounds;
    bounds.AddSheet(1);
    bounds.AddRow(5);
    bounds.AddRow(8);
    bounds.AddCol(2);
    bounds.AddCol(4);
    struct Case {
        // Changed is the sheet of the insert and Formula the formula's own sheet; Cols and Rows
        // are the counts inserted. Out means the update can be skipped. Rows inserted at 9 are
        // below the last row 8 and move nothing, while rows at 3 push rows 5 to 8 down. With both
        // counts nonzero, as in the last case, the update is not skipped.
        int Top, Left, Bottom, Right, Changed, Formula, Cols, Rows;
        bool Out;
    } cases[] = {
        {0, 0, 0, 0, 3, 0, 1, 0, true},  // another sheet the formula does not reach
        {5, 0, 5, 0, 1, 0, 1, 0, false}, // another sheet it reaches, columns in its rows
        {9, 0, 9, 9, 1, 1, 0, 1, true},  // rows below its last row
        {3, 0, 3, 9, 1, 1, 0, 1, false},
        {0, 5, 99, 5, 1, 1, 1, 0, true}, // columns right of its last column
        {0, 0, 99, 1, 1, 1, 1, 0, false},
        {0, 0, 0, 0, 1, 1, 1, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bounds.OutBounds(c.Top, c.Left, c.Bottom, c.Right, c.Changed, c.Formula, c.Cols, c.Rows), c.Out)
            << c.Top << "," << c.Left << " sheet " << c.Changed;
    // Bounds without a recorded sheet allow the skip when the change is on a sheet other than the
    // formula's. Setting FirstSheet to -2 makes the same call answer false, so the formula is
    // updated.
    TFormulaBounds none;
    EXPECT_TRUE(none.OutBounds(0, 0, 0, 0, 2, 0, 1, 0)); // no sheet recorded, change elsewhere
    none.FirstSheet = -2;
    EXPECT_FALSE(none.OutBounds(0, 0, 0, 0, 2, 0, 1, 0));
}
