// The report data table: placeholders per bucket and fixed value, which records land where, and
// the stream both ends of a web-mode request read (the store driver writes it).
#include <gtest/gtest.h>

#include <cstring>

#include "sheet/report/core/DataManager.h"

using namespace sheet;

namespace {

// The tests address items by position in this list: 0 is the row time, 1 the time stamp, 2 LINE
// and 3 VALUE. Reordering it breaks them.
const std::vector<std::u16string> kColumns = {u"ROW_DATETIME", u"TS", u"LINE", u"VALUE"};

// Times count in days, so in the tests 1.0 / 24 is an hour, 1.0 / 1440 a minute and 1.0 / 86400 a
// second.
TDateTime Day(int d) {
    return EncodeDate(2020, 4, d);
}

// A table over the columns above, time column TS.
void Init(TDataManager &table, const std::u16string &mode, TDateTime dt1, TDateTime dt2,
          std::vector<std::u16string> fixLines = {}) {
    table.Init(mode, kColumns, dt1, dt2, u"TS", kColumns, &fixLines);
}

// Offers a record stamped t with the given LINE text and VALUE; answers whether it landed.
bool Offer(TDataManager &table, TDateTime t, const std::u16string &line, double value) {
    // The stamp goes into fDt2; fDt1 is left alone, since Insert gives the landed row its bucket's
    // start there.
    std::unique_ptr<TRecord> row = table.NewRec();
    row->fDt2 = t;
    row->fItem[2].SetString(line);
    row->fItem[3].SetDouble(value);
    return table.Insert(row);
}

TBytes Saved(const TDataManager &table) {
    TMemoryStream stream;
    table.SaveToStream(stream);
    return stream.Data();
}

// Returns an empty text when the stream loads. A refused stream must also leave the table without
// rows, which is checked here for the damaged streams passed in.
std::u16string LoadError(TBytes bytes) {
    TMemoryStream stream(std::move(bytes));
    TDataManager table;
    try {
        table.LoadFromStream(stream);
    } catch (const EDataTableStreamError &e) {
        EXPECT_EQ(table.GetCount(), 0);
        return e.Message();
    }
    return {};
}

} // namespace

TEST(DataManager, PlaceholdersPerBucketAndFixedValue) {
    struct Case {
        std::u16string Mode;
        TDateTime Dt1, Dt2;
        std::vector<std::u16string> Fix;
        int Rows;
        // Not looked at when Rows is below 2, hence the zeros in those cases.
        TDateTime SecondStart; // fDt1 of row 1
        std::u16string SecondFix;
    };
    // The end date is excluded and fixed values multiply the buckets: 1 to 4 April is three days,
    // times A and B makes 6 rows. They run day by day, so row 1 is still 1 April, with B. In the
    // quoted line the comma in "A,1" does not split the value, so it also gives two per day.
    // Ninety minutes give one hourly row, and a monthly report started on 15 April has twelve, row
    // 1 being February.
    const Case cases[] = {
        {u"REPORT_HOUR", Day(1), Day(2), {}, 24, Day(1) + 1.0 / 24, u""},
        {u"REPORT_HOUR", Day(1), Day(1) + 1.5 / 24, {}, 1, 0, u""},
        {u"REPORT_DAY", Day(1), Day(4), {u"SQL:x", u"FIXROW,LINE,A,B"}, 6, Day(1), u"B"},
        {u"REPORT_DAY", Day(1), Day(4), {u"FIXROW,\"LINE\",\"A,1\",B"}, 6, Day(1), u"B"},
        {u"REPORT_MONTH", Day(15), Day(16), {}, 12, EncodeDate(2020, 2, 1), u""},
        {u"REPORT_DAY", Day(1), Day(4), {u"FIXROW,LINE"}, 3, Day(2), u""}, // too few items: no fixed rows
        {u"REPORT_ANY", Day(1), Day(4), {}, 0, 0, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Mode.begin(), c.Mode.end()) + " rows " + std::to_string(c.Rows));
        TDataManager table;
        Init(table, c.Mode, c.Dt1, c.Dt2, c.Fix);
        ASSERT_EQ(table.GetCount(), c.Rows);
        // The positions of ROW_DATETIME and TS are found even for a mode that makes no rows.
        EXPECT_EQ(table.fRTimeIndex, 0);
        EXPECT_EQ(table.fTimeIndex, 1);
        if (c.Rows < 2)
            continue;
        EXPECT_DOUBLE_EQ(table.Row(1).fDt1, c.SecondStart);
        EXPECT_EQ(table.Row(1).fFixData, c.SecondFix);
        EXPECT_EQ(table.Row(0).fItem[0].fType, tyRecTime);
        if (!c.SecondFix.empty()) {
            EXPECT_EQ(table.fFixIdx, 2);
            EXPECT_EQ(table.Row(1).fItem[2].fString, u"B");
        }
    }
    TDataManager month;
    // The start date alone picks the year: a span from April 2020 to January 2023 becomes the
    // whole of 2020, and row 11, December, ends on 1 January 2021.
    Init(month, u"REPORT_MONTH", Day(15), EncodeDate(2023, 1, 1));
    EXPECT_DOUBLE_EQ(month.fdt1, EncodeDate(2020, 1, 1));
    EXPECT_DOUBLE_EQ(month.fdt2, EncodeDate(2021, 1, 1));
    EXPECT_DOUBLE_EQ(month.Row(11).fDt2, EncodeDate(2021, 1, 1));
}

