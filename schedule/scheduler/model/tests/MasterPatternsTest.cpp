// The master schedule's periods and the days generated from it.
#include "schedule/scheduler/model/MasterPatterns.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

// Makes one line per special day, such as "特日1|S1|0x008000". The count matters to the tests below:
// 16 names are enough for the special-day rows, 15 are not.
std::string SpecialDayText(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "特日" + std::to_string(n) + "|S" + std::to_string(n) + "|0x008000\r\n";
    return text;
}

// One group whose rows hold one point per period: 1 standard, 2 period 1, 3 period 2.
TMasterPatterns Patterns(const std::string &period1, const std::string &period2) {
    // The standard rows and period 1 each hold points for W3 and W7, while period 2 holds one for
    // W3 alone. The kind of the point found therefore tells which period was chosen.
    std::string text = "G|G1\r\nP0|\r\nW3\r\nT|1|01:00\r\nW7\r\nT|1|07:00\r\nP1|" + period1 +
                       "\r\nW3\r\nT|2|01:00\r\n"
                       "W7\r\nT|2|07:00\r\nP2|" +
                       period2 + "\r\nW3\r\nT|3|01:00\r\n";
    TMasterPatterns patterns;
    std::string days = SpecialDayText(16);
    patterns.LoadPatterns({"G1"}, &text, nullptr, &days);
    return patterns;
}

// Gives the kind of the first point for the day type, or -1 when the group's row has no list or an
// empty one. The day type is passed in and not worked out from the date; the date only selects the
// period.
int KindOn(const TMasterPatterns &p, int dayType, int month, int day) {
    TDaySchedule rows = p.DayPatterns(dayType, EncodeDate(2024, month, day));
    return rows[0].Items && !rows[0].Items->empty() ? (*rows[0].Items)[0].Kind : -1;
}

} // namespace

TEST(MasterPatterns, PeriodsChooseTheRowsOfADate) {
    // Period 1 starts later in the year than it ends, so it runs over New Year: 12/15 and 1/10 are
    // inside, 3/1 is outside. Period 2 covers the whole year but is switched off by its leading 0,
    // so 3/1 falls back to the standard rows.
    TMasterPatterns winter = Patterns("1|12/1|2/28", "0|1/1|12/31");
    EXPECT_EQ(KindOn(winter, 3, 12, 15), 2);
    EXPECT_EQ(KindOn(winter, 3, 1, 10), 2);
    EXPECT_EQ(KindOn(winter, 3, 3, 1), 1);
    TMasterPatterns summer = Patterns("1|4/1|9/30", "1|7/1|8/31");
    // August 10 lies in both enabled periods, and period 1 wins.
    EXPECT_EQ(KindOn(summer, 3, 8, 10), 2);
    EXPECT_EQ(KindOn(summer, 7, 8, 10), 2);
    // Day type 25 is beyond the 24 rows (0 to 23). The group still gets its entry in the result,
    // but without points.
    EXPECT_EQ(KindOn(summer, 25, 8, 10), -1);
    // A disabled header and an empty one both leave the standard rows in force.
    TMasterPatterns disabled = Patterns("0|1/1|12/31", "");
    EXPECT_EQ(KindOn(disabled, 3, 6, 1), 1);
    // Both ends of a period belong to it, the days beside them do not (2024 is a leap year).
    const struct {
        const char *Period1, *Period2;
        int Month, Day, Kind;
    } ends[] = {
        {"1|12/1|2/28", "", 12, 1, 2},  {"1|12/1|2/28", "", 11, 30, 1}, {"1|12/1|2/28", "", 2, 28, 2},
        {"1|12/1|2/28", "", 2, 29, 1},  {"1|4/1|9/30", "", 4, 1, 2},    {"1|4/1|9/30", "", 3, 31, 1},
        {"1|4/1|9/30", "", 9, 30, 2},   {"1|4/1|9/30", "", 10, 1, 1},   {"0|4/1|9/30", "1|7/1|8/31", 8, 31, 3},
        {"0|4/1|9/30", "1|7/1|8/31", 9, 1, 1}, {"1|12/31|1/1", "", 12, 31, 2}, {"1|12/31|1/1", "", 1, 2, 1},
        // A period of one day holds that day alone.
        {"1|5/5|5/5", "", 5, 5, 2},     {"1|5/5|5/5", "", 5, 4, 1},     {"1|5/5|5/5", "", 5, 6, 1},
    };
    for (const auto &e : ends)
        EXPECT_EQ(KindOn(Patterns(e.Period1, e.Period2), 3, e.Month, e.Day), e.Kind)
            << e.Period1 << " " << e.Period2 << " " << e.Month << "/" << e.Day;
}

