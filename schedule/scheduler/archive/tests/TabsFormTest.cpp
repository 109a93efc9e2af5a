// The older schedule document: exact entry names, the tree's groups, three stored days.
#include "schedule/scheduler/archive/TabsForm.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

const double Today = EncodeDate(2024, 1, 5); // a Friday

int FirstKind(const TDaySchedule &day) {
    return day.empty() || !day[0].Items || day[0].Items->empty() ? -1 : (*day[0].Items)[0].Kind;
}

} // namespace

TEST(TabsForm, ReadsTheDocumentAndItsStoredDays) {
    TTempFolder temp;
    TFormTabs tabs;
    tabs.LoadDocument(PythonZip(temp, {{"Cal.txt", "45297|8\r\n"},
                                       {"Basic.txt", "BName|旧\r\nSpCal1|Stop|停|0x0000FF\r\n"},
                                       {"Group.txt", "G|A|first|[x]|[y]|||||\r\nG|B|second\r\n"},
                                       {"Schedule.txt", "G|A\r\nP0|\r\nW6\r\nT|1|08:00\r\nW0\r\nT|2|08:00\r\n"
                                                        "W5\r\nT|5;fri|08:00\r\n"},
                                       {"Sp20240103.Txt", "G|A\r\nT|3|01:00\r\n"},
                                       {"Sp20240104.Txt", "G|A\r\nT|3|02:00\r\n"},
                                       {"Sp20240105.Txt", "G|A\r\nT|4|03:00\r\n"},
                                       {"BASIC.TXT", "BName|ignored\r\n"},
                                       // Only "Sp" in that letter case names a stored day.
                                       {"sp20240106.Txt", "G|A\r\nT|3|04:00\r\n"},
                                       {"XX20240106.Txt", "G|A\r\nT|3|05:00\r\n"}}),
                      Today);
    EXPECT_EQ(tabs.BasicSettings.EdName, "旧");
    EXPECT_EQ(tabs.GroupNames, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(tabs.GroupArray().size(), 2u);
    EXPECT_EQ(tabs.GroupArray()[0].Group->ManualJudgement, "[x]");
    // Cal.txt came before Basic.txt: its definitions are the defaults.
    EXPECT_EQ(tabs.CalendarPage.Days.Definitions()[0].Name, "特日1");
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(EncodeDate(2024, 1, 4))), 3);
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(Today)), 4);
    // Tomorrow (a Saturday) and the Sunday after come from the master schedule; 45297 is
    // 2024-01-06 marked special day 1, whose row is empty.
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(EncodeDate(2024, 1, 6))), -1);
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(EncodeDate(2024, 1, 7))), 2);
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(EncodeDate(2024, 1, 13))), 1);
}

TEST(TabsForm, DocumentWithoutCalendarOrScheduleAndDamage) {
    TTempFolder temp;
    TFormTabs tabs;
    // Without "Cal.txt" the master schedule's special-day rows take the basic settings' names.
    tabs.LoadDocument(PythonZip(temp, {{"Group.txt", "G|A\r\n"},
                                       {"Schedule.txt", "G|A\r\nP0|\r\nW5\r\nT|2|09:00\r\nWP\r\nT|3|09:00\r\n"}}),
                      Today);
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(Today)), 2);
    ASSERT_EQ(tabs.MasterSchedule.Master[0].Periods[0].Rows.size(), 24u);
    EXPECT_EQ(tabs.MasterSchedule.Master[0].Periods[0].Rows[23].Name, "特日16");

    tabs.LoadDocument(PythonZip(temp, {{"Group.txt", "G|A\r\n"}}), Today);
    EXPECT_EQ(tabs.MasterSchedule.Master.size(), 1u);
    EXPECT_EQ(FirstKind(tabs.GetDaySchedule(Today)), -1);
    std::string damaged = PythonZip(temp, {{"Group.txt", "G|B\r\n"}});
    EXPECT_THROW(tabs.LoadDocument(damaged.substr(0, damaged.size() - 10), Today), EZipFileError);
    EXPECT_EQ(tabs.GroupNames, (std::vector<std::string>{"A"}));
}