TEST(DataManager, RecordsLandInTheirBucketEarliestFirst) {
    TDataManager hours;
    Init(hours, u"REPORT_HOUR", Day(1), Day(2));
    const TDateTime ten = Day(1) + 10.0 / 24;
    EXPECT_TRUE(Offer(hours, ten + 20.0 / 1440, u"", 2));
    EXPECT_TRUE(Offer(hours, ten + 5.0 / 1440, u"", 1));   // earlier: replaces
    EXPECT_FALSE(Offer(hours, ten + 30.0 / 1440, u"", 3)); // later: stays out
    EXPECT_FALSE(Offer(hours, ten + 5.0 / 1440, u"", 4));  // same time: the first stays
    // Hourly rows are numbered from the start of the span, so 10:05 lands in row 10. Its fDt1 is
    // the full hour, not the stamp.
    EXPECT_DOUBLE_EQ(hours.Row(10).fItem[3].fDouble, 1);
    EXPECT_DOUBLE_EQ(hours.Row(10).fDt1, ten);
    // 1e-10 of a day is about nine microseconds. Plain rounding down would choose row 9; here it
    // lands in row 10, and being earlier than 10:05 it replaces that record.
    EXPECT_TRUE(Offer(hours, ten - 1e-10, u"", 5)); // a hair short of the hour is that hour
    EXPECT_DOUBLE_EQ(hours.Row(10).fItem[3].fDouble, 5);
    // The first instant and the last second of the day lie inside it.
    EXPECT_TRUE(Offer(hours, Day(1), u"", 6));
    EXPECT_TRUE(Offer(hours, Day(2) - 1.0 / 86400, u"", 7));
    EXPECT_DOUBLE_EQ(hours.Row(0).fItem[3].fDouble, 6);
    EXPECT_DOUBLE_EQ(hours.Row(23).fItem[3].fDouble, 7);
    // An unset time, the excluded end of the span, and a time about 14 minutes before its start.
    for (TDateTime outside : {0.0, Day(2), Day(1) - 0.01})
        EXPECT_FALSE(Offer(hours, outside, u"", 9));
    EXPECT_EQ(hours.GetCount(), 24);

    TDataManager short90;
    Init(short90, u"REPORT_HOUR", Day(1), Day(1) + 1.5 / 24);
    // Minute 70 lies inside the 90-minute span, but the only row covers the first hour, so there
    // is no bucket for it.
    EXPECT_FALSE(Offer(short90, Day(1) + 70.0 / 1440, u"", 1));

    TDataManager lines;
    Init(lines, u"REPORT_DAY", Day(1), Day(4), {u"FIXROW,LINE,A,B"});
    // Fixed values match without regard to case: b finds B. The second day has rows 2 and 3, and B
    // is the later one. C is no fixed value and is refused.
    EXPECT_TRUE(Offer(lines, Day(2) + 0.5, u"b", 7));
    EXPECT_FALSE(Offer(lines, Day(2) + 0.5, u"C", 8));
    EXPECT_DOUBLE_EQ(lines.Row(3).fItem[3].fDouble, 7);
    // The landed record brings its own text, so the placeholder's capital B is gone.
    EXPECT_EQ(lines.Row(3).fItem[2].fString, u"b");

    TDataManager elsewhere; // the fixed column is not among the columns: the first row of the bucket
    Init(elsewhere, u"REPORT_DAY", Day(1), Day(4), {u"FIXROW,UNIT,A,B"});
    EXPECT_EQ(elsewhere.GetCount(), 6);
    // With no such column there is nothing to compare, so the text B does not pick the second row:
    // 3 April has rows 4 and 5, and the record lands in 4.
    EXPECT_TRUE(Offer(elsewhere, Day(3) + 0.1, u"B", 1));
    EXPECT_DOUBLE_EQ(elsewhere.Row(4).fItem[3].fDouble, 1);

    TDataManager months; // the year of the report only
    Init(months, u"REPORT_MONTH", Day(15), Day(16));
    EXPECT_TRUE(Offer(months, EncodeDate(2020, 7, 9), u"", 1));
    EXPECT_DOUBLE_EQ(months.Row(6).fDt1, EncodeDate(2020, 7, 1));
    // The month alone would fit row 6, but the year differs.
    EXPECT_FALSE(Offer(months, EncodeDate(2019, 7, 9), u"", 2));
    EXPECT_TRUE(Offer(months, EncodeDate(2020, 1, 1), u"", 3));
    EXPECT_TRUE(Offer(months, EncodeDate(2020, 12, 31) + 0.999, u"", 4));
    EXPECT_FALSE(Offer(months, EncodeDate(2021, 1, 1), u"", 5));
    EXPECT_FALSE(Offer(months, EncodeDate(2019, 12, 31) + 0.999, u"", 6));
    EXPECT_DOUBLE_EQ(months.Row(0).fItem[3].fDouble, 3);
    EXPECT_DOUBLE_EQ(months.Row(11).fItem[3].fDouble, 4);

    TDataManager raw;
    // Raw mode has no buckets: records are appended in the order offered, even outside the span or
    // with time zero, and fDt1 takes the record's own time.
    Init(raw, u"REPORT_RAW", Day(1), Day(2));
    for (TDateTime t : {Day(9), 0.0, Day(2)})
        EXPECT_TRUE(Offer(raw, t, u"", t));
    ASSERT_EQ(raw.GetCount(), 3);
    EXPECT_DOUBLE_EQ(raw.Row(0).fDt1, Day(9));
    EXPECT_DOUBLE_EQ(raw.Row(2).fDt1, Day(2));
}