TEST(MasterPatterns, HeadersParsedWithAndWithoutCorrection) {
    TPeriodHeader h = ParsePeriodHeader("1|4/1|9/30", false);
    EXPECT_TRUE(h.Enabled);
    EXPECT_EQ(PeriodHeaderText(h), "1|4/1|9/30");
    TPeriodHeader empty = ParsePeriodHeader("", true);
    EXPECT_FALSE(empty.Enabled);
    EXPECT_EQ(PeriodHeaderText(empty), "0|1/1|12/31");
    // Without correction the unreadable month is kept as 0. With correction the whole date is
    // replaced: the start "x/3" becomes 1/1, so its valid day 3 is lost too, and the end "0/0"
    // becomes 12/31.
    TPeriodHeader zero = ParsePeriodHeader("1|x/3|0/0", false);
    EXPECT_EQ(zero.StartMonth, 0);
    TPeriodHeader corrected = ParsePeriodHeader("1|x/3|0/0", true);
    EXPECT_EQ(PeriodHeaderText(corrected), "1|1/1|12/31");
    // Only "1" enables a period.
    for (const char *off : {"2|4/1|9/30", "|4/1|9/30", "True|4/1|9/30", "01|4/1|9/30"})
        EXPECT_FALSE(ParsePeriodHeader(off, true).Enabled) << off;
}

TEST(MasterPatterns, GroupsFollowTheGivenNames) {
    TMasterPatterns p = Patterns("", "");
    // With 15 names a new group gets only the 8 basic rows. G1 was loaded with 16 names and keeps
    // its 8 + 16 = 24 rows, because a null pattern text leaves known groups as they are.
    std::string few = SpecialDayText(15);
    std::vector<std::string> display = {"", "Hall"};
    p.LoadPatterns({"G1", "New"}, nullptr, &display, &few);
    ASSERT_EQ(p.Master.size(), 2u);
    EXPECT_EQ(p.Master[0].Periods[0].Rows.size(), 24u); // kept from before
    EXPECT_EQ(p.Master[1].Periods[0].Rows.size(), 8u);
    EXPECT_EQ(p.ListTexts, (std::vector<std::string>{"G1", "New - Hall"}));
    // A group absent from the given names is dropped along with its rows.
    p.LoadPatterns({"New"}, nullptr, nullptr, nullptr);
    ASSERT_EQ(p.Master.size(), 1u);
    EXPECT_EQ(p.Master[0].Name, "New");
    // Sixteen names (the fewest that make the special-day rows) give a new group all 24 rows.
    std::string all = SpecialDayText(16);
    p.LoadPatterns({"New", "Newer"}, nullptr, nullptr, &all);
    ASSERT_EQ(p.Master.size(), 2u);
    EXPECT_EQ(p.Master[0].Periods[2].Rows.size(), 8u); // kept from before
    ASSERT_EQ(p.Master[1].Periods[2].Rows.size(), 24u);
    // Row 23 is the last one: the special days start at row 8, so number 16 stands at 8 + 15.
    EXPECT_EQ(p.Master[1].Periods[2].Rows[23].Name, "特日16");
}

TEST(MasterPatterns, AGroupWrittenInAnotherLetterCaseTakesTheListedName) {
    std::string text = "G|pump-a\r\nP0|\r\nW1\r\nT|0|07:00|18:00\r\n";
    std::string days = SpecialDayText(16);
    TMasterPatterns p;
    p.LoadPatterns({"PUMP-A"}, &text, nullptr, &days);
    TDaySchedule monday = p.DayPatterns(1, EncodeDate(2024, 1, 15));
    ASSERT_EQ(monday.size(), 1u);
    EXPECT_EQ(monday[0].Name, "PUMP-A");
    ASSERT_TRUE(monday[0].Items);
    EXPECT_EQ(monday[0].Items->size(), 1u);
    // Saving uses the listed name, leaves out rows without points, and still writes the P1 and P2
    // lines though their headers are empty.
    EXPECT_EQ(p.SavePatterns(), "G|PUMP-A\r\nP0|\r\nW1\r\nT|0|07:00|18:00\r\nP1|\r\nP2|\r\n");
}
