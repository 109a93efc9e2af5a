// The data-logger wire format: request bytes, BCD and record decoding, message framing with
// keep-alives, and checked lengths.
#include "shared/services/logger/MelProtocol.h"
#include "shared/services/logger/FormMelDL.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(MelProtocol, RequestsCarryTheirLengthsAndBytes) {
    TMelBytes open = MelOpenRequest();
    ASSERT_EQ(open.size(), 35u);
    EXPECT_EQ(MelU32(open, 0), 35u);
    // Bytes 0 to 3 are the length checked above. Of the rest only bytes 8 and 16 are set; the
    // index is printed on failure to show which byte is off.
    for (size_t i = 4; i < open.size(); ++i)
        EXPECT_EQ(open[i], i == 8 || i == 16 ? 1 : 0) << i;
    TMelBytes tables = MelTableListRequest();
    EXPECT_EQ(tables.size(), 41u);
    EXPECT_EQ(tables[33], 3);
    EXPECT_EQ(tables[34], 2);
    EXPECT_EQ(tables[35], 6);
    TMelBytes columns = MelColumnListRequest(3);
    EXPECT_EQ(columns.size(), 43u);
    // The table number goes out as two bytes at offset 40, the same place the real-time request
    // uses.
    EXPECT_EQ(MelU16(columns, 40), 3);
    EXPECT_EQ(columns[24], 2);
    TMelBytes part = MelColumnPartRequest(5);
    EXPECT_EQ(part[4], 7);
    EXPECT_EQ(part[28], 5);
    EXPECT_EQ(part[32], 4);
    // The request has a fixed size: three columns here and five names in the link test both give
    // 555 bytes. The table number is at offset 40 and the columns follow from 42, with 0 kept in
    // its place.
    TMelBytes rt = MelRealTimeRequest(2, {4, 0, 9});
    ASSERT_EQ(rt.size(), 555u);
    EXPECT_EQ(rt[35], 11);
    EXPECT_EQ(MelU16(rt, 40), 2);
    EXPECT_EQ(MelU16(rt, 42), 4);
    EXPECT_EQ(MelU16(rt, 44), 0);
    EXPECT_EQ(MelU16(rt, 46), 9);
    EXPECT_EQ(MelKeepAlive().size(), 17u);
}

TEST(MelProtocol, BcdValues) {
    // The low pair of digits comes first: 0x34 gives 34 and 0x12 gives 12 hundreds, together 1234.
    EXPECT_EQ(MelBcd4(0x34, 0x12), 1234);
    TMelPacket packet;
    // The 15 bytes before the values are one leading byte, four of seconds, four of nanoseconds
    // and six more, as the next record test builds them.
    packet.Data.assign(15, 0);
    // Type 8 takes four bytes and type 7 two, low digits first. One closing byte belongs to the
    // record, so decoding ends at 15 + 4 + 2 + 1 = 22, the end of the data.
    packet.Data.insert(packet.Data.end(), {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0});
    std::vector<TColInfo> columns(2);
    columns[0].fkata = 8;
    columns[1].fkata = 7;
    TDateTime date;
    std::int32_t msec;
    MelDecodeRecord(packet, columns, date, msec);
    EXPECT_EQ(columns[0].fdblData, 12345678);
    EXPECT_EQ(columns[1].fdblData, 1234);
    EXPECT_EQ(packet.Position, packet.Data.size());
}

// Copies the bytes as they lie in memory, so the values built with it are in the byte order of the
// machine that runs the test.
void Put(TMelBytes &m, const void *p, size_t n) {
    const auto *b = static_cast<const std::uint8_t *>(p);
    m.insert(m.end(), b, b + n);
}

TEST(MelProtocol, RecordOfEveryTypeInLocalTime) {
    // Column t gets type t, so one record goes through all types from 0 to 9 and a failure names
    // the type by its index.
    std::vector<TColInfo> columns(10);
    for (int t = 0; t < 10; ++t)
        columns[size_t(t)].fkata = t;
    // Only the text type needs a length from the column; it tells the decoder to take three
    // characters.
    columns[9].flen = 3;
    TMelPacket packet;
    packet.Data = {0};
    std::uint32_t seconds = 1766112245, ns = 250000000; // 2025-12-19 02:44:05.25 UTC
    Put(packet.Data, &seconds, 4);
    Put(packet.Data, &ns, 4);
    packet.Data.insert(packet.Data.end(), 6, 0);
    std::uint8_t u8 = 200;
    std::int16_t i16 = -300;
    std::uint16_t u16 = 60000;
    std::int32_t i32 = -70000;
    std::uint32_t u32 = 4000000000u;
    float f = 1.5f;
    double d = -2.25;
    Put(packet.Data, &u8, 1);
    Put(packet.Data, &i16, 2);
    Put(packet.Data, &u16, 2);
    Put(packet.Data, &i32, 4);
    Put(packet.Data, &u32, 4);
    Put(packet.Data, &f, 4);
    Put(packet.Data, &d, 8);
    // Digit pairs come low first: 99 and 09 give 999, and 01, 00, 02, 00 give 1 + 2 * 10000 =
    // 20001. Then come the text and the closing byte.
    packet.Data.insert(packet.Data.end(), {0x99, 0x09, 0x01, 0x00, 0x02, 0x00, 'a', 'b', 'c', 0});
    TDateTime date;
    std::int32_t msec;
    MelDecodeRecord(packet, columns, date, msec);
    const double expected[] = {200, -300, 60000, -70000, 4000000000.0, 1.5, -2.25, 999, 1 + 2 * 10000.0};
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(columns[size_t(t)].fdblData, expected[t]) << t;
    EXPECT_EQ(columns[9].fstrData, "abc");
    EXPECT_EQ(date, UnixToDateTime(seconds));
    // The part below a second is returned apart from the date: 250000000 ns are 250 ms.
    EXPECT_EQ(msec, 250);
    EXPECT_EQ(packet.Position, packet.Data.size());
    // The same record cut short, or a type the logger never sends.
    packet.Position = 0;
    // Only the closing byte goes, so all values are still there, yet the record must be refused.
    packet.Data.pop_back();
    EXPECT_THROW(MelDecodeRecord(packet, columns, date, msec), EMelDLError);
    columns[0].fkata = 12;
    packet.Data.push_back(0);
    EXPECT_THROW(MelDecodeRecord(packet, columns, date, msec), EMelDLError);
}

