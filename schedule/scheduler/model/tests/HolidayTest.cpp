// The holiday calendar: every date of 1990 to 2050 against a table made from the same rules by
// an independent script (data/make_holidays.py), the cases of the rules, and the dates the
// Debian holidays library publishes for the years the rules were made for.
#include "platform/system/DateTime.h"
#include "schedule/scheduler/model/HolidayFunc.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace scheduler;

namespace {

std::string Iso(int y, int m, int d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::map<std::string, std::string> RuleTable() {
    std::map<std::string, std::string> table;
    std::ifstream in(KV_TEST_DATA "/holidays.csv");
    std::string line;
    while (std::getline(in, line))
        table[line.substr(0, 10)] = line.substr(11);
    return table;
}

} // namespace

TEST(Holiday, EveryDateOf1990To2050MatchesTheRuleTable) {
    std::map<std::string, std::string> table = RuleTable();
    ASSERT_GT(table.size(), 1000u);
    int holidays = 0;
    for (double date = EncodeDate(1990, 1, 1); date <= EncodeDate(2050, 12, 31); date += 1) {
        TCalendarTime t = DecodeDateTime(date);
        std::string key = Iso(t.Year, t.Month, t.Day);
        auto it = table.find(key);
        std::string expected = it == table.end() ? "" : it->second;
        ASSERT_EQ(HolidayName(t.Year, t.Month, t.Day), expected) << key;
        holidays += !expected.empty();
    }
    EXPECT_EQ(holidays, static_cast<int>(table.size()));
}

TEST(Holiday, EquinoxFormula) {
    EXPECT_EQ(SpringEquinoxDay(2024), 20);
    EXPECT_EQ(AutumnEquinoxDay(2024), 22);
    EXPECT_EQ(SpringEquinoxDay(1979), 21);
    EXPECT_EQ(AutumnEquinoxDay(2012), 22);
}

TEST(Holiday, RuleCases) {
    EXPECT_EQ(HolidayName(2024, 1, 8), "成人の日");
    EXPECT_EQ(HolidayName(1999, 1, 15), "成人の日");
    EXPECT_EQ(HolidayName(2000, 1, 15), "");
    // The reign change of 1989, before the years the rule table covers.
    EXPECT_EQ(HolidayName(1988, 4, 29), "天皇誕生日");
    EXPECT_EQ(HolidayName(1989, 4, 29), "みどりの日");
    EXPECT_EQ(HolidayName(1988, 12, 23), "");
    EXPECT_EQ(HolidayName(1989, 12, 23), "天皇誕生日");
    EXPECT_EQ(HolidayName(2019, 5, 6), "振替休日");
    EXPECT_EQ(HolidayName(2015, 9, 22), "国民の休日");
    EXPECT_EQ(HolidayName(2008, 5, 4), "");
    EXPECT_EQ(DayInfo(EncodeDate(2008, 5, 4)).Color, HolidaySundayColor);
    TDayInfo info = DayInfo(EncodeDate(2024, 3, 20));
    EXPECT_EQ(info.HolidayName, "春分の日");
    EXPECT_EQ(info.WeekdayLetter, "水");
    EXPECT_EQ(info.Color, HolidayColor);
    EXPECT_EQ(DayInfo(EncodeDate(2024, 3, 23)).Color, HolidaySaturdayColor);
    EXPECT_EQ(DayInfo(EncodeDate(2024, 3, 22)).Color, 0);
}

TEST(Holiday, DayKindNeedsTheLanguageCodeOfJapan) {
    double newYear = EncodeDate(2024, 1, 1); // a Monday
    EXPECT_EQ(DayKind(newYear), 7);
    SetHolidayLanguageCode("USA");
    EXPECT_EQ(DayKind(newYear), 1);
    SetHolidayLanguageCode("JPN");
    EXPECT_EQ(DayKind(EncodeDate(2024, 1, 7)), 0);
}

// The published holidays of 1990 to 2006, as the Debian holidays library lists them (one-off
// imperial ceremonies left out), are the dates the rules give.
TEST(Holiday, PublishedDatesOf1990To2006) {
    TTempFolder temp;
    temp.Write("list.py", "import holidays\n"
                          "for d, n in sorted(holidays.Japan(years=range(1990, 2007)).items()):\n"
                          "    print(d.isoformat(), n)\n");
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", temp.File("list.py")}, &output), 0) << output;
    std::set<std::string> published;
    std::istringstream lines(output);
    std::string line;
    const std::set<std::string> ceremonies = {"1990-11-12", "1993-06-09"};
    while (std::getline(lines, line))
        if (!ceremonies.count(line.substr(0, 10)))
            published.insert(line.substr(0, 10));
    ASSERT_GT(published.size(), 200u);
    std::set<std::string> ours;
    for (double date = EncodeDate(1990, 1, 1); date <= EncodeDate(2006, 12, 31); date += 1) {
        TCalendarTime t = DecodeDateTime(date);
        if (!HolidayName(t.Year, t.Month, t.Day).empty())
            ours.insert(Iso(t.Year, t.Month, t.Day));
    }
    EXPECT_EQ(ours, published);
}