TEST(DataManager, StreamRoundTripsEveryField) {
    TDataManager table;
    // 24 hours times two fixed values gives the 48 rows expected below.
    Init(table, u"REPORT_HOUR", Day(1), Day(2), {u"FIXROW,LINE,\u7b2c1,B"});
    std::unique_ptr<TRecord> row = table.NewRec();
    // 03:15 falls in hour 3, and the text set below is the first fixed value, so the record lands
    // in row 3 * 2 + 0 = 6.
    row->fDt2 = Day(1) + 3.25 / 24;
    row->fItem[2].SetString(u"\u7b2c1");
    row->fItem[3].SetInteger(-7);
    // The closing zero byte would be lost if the bytes were handled as zero-terminated text.
    TMemoryStream blob(TBytes{0x89, 'P', 'N', 'G', 0});
    row->fItem[1].SetBlob(blob);
    ASSERT_TRUE(table.Insert(row));
    // An empty text must come back as a text and not as an item without a value.
    table.Row(1).fItem[3].SetString(u"");

    const TBytes bytes = Saved(table);
    std::int32_t total = 0, rows = 0;
    std::memcpy(&total, bytes.data(), 4);
    // The row count follows 45 bytes of header: two 4-byte words, three 8-byte times, three 4-byte
    // numbers and the mode byte, which is therefore at 44. The total in front counts itself too.
    std::memcpy(&rows, bytes.data() + 45, 4);
    EXPECT_EQ(total, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(rows, 48);
    EXPECT_EQ(bytes[44], rmHour);

    TMemoryStream in(bytes);
    TDataManager back;
    back.LoadFromStream(in);
    EXPECT_DOUBLE_EQ(back.fdt1, Day(1));
    EXPECT_DOUBLE_EQ(back.fdt2, Day(2));
    EXPECT_DOUBLE_EQ(back.fdt0, Day(1));
    EXPECT_EQ(back.fRTimeIndex, 0);
    EXPECT_EQ(back.fTimeIndex, 1);
    EXPECT_EQ(back.fnc, 4);
    EXPECT_EQ(back.fRepMode, rmHour);
    ASSERT_EQ(back.GetCount(), 48);
    const TRecord &landed = back.Row(6);
    EXPECT_DOUBLE_EQ(landed.fDt1, Day(1) + 3.0 / 24);
    EXPECT_DOUBLE_EQ(landed.fDt2, Day(1) + 3.25 / 24);
    // On the loaded row fFixData is empty; the fixed value is read from the LINE item.
    EXPECT_EQ(landed.fFixData, u"");
    ASSERT_EQ(landed.fItem.size(), 4u);
    EXPECT_EQ(landed.fItem[0].fType, tyRecTime);
    EXPECT_EQ(landed.fItem[1].fBlob, (TBytes{0x89, 'P', 'N', 'G', 0}));
    EXPECT_EQ(landed.fItem[2].fString, u"\u7b2c1");
    // The whole number set before saving is read back through fDouble.
    EXPECT_DOUBLE_EQ(landed.fItem[3].fDouble, -7);
    EXPECT_EQ(back.Row(1).fItem[3].fType, tyString);
    EXPECT_EQ(back.Row(1).fItem[2].fString, u"B");
    // Saving again and comparing bytes also catches a field that the checks above do not name.
    EXPECT_EQ(Saved(back), bytes);
}

TEST(DataManager, DamagedStreamIsRefusedWithItsCause) {
    TDataManager table;
    Init(table, u"REPORT_RAW", Day(1), Day(2));
    std::unique_ptr<TRecord> row = table.NewRec();
    row->fItem[2].SetString(u"text");
    ASSERT_TRUE(table.Insert(row));
    const TBytes good = Saved(table);

    EXPECT_EQ(LoadError(good), u"");
    // The stream ends with the four bytes of "text" and the type byte of VALUE, which was never
    // set and has no data. Dropping two bytes leaves three of the four promised.
    TBytes cut(good.begin(), good.end() - 2);
    EXPECT_NE(LoadError(cut).find(u"a text runs past the end of the stream"), std::u16string::npos) << "cut";
    TBytes many = good;
    // This is the low byte of the row count, so 1 becomes 255 while the other three bytes stay
    // zero.
    many[45] = 0xff; // 255 rows in a stream that holds one
    EXPECT_NE(LoadError(many).find(u"the row count 255 is more than the stream holds"), std::u16string::npos);
    TBytes negative = good;
    const std::size_t length = good.size() - 4 - 4 - 1; // the length of "text" after the last type byte
    // Four bytes of 0xff read as the signed length -1.
    negative[length] = 0xff, negative[length + 1] = 0xff, negative[length + 2] = 0xff, negative[length + 3] = 0xff;
    EXPECT_NE(LoadError(negative).find(u"negative length"), std::u16string::npos);
    // 24 bytes hold the two leading words and both dates of the span, so the third date, the
    // bucket origin, is the first field without data.
    EXPECT_NE(LoadError(TBytes(24, 0)).find(u"The report data stream is damaged: the bucket origin runs past"),
              std::u16string::npos);

    // 49 bytes are the header and the row count. The total in front still gives the longer length,
    // and the load accepts that.
    TBytes none(good.begin(), good.begin() + 49);
    std::memset(none.data() + 45, 0, 4);
    TMemoryStream noRows(none);
    TDataManager zero;
    zero.LoadFromStream(noRows);
    EXPECT_EQ(zero.GetCount(), 0);
}

TEST(DataManager, KeyValueLines) {
    std::u16string value = u"kept";
    // The key is compared with regard to case, and a line that does not match leaves the value as
    // it was.
    EXPECT_FALSE(GetKeyValue(u"save_folder: x", u"SAVE_FOLDER:", value));
    EXPECT_EQ(value, u"kept");
    EXPECT_FALSE(GetKeyValue(u"SAVE", u"SAVE_FOLDER:", value));
    // Blanks, tabs and a carriage return are trimmed from both ends of the value.
    EXPECT_TRUE(GetKeyValue(u"SAVE_FOLDER:\t c:\\rep \r", u"SAVE_FOLDER:", value));
    EXPECT_EQ(value, u"c:\\rep");
    // A key with nothing after it still matches and empties the value, unlike a line without the
    // key.
    EXPECT_TRUE(GetKeyValue(u"NAME:", u"NAME:", value));
    EXPECT_EQ(value, u"");
}

namespace {

// Copies the value in the machine's own byte order and exactly as wide as its type, so callers
// must name the type: a plain literal could have the wrong size.
template <class T> void PutBytes(std::string &out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

} // namespace

// The stream as the store driver's reply carries it, written out field by field: the total
// length, a spare word, the span, the time indexes, the column count, the mode and the records.
TEST(DataManager, ReadsTheStoreDriversStream) {
    std::string bytes;
    // Only holds the place of the total length, which is written over it once the size is known.
    PutBytes(bytes, std::int32_t(0));
    PutBytes(bytes, std::int32_t(0));
    for (TDateTime t : {Day(1), Day(2), Day(1)})
        PutBytes(bytes, t);
    for (std::int32_t n : {0, 1, 3})
        PutBytes(bytes, n);
    PutBytes(bytes, std::uint8_t(rmHour));
    PutBytes(bytes, std::int32_t(1));
    PutBytes(bytes, Day(1) + 2.0 / 24);
    PutBytes(bytes, Day(1) + 2.5 / 24);
    // The record states its own item count, 4 here against the header's column count of 3, and all
    // four items must be read.
    PutBytes(bytes, std::int32_t(4));
    PutBytes(bytes, std::uint8_t(tyRecTime));
    PutBytes(bytes, std::uint8_t(tyDouble));
    PutBytes(bytes, 4.5);
    PutBytes(bytes, std::uint8_t(tyString));
    PutBytes(bytes, std::int32_t(5));
    // The length before it counts UTF-8 bytes, not characters: three for the first sign, one for
    // the space and one for the digit. The space also ends the hex escape, which would otherwise
    // take in the digit.
    bytes += "\xe7\xac\xac 1";
    PutBytes(bytes, std::uint8_t(tyBlob));
    PutBytes(bytes, std::int32_t(2));
    // The length is given because the data starts with a zero byte; as a plain literal it would
    // append nothing.
    bytes += std::string("\x00\x01", 2);
    const std::int32_t total = static_cast<std::int32_t>(bytes.size());
    std::memcpy(bytes.data(), &total, sizeof total);

    TMemoryStream in(TBytes(bytes.begin(), bytes.end()));
    TDataManager received;
    received.LoadFromStream(in);
    EXPECT_EQ(received.fnc, 3);
    EXPECT_EQ(received.fRepMode, rmHour);
    ASSERT_EQ(received.GetCount(), 1);
    const TRecord &got = received.Row(0);
    EXPECT_DOUBLE_EQ(got.fDt2, Day(1) + 2.5 / 24);
    ASSERT_EQ(got.fItem.size(), 4u);
    EXPECT_EQ(got.fItem[0].fType, tyRecTime);
    EXPECT_DOUBLE_EQ(got.fItem[1].fDouble, 4.5);
    EXPECT_EQ(got.fItem[2].fString, u"\u7b2c 1");
    EXPECT_EQ(got.fItem[3].fBlob, (TBytes{0, 1}));
    const TBytes again = Saved(received);
    EXPECT_EQ(std::string(again.begin(), again.end()), bytes); // both ends write the same bytes
}
