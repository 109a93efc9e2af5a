// Time items and the day and master schedule texts.
#include "schedule/scheduler/model/TimeItems.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

// As many names as ReadWeeklySchedule needs for the special-day rows; with fewer it throws.
std::vector<std::string> SixteenNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 16; ++n)
        names.push_back("特日" + std::to_string(n));
    return names;
}

} // namespace

TEST(TimeItems, TLinesWrittenAndReadBack) {
    // Times are minutes since midnight: 18:30 is 18 * 60 + 30 = 1110, and 24:00 is allowed as
    // 1440. A span writes two times, the other kinds shown only their start. For a negative time
    // hours and minutes each carry the sign: -413 is -(6 * 60 + 53).
    struct {
        TTimeItem1 Item;
        const char *Line;
    } cases[] = {
        {{0, tkSpan, 420, 1110, ""}, "T|0|07:00|18:30\r\n"},
        {{0, 2, 720, 0, ""}, "T|2|12:00\r\n"},
        {{0, tkCommand, 365, 0, "cmd"}, "T|5;cmd|06:05\r\n"},
        {{0, tkSpan, 0, 1440, ""}, "T|0|00:00|24:00\r\n"},
        // A damaged file's negative time reads back as it is written.
        {{0, tkSpan, -413, -5, ""}, "T|0|-06:-53|00:-05\r\n"},
    };
    for (const auto &c : cases) {
        std::string line;
        WriteTimeItem(c.Item, line);
        EXPECT_EQ(line, c.Line);
        // Cuts off the "T|", since ParseTimeItem expects the text behind it. The line end stays on
        // and must not disturb the last field.
        EXPECT_EQ(ParseTimeItem(line.substr(2)), c.Item) << c.Line;
    }
    TTimeItem1 open = ParseTimeItem("0|07:30");
    EXPECT_EQ(open.StartMinute, 450);
    // A missing end reads as 0, so a span without an end looks the same as one ending at 00:00.
    EXPECT_EQ(open.EndMinute, 0);
    TTimeItem1 command = ParseTimeItem("5;open valve|06:05");
    EXPECT_EQ(command.Kind, 5);
    EXPECT_EQ(command.CommandText, "open valve");
    EXPECT_EQ(command.StartMinute, 365);
    EXPECT_EQ(TimeItemText({0, tkSpan, 420, 1110, ""}), "07:00 - 18:30");
    EXPECT_EQ(TimeItemText(command), "06:05 open valve");
}

TEST(TimeItems, DayTextSelectsGroupsByName) {
    TDaySchedule day =
        ReadSpecialDay({"A", "B"}, "G|'a\r\nT|0|07:00|08:00\r\nG|Z\r\nT|1|09:00\r\nG|B\r\nT|2|10:00\r\n");
    // The result has one entry per given name, in that order. "'a" finds A because the leading
    // quote and the letter case don't count, and the points under the unknown Z are dropped rather
    // than added to A.
    ASSERT_EQ(day.size(), 2u);
    ASSERT_TRUE(day[0].Items);
    ASSERT_EQ(day[0].Items->size(), 1u);
    EXPECT_EQ((*day[0].Items)[0].EndMinute, 480);
    ASSERT_TRUE(day[1].Items);
    ASSERT_EQ(day[1].Items->size(), 1u);
    EXPECT_EQ((*day[1].Items)[0].Kind, 2);

    // A second line for the same group starts its list again.
    TDaySchedule again = ReadSpecialDay({"A"}, "G|A\r\nT|0|01:00|02:00\r\nG|a\r\nT|1|03:00\r\n");
    ASSERT_TRUE(again[0].Items);
    ASSERT_EQ(again[0].Items->size(), 1u);
    EXPECT_EQ((*again[0].Items)[0].Kind, 1);

    // A group with an empty list is not written at all, so it reads back with no list: the
    // difference between an empty and an absent list is lost in the text.
    day[0].Items->clear();
    std::string text = WriteSpecialDay(day);
    EXPECT_EQ(text, "G|B\r\nT|2|10:00\r\n");
    TDaySchedule back = ReadSpecialDay({"A", "B"}, text);
    EXPECT_FALSE(back[0].Items);
}

TEST(TimeItems, MasterTextRowsAndPeriods) {
    // W0 to W7 name rows 0 to 7, and WA to WP the special days, so WA is row 8 and WP row 23. P0
    // is the standard period and keeps no header, and the unknown P5 is skipped.
    std::string text = "G|G1\r\nP0|ignored\r\nW0\r\nT|0|07:00|18:00\r\nW7\r\nT|1|08:00\r\nWA\r\nT|2|09:00\r\n"
                       "WP\r\nT|3|10:00\r\nWQ\r\nT|4|11:00\r\nW10\r\nT|4|12:00\r\nP1|1|4/1|9/30\r\nP5|x\r\n";
    TMasterSchedule master = ReadWeeklySchedule(text, SixteenNames());
    ASSERT_EQ(master.size(), 1u);
    const TMasterGroup &g = master[0];
    EXPECT_EQ(g.Periods[0].Header, "");
    EXPECT_EQ(g.Periods[1].Header, "1|4/1|9/30");
    ASSERT_EQ(g.Periods[0].Rows.size(), 24u);
    EXPECT_EQ(g.Periods[0].Rows[8].Name, "特日1");
    // These are the first and last rows of both ranges, where an error in turning the letter into
    // a row would show.
    for (int row : {0, 7, 8, 23})
        ASSERT_TRUE(g.Periods[0].Rows[row].Items) << row;
    EXPECT_EQ(g.Periods[0].Rows[23].Items->size(), 1u); // the T lines after WQ and W10 went nowhere
    EXPECT_FALSE(g.Periods[0].Rows[1].Items);

    // Only three periods: a P3 line is ignored and the rows after it stay in the period before.
    TMasterSchedule third =
        ReadWeeklySchedule("G|G1\r\nP2|h2\r\nP3|h3\r\nW1\r\nT|0|07:00|08:00\r\n", SixteenNames());
    ASSERT_EQ(third.size(), 1u);
    // The last valid header stays, as P3 neither replaces it nor starts a new period.
    EXPECT_EQ(third[0].Periods[2].Header, "h2");
    ASSERT_TRUE(third[0].Periods[2].Rows[1].Items);
    EXPECT_EQ(third[0].Periods[2].Rows[1].Items->size(), 1u);

    std::string written = WriteWeeklySchedule(master);
    EXPECT_EQ(written.substr(0, 12), "G|G1\r\nP0|\r\nW");
    EXPECT_EQ(ReadWeeklySchedule(written, SixteenNames()), master);
}

TEST(TimeItems, MasterTextNeedsSixteenSpecialDayNames) {
    EXPECT_THROW(ReadWeeklySchedule("G|G1\r\n", {"a", "b"}), EScheduleTextError);
    // The names are not missed when the text holds no group.
    EXPECT_TRUE(ReadWeeklySchedule("", {}).empty());
}
