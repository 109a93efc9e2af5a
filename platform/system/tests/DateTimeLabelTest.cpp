/*
 * Checks FormatDateTimeLabel against a table of patterns, each with one of two fixed moments and
 * the label expected. Pattern letters work in either case, quoted text is copied without its
 * quotes, and a single m, d or h writes no leading zero.
 */
#include "platform/system/DateTimeLabel.h"

#include <gtest/gtest.h>

TEST(DateTimeLabelTest, PatternsOfTheTrendAndSpcCharts) {
    const TDateTime d = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 4, 250);
    const TDateTime t = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7);
    const struct {
        const char *Pattern;
        TDateTime Value;
        const char *Expected;
    } cases[] = {
        {"YY/MM/DD", d, "26/03/07"},
        {"YYYY/MM/DD", d, "2026/03/07"},
        {"HH:NN:SS", d, "09:05:04"},
        {"hh:mm", d, "09:05"}, // m after h is minutes
        {"dd hh:nn:ss", d, "07 09:05:04"},
        {"MM/DD\rHH:NN:SS.zzz", d, "03/07\r09:05:04.250"},
        {"'at' HH", d, "at 09"},
        {"yy/mm/dd", t, "26/03/04"},
        {"yyyy/m/d h:nn:ss", t, "2026/3/4 5:06:07"},
        {"hh:mm", t, "05:06"},
        {"\"at\" h", t, "at 5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTimeLabel(c.Pattern, c.Value), c.Expected) << c.Pattern;
}
