// Text to date-time, number texts, date serials (cross-checked with Python's datetime) and the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "TestText.h"
#include "platform/system/DateTime.h"
#include "sheet/model/core/DateTimeParse.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/values/Trace.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Checks the conversions between texts, date-times, serials and file times against doubles built
// with EncodeDateTime. A date-time is a count of days with the time as its fraction, and day 0 is
// 1899-12-30, so a time without a date is expected on that day. The fixture sets the current
// culture for the calls that take no settings, while the parsers that take settings get them from
// Culture. A refused input shows up as a false result, a flag or an exception, and for several
// calls the value left behind is checked as well. One test repeats the serial conversions on
// values worked out by Python. The trace test stands apart from the fixture, works on static state
// and puts that state back before it ends.
double Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime(TCalendarTime{y, m, d, h, mi, s, ms});
}

// A failed lookup is recorded but does not stop the test, because the fatal ASSERT macros cannot
// be used in a function that returns a value.
TFormatSettingsRecord Culture(const char16_t *name) {
    TFormatSettingsRecord r;
    EXPECT_TRUE(TryCultureSettings(name, r));
    return r;
}

// The current culture outlives a single test, and NumberTexts switches it to de-DE halfway, so
// SetUp has to choose en-US again each time. If that fails, the fatal assertion keeps the test
// body from running.
class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetCurrentCulture(u"en-US")); }
    void TearDown() override { SetCurrentCulture(u""); }
};

} // namespace

// The order of day and month comes from the settings: "3/4/2020" is March 4 for en-US and April 3
// for de-DE. A leading four-digit year is read as year, month, day even under en-US.
TEST_F(DateTextTest, LenientParsing) {
    const TFormatSettingsRecord us = Culture(u"en-US"), de = Culture(u"de-DE"), ja = Culture(u"ja-JP");
    // Expected values worth tracing: "3 PM" is 15 / 24 = 0.625 and "12 AM" is 0. Two-digit years
    // turn over between 29 and 30, giving 2029 and 1930. A weekday name is accepted when it agrees
    // with the date, and March 4, 2020 was a Wednesday, so the same date with Monday stands among
    // the refused texts below.
    struct {
        const char16_t *text;
        const TFormatSettingsRecord *settings;
        double expected;
    } cases[] = {
        {u"3/4/2020", &us, Date(2020, 3, 4)},
        {u"3/4/2020", &de, Date(2020, 4, 3)},
        {u"4.3.2020", &de, Date(2020, 3, 4)},
        {u"2020/3/4", &us, Date(2020, 3, 4)},
        {u"2020/3/4T10:15", &us, Date(2020, 3, 4, 10, 15)},
        {u"2020\u5E743\u67084\u65E5", &ja, Date(2020, 3, 4)},
        {u"2020/03/04 13:05:09", &ja, Date(2020, 3, 4, 13, 5, 9)},
        {u"4 March 2020", &us, Date(2020, 3, 4)},
        {u"March 4, 2020", &us, Date(2020, 3, 4)},
        {u"4. M\u00E4rz 2020", &de, Date(2020, 3, 4)},
        {u"Wednesday, March 4, 2020", &us, Date(2020, 3, 4)},
        {u"12 AM", &us, 0.0},
        {u"3 PM", &us, 0.625},
        {u"10:15:30.5", &us, Date(1899, 12, 30, 10, 15, 30, 500)},
        {u"1/2/29", &us, Date(2029, 1, 2)},
        {u"1/2/30", &us, Date(1930, 1, 2)},
        {u"4-Mar-2020 10:15 PM", &us, Date(2020, 3, 4, 22, 15)},
        {u"12:30 AM", &us, Date(1899, 12, 30, 0, 30)},
        {u"1:05:30 PM", &us, Date(1899, 12, 30, 13, 5, 30)},
        {u"23:59:59", &us, Date(1899, 12, 30, 23, 59, 59)},
    };
    for (auto &c : cases) {
        double v = 0;
        EXPECT_TRUE(TryParseDateTime(c.text, *c.settings, dsNoCurrentDateDefault, v)) << Utf16ToUtf8(c.text);
        // The tolerance of 1e-9 day is about 0.09 ms, tight enough to notice a wrong millisecond.
        EXPECT_NEAR(v, c.expected, 1e-9) << Utf16ToUtf8(c.text);
    }
    // The limits are exclusive: 23:59:59 passes above, while 24:00, minute 60 and second 60 are
    // refused instead of being carried over.
    for (const char16_t *bad :
         {u"24:00", u"25:00", u"10:60", u"10:15:60", u"12:30 XM", u"", u"hello", u"2020/13/45", u"Monday, March 4, 2020"}) {
        double v = 0;
        EXPECT_FALSE(TryParseDateTime(bad, us, dsNoCurrentDateDefault, v)) << Utf16ToUtf8(bad);
        // Failure has a value of its own, so the out parameter must hold DateParseFailure after
        // each refused text.
        EXPECT_EQ(v, DateParseFailure);
    }
    try {
        ParseDateTime(u"nothing", us, dsNoCurrentDateDefault);
        // FAIL returns from the test when nothing was thrown; it is not an exception, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const sheet::EConvertError &e) {
        EXPECT_EQ(e.Message(), u"String was not recognized as a valid DateTime.");
    }
    TFormatSettingsRecord noOrder = us;
    // A short date format with just the year gives no order for month and day. Minute 61 keeps the
    // text from being taken as a time, and the complaint about the format then replaces the
    // general message. Both errors have the same type, so the message is what tells them apart.
    noOrder.ShortDateFormat = u"yyyy";
    try {
        ParseDateTime(u"10:61", noOrder, dsNoCurrentDateDefault);
        FAIL();
    } catch (const sheet::EConvertError &e) {
        EXPECT_EQ(e.Message(), u"Order of month and date is not defined by yyyy");
    }
}