// Builds a packet with just the two fields that framing reads, the total length at offset 0 and
// the record count at 20. The rest is zero.
TMelBytes DataPacket(std::uint32_t records, size_t length) {
    TMelBytes m(length, 0);
    MelPut32(m, 0, std::uint32_t(length));
    MelPut32(m, 20, records);
    return m;
}

TEST(MelProtocol, PacketsAreCutOffTheBufferAndKeepAlivesDropped) {
    TFormMelDL form;
    std::vector<std::unique_ptr<TMelPacket>> got;
    form.fNotify = [&](std::unique_ptr<TMelPacket> p) { got.push_back(std::move(p)); };
    TMelBytes a = DataPacket(1, 40), b = DataPacket(2, 56), keep = MelKeepAlive();
    // Two packets with a keep-alive between them in one read.
    form.fRecv0d.insert(form.fRecv0d.end(), a.begin(), a.end());
    form.fRecv0d.insert(form.fRecv0d.end(), keep.begin(), keep.end());
    form.fRecv0d.insert(form.fRecv0d.end(), b.begin(), b.end());
    // And half of a third.
    TMelBytes c = DataPacket(3, 70);
    // The length of 70 can be read already, but with 30 bytes there the packet must stay in
    // fRecv0d until the rest comes.
    form.fRecv0d.insert(form.fRecv0d.end(), c.begin(), c.begin() + 30);
    form.TimerTick();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->Data.size(), 40u);
    // Position starts right behind the record count at 20 to 23, where the first record is decoded
    // from.
    EXPECT_EQ(got[0]->Position, 24u);
    EXPECT_EQ(got[1]->Data.size(), 56u);
    // fnRec belongs to the packet handed over last, so a receiver has to use it during the
    // notification.
    EXPECT_EQ(form.fnRec, 2);
    form.fRecv0d.insert(form.fRecv0d.end(), c.begin() + 30, c.end());
    form.TimerTick();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(form.fnRec, 3);
    EXPECT_TRUE(form.fRecv0d.empty());
    // A length that cannot be stops the link instead of waiting for bytes that never come.
    form.fRecv0d = {2, 0, 0, 0, 9, 9};
    // The announced length of 2 is less than the four bytes of the length field itself.
    form.TimerTick();
    EXPECT_NE(form.fLinkError.find("MELDL ERROR"), std::string::npos);
    // Read low byte first this is 2147483647, which must be refused from the length alone.
    TMelBytes huge = {0xFF, 0xFF, 0xFF, 0x7F};
    TMelBytes out;
    EXPECT_THROW(MelTakeMessage(huge, out), EMelDLError);
}

TEST(MelProtocol, ColumnTextsSplitOnSemicolons) {
    // Spaces around a name are trimmed, and a name that is empty after that is dropped.
    EXPECT_EQ(SplitColumnNames("A; ;B ;"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitColumnNames("A;;B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(SplitColumnNames("").empty());
}

TEST(MelProtocol, RepliesWithBadRecordLengthsAreRefused) {
    TMelBytes reply(90, 0);
    MelPut32(reply, 0, 90);
    // The record would run from offset 80 to 280 in a reply of 90 bytes, so the parser has to
    // check the length before it reads on.
    MelPut16(reply, 80, 200); // a column record longer than the reply
    EXPECT_THROW(MelParseRealTimeReply(reply), EMelDLError);
    MelPut16(reply, 40, 1);
    try {
        MelParseRealTimeReply(reply);
        FAIL();
    } catch (const EMelDLError &e) {
        EXPECT_STREQ(e.what(), "MELDL ERROR");
    }
    EXPECT_THROW(MelParseOpenReply(TMelBytes(34)), EMelDLError);
}

} // namespace
