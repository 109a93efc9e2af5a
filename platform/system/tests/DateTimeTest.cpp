/*
 * Checks the conversions between a TDateTime, calendar fields, text and Unix time. A TDateTime
 * counts days from 1899/12/30, with the time of day as its fraction. The tests are independent and
 * go from known values to awkward ones: dates before the count starts, rounding into the next day,
 * damaged numbers and malformed text.
 */
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DateTime, KnownSerials) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(2026, 12, 19), 46375.0);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0), 0.25);
}

TEST(DateTime, BeforeTheEpochTheFractionCountsForward) {
    // The whole part, -1, gives 29 December, and 0.25 counts forward from that midnight to 6:00.
    // Plain subtraction would give 18:00 on the 28th.
    TCalendarTime t = DecodeDateTime(-1.25);
    EXPECT_EQ(t.Year, 1899);
    EXPECT_EQ(t.Month, 12);
    EXPECT_EQ(t.Day, 29);
    EXPECT_EQ(t.Hour, 6);
    EXPECT_DOUBLE_EQ(EncodeDateTime(t), -1.25);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarries) {
    // The fraction is about 0.009 ms short of midnight, so rounding carries into the next day, 29
    // February in a leap year.
    TCalendarTime t = DecodeDateTime(EncodeDate(2024, 2, 28) + 0.9999999999);
    EXPECT_EQ(t.Month, 2);
    EXPECT_EQ(t.Day, 29);
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(DecodeDateTime(EncodeDate(2026, 12, 19)).DayOfWeek, 7); // a Saturday
}

TEST(DateTime, DecodingDamagedValuesStaysDefined) {
    EXPECT_EQ(DecodeDateTime(std::nan("")).Year, 1899);
    const TCalendarTime huge = DecodeDateTime(5.8e180), low = DecodeDateTime(-1e300);
    // Values far out of range stop at a limit, so 1e9 and 5.8e180 decode to the same year.
    EXPECT_EQ(DecodeDateTime(1e9).Year, huge.Year);
    EXPECT_GT(huge.Year, 9999);
    EXPECT_EQ(DecodeDateTime(-1e9).Year, low.Year);
    EXPECT_LT(low.Year, 0);
    EXPECT_TRUE(huge.Month >= 1 && huge.Month <= 12 && huge.DayOfWeek >= 1 && huge.DayOfWeek <= 7);
}

TEST(DateTime, TextForm) {
    TDateTime value = EncodeDate(2026, 12, 19) + EncodeTime(3, 4, 5);
    EXPECT_EQ(DateTimeToText(value), "2026/12/19 03:04:05");
    // Either separator is accepted, but not both in one date. The half second in "07:08:09.5" is
    // cut from the text, not rounded up to 10.
    struct Case {
        const char *text;
        bool ok;
        const char *back;
    } cases[] = {
        {"2026/12/19 03:04:05", true, "2026/12/19 03:04:05"},
        {"2026/1/2", true, "2026/01/02 00:00:00"},
        {"2026-01-02 7:08", true, "2026/01/02 07:08:00"},
        {"2026/01/02 07:08:09.5", true, "2026/01/02 07:08:09"},
        {" 2026/01/02 ", true, "2026/01/02 00:00:00"},
        {"2026/02/30", false, ""},
        {"2026/01/02 24:00", false, ""},
        {"2026/01-02", false, ""},
        {"yesterday", false, ""},
        {"2026/01/02 07:08x", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        TDateTime parsed = 0;
        EXPECT_EQ(TryTextToDateTime(c.text, parsed), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(DateTimeToText(parsed), c.back) << c.text;
        }
    }
    EXPECT_THROW(TextToDateTime("nonsense"), EConvertError);
}

TEST(DateTime, UnixRoundTripInLocalTime) {
    std::time_t now = std::time(nullptr);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(now)), now);
    // The clock runs on between the two readings, so they need only agree within a minute, 1/1440
    // of a day.
    EXPECT_LT(std::fabs(Now() - UnixToDateTime(now)), 1.0 / 1440);
}