TEST_F(DateTextTest, Iso8601AndExactPatterns) {
    EXPECT_NEAR(ParseIso8601Date(u"2020-03-04T10:15:30.123Z"), Date(2020, 3, 4, 10, 15, 30, 123), 1e-9);
    // The offset is accepted but not applied: the clock time stays 10:15:30 as written, just as
    // with "Z" above.
    EXPECT_NEAR(ParseIso8601Date(u"2020-03-04T10:15:30+09:00"), Date(2020, 3, 4, 10, 15, 30), 1e-9);
    EXPECT_NEAR(ParseIso8601Date(u"2020-03-04"), Date(2020, 3, 4), 1e-9);
    // Dates before day 0 are negative numbers, so this covers a time of day on the negative side.
    EXPECT_NEAR(ParseIso8601Date(u"1850-07-01T06:00:00"), Date(1850, 7, 1, 6), 1e-9);
    try {
        // Unlike the lenient parser, this one insists on two-digit months and days, and its
        // message quotes the refused text.
        ParseIso8601Date(u"2020-3-4");
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Can't parse the ISO8601 Date \"2020-3-4\"");
    }
    // The patterns are alternatives, and the text needs to fit just one. The blank entry at the
    // front must not keep the later ones from being tried.
    std::u16string patterns[] = {u"  ", u"dd.MM.yyyy HH:mm", u"yyyy/MM/dd"};
    double v;
    ASSERT_TRUE(TryParseDateTimeExact(u"04.03.2020 10:15", patterns, Culture(u"de-DE"), v, dsNoCurrentDateDefault));
    EXPECT_NEAR(v, Date(2020, 3, 4, 10, 15), 1e-9);
    // "dd" and "MM" demand two digits, so "4.3.2020" fails here; adding dsAllowInnerWhite in the
    // next call makes the same text acceptable.
    EXPECT_FALSE(TryParseDateTimeExact(u"4.3.2020 10:15", patterns, Culture(u"de-DE"), v, dsNoCurrentDateDefault));
    EXPECT_TRUE(TryParseDateTimeExact(u"4.3.2020 10:15", patterns, Culture(u"de-DE"), v,
                                      dsNoCurrentDateDefault | dsAllowInnerWhite));
    std::u16string ampm[] = {u"h:mm tt"};
    ASSERT_TRUE(TryParseDateTimeExact(u"1:05 PM", ampm, Culture(u"en-US"), v, dsNoCurrentDateDefault));
    EXPECT_NEAR(v, Date(1899, 12, 30, 13, 5), 1e-9);
    // On the 24-hour clock a designator may only agree with the hour: 11 AM is kept, 12 AM and 1 PM are refused.
    std::u16string hourAmPm[] = {u"HH:mm tt"};
    ASSERT_TRUE(TryParseDateTimeExact(u"11:05 AM", hourAmPm, Culture(u"en-US"), v, dsNoCurrentDateDefault));
    EXPECT_NEAR(v, Date(1899, 12, 30, 11, 5), 1e-9);
    EXPECT_FALSE(TryParseDateTimeExact(u"12:05 AM", hourAmPm, Culture(u"en-US"), v, dsNoCurrentDateDefault));
    EXPECT_FALSE(TryParseDateTimeExact(u"01:05 PM", hourAmPm, Culture(u"en-US"), v, dsNoCurrentDateDefault));
}

