// The in-memory record writer and the small globals records (EOF, COUNTRY, WRITEACCESS, WINDOW1,
// BOOKBOOL) written through it.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/GlobalsRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Runs one record through a fresh memory writer and returns header and body together. The header
// takes four bytes, so body offset n is found at 4 + n in the result. Without a save argument the
// record gets a null save object and must cope with it.
TBytes Written(TBaseRecord &record, TSaveData *save = nullptr) {
    MemOle2 out;
    record.WriteBiff(out, save, 0);
    return out.GetBytes();
}

} // namespace

TEST(MemOle2, WritesLittleEndianValuesAndChecksRowsAndColumns) {
    MemOle2 out;
    // The id and the body length each go out as 16 bits, low byte first: 0x01B8 gives B8 01 and 70
    // gives 46 00.
    out.WriteRecordHeader(0x01B8, 70);
    EXPECT_EQ(out.GetBytes(), (TBytes{0xB8, 0x01, 0x46, 0x00}));
    out.WriteRow(65535);
    out.WriteCol(255);
    out.WriteColByte(7);
    out.WriteByte(0xAB);
    out.WriteUInt16(0x1234);
    out.WriteUInt32(0x89ABCDEF);
    out.WriteInt32(-2);
    const TBytes block = {1, 2, 3, 4};
    // With block 1, 2, 3, 4 these calls add 1, 2, then 1, then 3, 4. The range call takes an
    // offset and then a count, and a count of zero or -1 adds nothing.
    out.WriteMemory(block.data(), 2);
    out.WriteBytes(block, 1);
    out.WriteBytesRange(block, 2, 2);
    out.WritePlainBytes(block, 0);
    out.WritePlainBytesRange(block, 3, -1);
    out.WriteMemory(block.data(), 0);
    const TBytes expected = {0xB8, 0x01, 0x46, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 7,    0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB,
                             0x89, 0xFE, 0xFF, 0xFF, 0xFF, 1,    2,    1,    3,    4};
    EXPECT_EQ(out.GetBytes(), expected);
    EXPECT_EQ(out.CurrentPosition(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(out.Size(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(out.SourceFileName(), u"");
    EXPECT_EQ(out.EncryptionData().Engine, nullptr) << "nothing is encrypted here";

    struct Case {
        std::function<void()> write;
        int code;
    };
    // Each value lies just outside the grid: rows run 0 to 65535 and columns 0 to 255. Row
    // failures give code 49 and column failures code 50.
    const Case cases[] = {{[&] { out.WriteRow(65536); }, 49}, {[&] { out.WriteRow(-1); }, 49},
                          {[&] { out.WriteCol(256); }, 50},   {[&] { out.WriteColByte(256); }, 50},
                          {[&] { out.WriteCol(-1); }, 50}};
    for (const Case &c : cases)
        EXPECT_EQ(AdapterCode(c.write), c.code);
    EXPECT_EQ(out.Size(), static_cast<std::int64_t>(expected.size())) << "a refused value writes nothing";

    TBytes into(expected.size() + 3, 0);
    // The second argument is an offset in the destination, so the three leading bytes stay free.
    // An empty writer copies nothing, even with offset 5 in a two-byte array.
    out.ReadInto(into, 3);
    EXPECT_EQ(TBytes(into.begin() + 3, into.end()), expected);
    MemOle2 empty;
    TBytes untouched(2, 9);
    empty.ReadInto(untouched, 5);
    EXPECT_EQ(untouched, (TBytes{9, 9}));
}

TEST(MemOle2, WritesIntoTheCallersStreamAndLeavesItAlive) {
    TTempFolder folder;
    auto file = std::make_unique<TFileStream>(folder.File("out.bin"), true);
    {
        MemOle2 out(*file);
        out.WriteUInt16(0x0A0B);
        EXPECT_EQ(CoreCode([&] { out.GetBytes(); }), 0) << "bytes only of a memory stream";
    }
    const std::uint8_t more = 1;
    WriteFully(*file, &more, 1); // the stream outlived the writer
    // Closes the file before it is read back. The writer's 0x0A0B comes first as 0B 0A, followed
    // by the byte written directly.
    file.reset();
    EXPECT_EQ(ReadAllBytes(folder.File("out.bin")), (TBytes{0x0B, 0x0A, 0x01}));

    TMemoryStream memory;
    {
        MemOle2 out(memory);
        out.WriteByte(5);
        EXPECT_EQ(out.GetBytes(), TBytes{5});
    }
    // The byte is in the caller's own stream, so it remains after the writer is gone.
    EXPECT_EQ(memory.Data(), TBytes{5});
}

TEST(GlobalsRecords, Window1WritesItsCorrectionsAndDefaults) {
    TWindow1Record fresh;
    EXPECT_EQ(fresh.Width(), 20985);
    EXPECT_EQ(fresh.Height(), 12615);
    EXPECT_EQ(fresh.Options(), 0x38);
    EXPECT_EQ(fresh.TabRatio(), 600);
    EXPECT_EQ(fresh.FullSize(), 22);

    // An 18-byte body is the smallest accepted; with the header it makes the 22 bytes of FullSize.
    // The sizes at offsets 4 and 6 stay zero here to trigger the correction to 1.
    TBytes body(18, 0);
    body[8] = 0x38;
    body[9] = 0x7F;
    body[10] = 3;
    TWindow1Record read(0x003D, body);
    EXPECT_EQ(read.Width(), 1) << "a stored 0 reads as 1";
    EXPECT_EQ(read.ActiveSheet(), 3);
    const TBytes written = Written(read);
    ASSERT_EQ(written.size(), 22u);
    EXPECT_EQ(ReadUInt16LE(written, 4 + 4), 1);
    EXPECT_EQ(ReadUInt16LE(written, 4 + 6), 1);
    EXPECT_EQ(written[4 + 9], 0) << "the high option byte is cleared";
    EXPECT_EQ(read.Data[9], 0x7F) << "the record keeps what it read";
    read.SetActiveSheet(2);
    // The tab is set between two SetActiveSheet calls so that the reset shows: choosing sheet 4
    // puts the first visible tab back from 5 to 0.
    read.SetFirstVisibleTab(5);
    read.SetActiveSheet(4);
    EXPECT_EQ(read.FirstVisibleTab(), 0);
    EXPECT_EQ(read.UInt16At(14), 1);
    TSaveData omit;
    omit.OmitRecords = TSaveData::OmitWindow1;
    EXPECT_TRUE(Written(read, &omit).empty());
    EXPECT_EQ(AdapterCode([] { TWindow1Record(0x003D, TBytes(17, 0)); }), 4);
    auto copy = read.CopyForSheet(nullptr);
    EXPECT_EQ(Written(*copy), Written(read));
}

TEST(GlobalsRecords, WriteAccessKeepsThirtyOneCharactersPaddedWithSpaces) {
    TWriteAccessRecord record;
    // The name has 40 characters, of which 31 are kept: 26 small letters and A to E.
    record.SetUserName(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    EXPECT_EQ(record.UserName(), u"abcdefghijklmnopqrstuvwxyzABCDE");
    ASSERT_EQ(record.Data.size(), 112u);
    EXPECT_EQ(record.Data[0], 31);
    EXPECT_EQ(record.Data[2], 0) << "8-bit characters";
    // Text starts at offset 3, after the length and the width flag, so 31 single-byte characters
    // end at 33 and spaces fill 34 to 111.
    for (std::size_t i = 3 + 31; i < 112; ++i)
        ASSERT_EQ(record.Data[i], 0x20) << i;
    record.SetUserName(u"\u65E5\u672C");
    EXPECT_EQ(record.UserName(), u"\u65E5\u672C");
    EXPECT_EQ(record.Data[2], 1) << "16-bit characters";
    TSaveData omit;
    omit.OmitRecords = TSaveData::OmitWriteAccess;
    EXPECT_TRUE(Written(record, &omit).empty());
    EXPECT_EQ(Written(record).size(), 116u);
    // The length claims 40 characters but one byte follows. Construction accepts this; the error
    // comes when the name is decoded.
    TWriteAccessRecord damaged(0x005C, TBytes{40, 0, 0, 'a'});
    std::u16string message;
    EXPECT_EQ(AdapterCode([&] { damaged.UserName(); }, &message), 4);
    EXPECT_NE(message.find(u"WRITEACCESS"), std::u16string::npos);
}

TEST(GlobalsRecords, BookBoolAndTheSmallRecords) {
    TBookBoolRecord book;
    EXPECT_TRUE(book.SaveExternalLinkValues());
    book.SetSaveExternalLinkValues(false);
    // Bit 0 is stored inverted: it is set when external link values are not saved.
    EXPECT_EQ(book.Options(), 1);
    book.SetUpdateLinks(2);
    EXPECT_EQ(book.UpdateLinks(), 2);
    book.SetUpdateLinks(3);
    EXPECT_EQ(book.UpdateLinks(), 2) << "values past 2 are ignored";
    // The update mode sits from bit 5 up, so 2 becomes 0x40, and bit 0 is still set from before.
    EXPECT_EQ(book.Options(), 0x41);
    EXPECT_TRUE(book.Bit8Clear());
    book.SetBit8Clear(false);
    EXPECT_EQ(book.Options(), 0x141);
    EXPECT_FALSE(book.Bit8Clear());
    book.SetSaveExternalLinkValues(true);
    EXPECT_EQ(book.Options(), 0x140);
    EXPECT_EQ(AdapterCode([] { TBookBoolRecord(0x00DA, TBytes(1, 0)); }), 4);

    TEOFRecord eof;
    // A record without a body is still written as a full header with length zero.
    EXPECT_EQ(Written(eof), (TBytes{0x0A, 0, 0, 0}));
    TCountryRecord country(0x008C, TBytes{1, 0, 0x51, 0});
    EXPECT_EQ(Written(country), (TBytes{0x8C, 0, 4, 0, 1, 0, 0x51, 0}));
}
