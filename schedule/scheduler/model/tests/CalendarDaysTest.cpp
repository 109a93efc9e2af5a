// Special days of the calendar and their definitions.
#include "schedule/scheduler/model/CalendarDays.h"
#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

using namespace scheduler;

// Checks that TSpecialDays stores only days whose kind departs from the one the calendar gives
// them, and how its texts are read. Setting a day back to its natural kind removes the entry, so
// the first test relies on the order of its calls. The second loads damaged and overlong lines and
// looks at what is kept.
TEST(SpecialDays, KindsSetAgainstTheNaturalKind) {
    TSpecialDays days;
    int monday = static_cast<int>(EncodeDate(2024, 1, 8)); // 成人の日
    EXPECT_EQ(days.DayKindOf(monday), HolidayKind);
    days.SetKind(monday, 1);
    EXPECT_EQ(days.DayKindOf(monday), 1);
    days.SetKind(monday, HolidayKind);
    EXPECT_TRUE(days.Days().empty());
    int sunday = static_cast<int>(EncodeDate(2024, 1, 7));
    days.SetKind(sunday, 0);
    EXPECT_TRUE(days.Days().empty());
    int jan6 = static_cast<int>(EncodeDate(2020, 1, 6));
    days.SetKind(jan6, 9);
    days.SetKind(sunday, 8);
    EXPECT_EQ(days.SaveSpecialDays(), "43836|9\r\n" + std::to_string(sunday) + "|8\r\n");
}

TEST(SpecialDays, LoadingSkipsBadLinesAndKeepsDateOrder) {
    TSpecialDays days;
    // Kinds run from 0 to 23 (special day 16); one outside reads as 0.
    days.LoadSpecialDays("45300|9\r\n0|8\r\nx|8\r\n45200|zz\r\n\r\n45250|23\r\n45260|24\r\n45270|-1\r\n"
                         "45280|0\r\n");
    // Day 0 and the day "x" are dropped, whereas a bad kind (zz, 24, -1) keeps its day with kind
    // 0. 45300 came first in the text and ends up last.
    EXPECT_EQ(days.Days(),
              (std::vector<TSpecialDay1>{{45200, 0}, {45250, 23}, {45260, 0}, {45270, 0}, {45280, 0}, {45300, 9}}));
    days.LoadDayDefinitions("Plant stop|停|0x0000FF\r\nB|b|notacolour\r\n");
    EXPECT_EQ(days.Definitions()[0].Name, "Plant stop");
    EXPECT_EQ(days.Definitions()[0].Mark, "停");
    EXPECT_EQ(days.Definitions()[0].Color, 0x0000FF);
    // An unreadable colour does not stop the load; the value is that of clNone.
    EXPECT_EQ(days.Definitions()[1].Color, 0x1FFFFFFF);
    // Names and marks keep at most 255 characters, whole Japanese ones included.
    std::string name255, mark;
    // Each of these characters takes three bytes in UTF-8, so the 765 bytes of the name show that
    // the limit counts characters.
    for (int i = 0; i < 255; ++i)
        name255 += "日";
    for (int i = 0; i < 256; ++i)
        mark += "m";
    days.LoadDayDefinitions(name255 + "|" + mark + "|0x000000\r\n" + name255 + "日|m|0x000000\r\n");
    EXPECT_EQ(days.Definitions()[0].Name, name255);
    EXPECT_EQ(days.Definitions()[0].Mark, mark.substr(0, 255));
    EXPECT_EQ(days.Definitions()[1].Name, name255);
    EXPECT_EQ(days.Definitions()[1].Mark, "m");
    // Sixteen lines for sixteen special days; a seventeenth has no place.
    std::string lines;
    for (int i = 1; i <= 17; ++i)
        lines += "N" + std::to_string(i) + "|m|0x000000\r\n";
    days.LoadDayDefinitions(lines);
    // The sixteenth line fills the last place, index 15, and the seventeenth does not overwrite
    // it.
    EXPECT_EQ(days.Definitions()[15].Name, "N16");
}