TEST_F(DateTextTest, NumberTexts) {
    // Parentheses negate, a percent sign divides by 100, and a currency sign or a space may stand
    // around the minus sign. "(1,234.50)" loses its group separator and becomes -1234.5.
    struct {
        const char16_t *text;
        double value;
    } ok[] = {{u"(1,234.50)", -1234.5}, {u"12%", 0.12}, {u"$ -5", -5}, {u"- 7", -7}, {u"1e5", 100000}, {u"($5)", -5}};
    for (auto &c : ok) {
        double v;
        ASSERT_TRUE(TryParseNumber(c.text, true, v)) << Utf16ToUtf8(c.text);
        EXPECT_DOUBLE_EQ(v, c.value) << Utf16ToUtf8(c.text);
    }
    double v;
    TNumberDecorations flags;
    // This overload also reports which decorations the text carried, here the exponent.
    EXPECT_TRUE(TryParseNumber(u"1e5", true, v, flags));
    EXPECT_TRUE(flags.HasExponent);
    // A separator without digits is not a number, and parentheses do not make one out of letters.
    EXPECT_FALSE(TryParseNumber(u".", true, v));
    EXPECT_FALSE(TryParseNumber(u"(abc)", true, v));
    // From here on the point groups digits and the comma starts the decimals, so "1.234,5" is
    // 1234.5.
    ASSERT_TRUE(SetCurrentCulture(u"de-DE"));
    EXPECT_TRUE(TryParseNumber(u"5 \u20AC", true, v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(TryParseNumber(u"1.234,5", true, v));
    EXPECT_EQ(v, 1234.5);
    // With false, the point is the decimal separator although de-DE is still current, so the flag
    // decides whether the culture has a say.
    EXPECT_TRUE(TryParseNumber(u"1234.5", false, v));
    EXPECT_EQ(v, 1234.5);
}

TEST_F(DateTextTest, TimeTexts) {
    double v;
    bool ok;
    TryParseTimeText(u"1:30", v, ok);
    ASSERT_TRUE(ok);
    // The result carries one extra whole day: 1:30 is 1.5 / 24 = 0.0625, and 1 is added to give
    // 1.0625.
    EXPECT_DOUBLE_EQ(v, 1.0625);
    TryParseTimeText(u"1:30.5", v, ok);
    ASSERT_TRUE(ok);
    // Decimals turn the two fields into minutes and seconds, so this is 60 + 30.5 = 90.5 seconds
    // and not an hour and a half.
    EXPECT_NEAR(v, 1 + 90.5 / 86400, 1e-12);
    // The leading zeros are what is refused here, not the three digits, since 100 hours pass
    // below.
    TryParseTimeText(u"007:00", v, ok);
    EXPECT_FALSE(ok);
    TryParseTimeText(u"100:00:00", v, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(v, 100.0 / 24 + 1, 1e-12);
    // Hours and minutes up to 9999 each, the whole below 10000 hours.
    const std::pair<const char16_t *, bool> limits[] = {
        {u"9999:00", true},  {u"10000:00", false},  {u"0:9999", true},     {u"0:10000", false},
        {u"9999:59", true},  {u"9999:60", false},   {u"9999:59:59", true}, {u"9999:59:60", false},
        {u"0:0:9999", true}, {u"0:0:10000", false}, {u"12:30.5", true},
        // Seconds with a leading zero: two digits before the decimal separator at most.
        {u"0:0:05.5", true}, {u"0:0:005.5", false},
    };
    for (const auto &[text, accepted] : limits) {
        TryParseTimeText(text, v, ok);
        EXPECT_EQ(ok, accepted) << Utf16ToUtf8(text);
    }
    // Without formats, the text is read by the current culture, so en-US makes this March 4.
    EXPECT_TRUE(TryParseDateText(u"3/4/2020", v));
    EXPECT_EQ(v, Date(2020, 3, 4));
    EXPECT_TRUE(TryParseDateText(u"30:15", v)); // beyond a day: only the time reading takes it
    EXPECT_FALSE(TryParseDateText(u"   ", v));
    std::u16string formats[] = {u"yyyy-MM-dd"};
    EXPECT_TRUE(TryParseDateText(u"2020-03-04", formats, v));
    EXPECT_FALSE(TryParseDateText(u"0050-03-04", formats, v)); // outside both date systems
}

TEST_F(DateTextTest, SerialsAtTheEdges) {
    // The 1900 system counts a February 29, 1900 that never existed. Serials before it therefore
    // lie one below the day count, and from March 1, 1900 (61) both agree: serial 59 is day 60,
    // and day 2, January 1, 1900, is serial 1.
    EXPECT_EQ(SerialToDateTime(false, 59), 60);
    EXPECT_EQ(SerialToDateTime(false, 61), 61);
    // Serial 0 of the 1904 system is January 1, 1904, which is day 1462.
    EXPECT_EQ(SerialToDateTime(true, 0), 1462);
    EXPECT_EQ(DateTimeToSerial(false, 2), 1);
    EXPECT_EQ(DateTimeToSerial(false, 60), 59); // 1900-02-28, as SerialToDateTime (59) reads it
    EXPECT_EQ(DateTimeToSerial(false, 61), 61);
    // The second flag decides whether day 1 is moved: off, it stays 1; on, it drops by one to 0.
    EXPECT_EQ(DateTimeToSerialChecked(false, false, 1), 1);
    EXPECT_EQ(DateTimeToSerialChecked(false, true, 1), 0);
    try {
        // The value lies above the upper limit of 2958466, and the message must quote both the
        // value and the range.
        DateTimeToSerial(false, 3e6);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_EQ(e.Message(), u"Invalid value for parameter \"Date\": 3000000 is not on the range -657435 - 2958466");
    }
    double v;
    // v has no value yet, so the check for 0 holds the call to writing its out parameter even when
    // it fails.
    EXPECT_FALSE(TrySerialToDateTime(false, v, std::nan("")));
    EXPECT_EQ(v, 0);
    // In the 1904 system the limits apply after 1462 is added, and both ends are excluded. 2958466
    // - 1463 becomes 2958465 and passes, and -657435 - 1461 becomes -657434 and passes; one step
    // further lands on the limit itself and fails.
    EXPECT_FALSE(IsValidSerial(true, 2958466));
    EXPECT_TRUE(IsValidSerial(true, 2958466 - 1463));
    EXPECT_FALSE(IsValidSerial(true, 2958466 - 1462));
    EXPECT_TRUE(IsValidSerial(true, -657435 - 1461));
    EXPECT_FALSE(IsValidSerial(true, -657435 - 1462));
    // The form follows the value: date and time for 1.5, just the time for a part of the first
    // day, just the date for a whole day. Serial 0 in the 1904 system is a real date and not
    // midnight.
    EXPECT_EQ(SerialToXmlText(false, 1.5), u"1900-01-01T12:00:00.000");
    EXPECT_EQ(SerialToXmlText(false, 0.25), u"06:00:00.000");
    EXPECT_EQ(SerialToXmlText(true, 0), u"1904-01-01");
    EXPECT_EQ(DateTimeToUtcText(Date(2021, 3, 4, 5, 6, 7)), u"2021-03-04T05:06:07Z");
    EXPECT_EQ(FormatZoneOffset(5, true), u"+05");
    // The flag asks for a sign; without it the minus is dropped as well, and the hours are padded
    // to two digits.
    EXPECT_EQ(FormatZoneOffset(-12, false), u"12");
    EXPECT_EQ(FormatZoneOffset(-3, true), u"-03");
    EXPECT_NEAR(TextToSerial(u"2020-03-04T12:00:00", false), 43894.5, 1e-9);
    EXPECT_NEAR(TextToSerial(u"06:00:00", false), 0.25, 1e-9);
    EXPECT_NEAR(TextToSerial(u"03/04/2020", false), 43894, 1e-9); // a date without "-" keeps its date
    // Blank text counts as 0, whereas text that cannot be read throws.
    EXPECT_EQ(TextToSerial(u" ", false), 0);
    EXPECT_THROW(TextToSerial(u"junk", false), sheet::EConvertError);
    // 1601-01-01 plus 1 day and 1 ms, in 100 ns ticks.
    EXPECT_NEAR(FileTimeToDateTime((86400000LL + 1) * 10000), Date(1601, 1, 2, 0, 0, 0, 1), 1e-9);
    // This comparison is exact although a double of this size moves in steps of about 1.5e-11 day,
    // some 12 ticks, so the conversion has to land on the whole millisecond.
    EXPECT_EQ(DateTimeToFileTime(Date(1601, 1, 2, 0, 0, 0, 1)), (86400000LL + 1) * 10000);
    EXPECT_EQ(DateTimeToFileTime(Date(2020, 1, 1)), 132223104000000000LL);
}

// The script prints one line per sample: the six date fields, the serial in each date system and
// the XML text. It takes off one day before March 1, 1900, so noon on February 28, 1900 is day
// 60.5 and serial 59.5. Python's repr writes a float so that it reads back as the same double.
TEST_F(DateTextTest, SerialsMatchPythonDatetime) {
    // Days, times and both date systems against Python's own calendar arithmetic.
    const char *script = R"(
import datetime
base = datetime.datetime(1899, 12, 30)
e1904 = datetime.datetime(1904, 1, 1)
samples = [(1900,1,1,0,0,0), (1900,2,28,12,0,0), (1900,3,1,0,0,0), (1904,1,1,0,0,0), (1969,7,20,20,17,40),
           (2000,2,29,23,59,59), (2020,3,4,10,15,30), (2038,1,19,3,14,7), (9999,12,31,0,0,0), (1950,6,15,6,30,0)]
for s in samples:
    d = datetime.datetime(*s)
    days = (d - base) / datetime.timedelta(days=1)
    s1900 = days - 1 if d < datetime.datetime(1900, 3, 1) else days
    s1904 = (d - e1904) / datetime.timedelta(days=1)
    print(*s, repr(s1900), repr(s1904), d.strftime('%Y-%m-%dT%H:%M:%S.000') if d.time() != datetime.time(0) else d.strftime('%Y-%m-%d'))
)";
    std::string out;
    // The test needs this interpreter path; without its output there is nothing to compare, so a
    // failure here is fatal.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script}, &out), 0);
    std::istringstream lines(out);
    int y, mo, d, h, mi, s, count = 0;
    double s1900, s1904;
    std::string xml;
    while (lines >> y >> mo >> d >> h >> mi >> s >> s1900 >> s1904 >> xml) {
        ++count;
        double value = Date(y, mo, d, h, mi, s);
        EXPECT_NEAR(DateTimeToSerial(false, value), s1900, 1e-8) << xml;
        EXPECT_NEAR(SerialToDateTime(false, s1900), value, 1e-8) << xml;
        // Samples before 1904 would have negative serials in that system; the script prints them,
        // but they are not compared.
        if (y >= 1904) {
            EXPECT_NEAR(DateTimeToSerial(true, value), s1904, 1e-8) << xml;
            EXPECT_NEAR(SerialToDateTime(true, s1904), value, 1e-8) << xml;
        }
        EXPECT_EQ(Utf16ToUtf8(SerialToXmlText(false, s1900)), xml);
        EXPECT_NEAR(TextToSerial(Utf8ToUtf16(xml), false), s1900, 1e-8) << xml;
    }
    // The loop ends quietly at the first field it cannot read, so the count proves that all ten
    // samples were compared.
    EXPECT_EQ(count, 10);
}

TEST(Trace, WriteHandsInfoToTheHandlerAndFreesIt) {
    // The test relies on the initial static state, enabled and without a handler.
    EXPECT_TRUE(TZoduVerTrace::Enabled());
    EXPECT_FALSE(TZoduVerTrace::HasListeners());
    // With no handler set, writing must simply go through.
    TZoduVerTrace::Write(std::make_unique<TZoduVerErrorInfo>(zeXlsxMissingPart, u"missing"));
    std::u16string seen;
    // The handler notes the message before it throws, which lets the test see both that it ran and
    // that its exception leaves Write.
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) {
        seen = info.Message;
        throw Exception(u"handler failed");
    });
    EXPECT_TRUE(TZoduVerTrace::HasListeners());
    // The flag is set by the destructor, so it shows that the info is destroyed through its base
    // type, even while an exception is passing.
    struct TCounted : TZoduVerErrorInfo {
        bool *Freed;
        TCounted(bool *freed) : TZoduVerErrorInfo(zeXlsxInvalidName, u"bad name"), Freed(freed) {}
        ~TCounted() override { *Freed = true; }
    };
    bool freed = false;
    EXPECT_THROW(TZoduVerTrace::Write(std::make_unique<TCounted>(&freed)), Exception);
    EXPECT_TRUE(freed);
    EXPECT_EQ(seen, u"bad name");
    TPdfFontNotFoundError font(u"m", u"Arial", u"Wingdings");
    EXPECT_EQ(font.ErrorKind, 768);
    // Disabled, the handler hears nothing and the info is still freed.
    TZoduVerTrace::SetEnabled(false);
    EXPECT_FALSE(TZoduVerTrace::HasListeners());
    // Both variables still hold results from the first write and must be reset, or the checks
    // below would say nothing about the disabled case.
    seen.clear();
    freed = false;
    TZoduVerTrace::Write(std::make_unique<TCounted>(&freed));
    EXPECT_TRUE(freed);
    EXPECT_EQ(seen, u"");
    TZoduVerTrace::SetEnabled(true);
    // The handler refers to the local variable seen, so it must be gone before the test returns.
    TZoduVerTrace::SetOnError(nullptr);
}
