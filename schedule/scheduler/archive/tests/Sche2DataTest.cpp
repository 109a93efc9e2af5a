// The schedule data set over archives Python writes: entries by upper-cased name, the window of
// stored days, groups of both modes, and the archive written back.
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/UnitSche2.h"
#include "schedule/scheduler/archive/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

// Loads archives into TSche2Data and tells by the item kinds where each day's schedule came from:
// a stored text, a row of the master schedule, or nowhere. The date is fixed at Friday 2024-01-05,
// so the window of stored days runs from 2024-01-04 to 2024-01-11 whatever the day of the run.
// Further tests write the data set back, compare both sides, and check that a failed load keeps
// the earlier data.
const double Today = EncodeDate(2024, 1, 5);

// Row W5 (Friday) holds kind 0 and row W6 (Saturday) kind 1; no stored day below uses these kinds,
// so a result of 0 or 1 means the master schedule.
const char MasterText[] = "G|G1\r\nP0|\r\nW5\r\nT|0|07:00|18:30\r\nW6\r\nT|1|09:00\r\n";

std::vector<std::pair<std::string, std::string>> TagModeArchive() {
    return {{"Basic.txt", "BName|工場\r\nBTag1|[Notice]\r\n"},
            {"Schedule.txt", MasterText},
            {"Cal.txt", ""},
            {"GROUPEX.TXT", "\r\n\tskipped\r\nG1\tx\te1\t[T1]>0\tw1\tv1\tw2\tv2\t第一\r\nG2\r\nG3\ty\r\n"},
            {"EQUIP.TXT", "E\tPump\tremark\tG1\r\nA\tON,OFF\tstart\r\n"},
            {"Sp20240104.Txt", "G|G1\r\nT|2|12:00\r\n"},
            {"SP20240112.TXT", "G|G1\r\nT|3|13:00\r\n"},
            {"sp20240105.txt", "G|G1\r\nT|5|15:00\r\n"}, // replaced by the later entry of that date
            {"SP20240105.TXT", "G|G1\r\nT|4|14:00\r\n"}};
}

// Looks at the first group only. The result -1 stands for no group, no item list or an empty list,
// and cannot be mistaken for a kind used here, as those start at 0.
int FirstKind(const TDaySchedule &day) {
    return day.empty() || !day[0].Items || day[0].Items->empty() ? -1 : (*day[0].Items)[0].Kind;
}

} // namespace

TEST(Sche2Data, EntriesOfAnyCaseAndTheWindowOfStoredDays) {
    TTempFolder temp;
    TSche2Data data;
    data.LoadFromArchive(PythonZip(temp, TagModeArchive()), Today);
    EXPECT_EQ(data.Basic.EdName, "工場");
    EXPECT_TRUE(data.ExtendedGroups);
    EXPECT_EQ(data.GroupNames(), (std::vector<std::string>{"G1", "G2", "G3"}));
    EXPECT_EQ(data.GroupDisplayNames(), (std::vector<std::string>{"第一", "", ""}));
    ASSERT_EQ(data.GroupObjects.size(), 3u);
    EXPECT_EQ(data.GroupObjects[0]->ManualJudgement, "e1");
    EXPECT_EQ(data.GroupObjects[0]->OnJudgement, "[T1]>0");
    // Fields 5 to 8 are group fields 4 to 7; field 9 (the display name) is none of them.
    EXPECT_EQ(data.GroupObjects[0]->ManualWriteTarget, "w1");
    EXPECT_EQ(data.GroupObjects[0]->ManualWriteExpression, "v1");
    EXPECT_EQ(data.GroupObjects[0]->AutoWriteTarget, "w2");
    EXPECT_EQ(data.GroupObjects[0]->AutoWriteExpression, "v2");
    EXPECT_EQ(data.GroupObjects[0]->Content, "");
    EXPECT_EQ(data.GroupObjects[1]->Name, ""); // a single field gives an empty group
    EXPECT_EQ(data.GroupObjects[2]->Name, "G3") << "two fields are enough for a named group";
    EXPECT_EQ(data.EquipmentLines.size(), 2u);
    ASSERT_EQ(data.DateList.size(), 8u);
    EXPECT_EQ(data.DateList[0].Key, "20240104");
    EXPECT_EQ(data.DateList[7].Key, "20240111");
    EXPECT_EQ(FirstKind(data.GetDaySchedule(EncodeDate(2024, 1, 4))), 2);
    // Kind 4 shows two things: the later of the two entries for this date won over kind 5, and a
    // stored day goes before the Friday row with kind 0.
    EXPECT_EQ(FirstKind(data.GetDaySchedule(Today)), 4);
    // The window ends with 2024-01-11, a Thursday, whose row 4 of the master schedule has
    // nothing; the entry of 2024-01-12 lies outside it, so that Friday takes row 5, and the
    // Saturday after row 6.
    EXPECT_EQ(FirstKind(data.GetDaySchedule(EncodeDate(2024, 1, 11))), -1);
    EXPECT_EQ(FirstKind(data.GetDaySchedule(EncodeDate(2024, 1, 12))), 0);
    EXPECT_EQ(FirstKind(data.GetDaySchedule(EncodeDate(2024, 1, 13))), 1);
    // Each day of the window has its DateList entry even without a stored text; the missing text
    // is what sends the day to the master schedule.
    EXPECT_FALSE(data.DateList[7].StoredText);
}

TEST(Sche2Data, ManagementPointModeGroupsAndCommandInfo) {
    TTempFolder temp;
    TSche2Data data;
    data.LoadFromArchive(PythonZip(temp, {{"BASIC.TXT", "DousaMode|Server\r\n"},
                                          {"SCHEGROUP.TXT", "G1\tHall\r\nG2 East\tWing\r\nG3\r\nG3\tThird\r\n"},
                                          {"GROUP_POINT.TXT", "G1\tP-10\tP-02\r\nG2\r\nG3\tP-1\r\nG3\tP-7\r\nG3\r\n"},
                                          {"SP20240105.TXT", "G|G1\r\nT|0|01:00|02:00\r\n"}}),
                         Today);
    EXPECT_FALSE(data.ExtendedGroups);
    // A name is the whole first field, blanks included, and a repeated name stays in the list
    // twice.
    EXPECT_EQ(data.GroupNames(), (std::vector<std::string>{"G1", "G2 East", "G3", "G3"}));
    EXPECT_EQ(data.GroupArray().size(), 4u);
    // Without tag mode the array still has an element for each group line, but no TKGroup1 behind
    // it.
    EXPECT_EQ(data.GroupArray()[0].Group, nullptr);
    std::string title, points;
    data.GetGroupCommandInfo("G1", title, points);
    EXPECT_EQ(title, "G1:Hall");
    EXPECT_EQ(points, "P-10;P-02");
    data.GetGroupCommandInfo("G2", title, points);
    // The group line's field is "G2 East", so asking for "G2" finds no display name and the title
    // ends after the colon.
    EXPECT_EQ(title, "G2:");
    EXPECT_EQ(points, "");
    // The last point line with points wins; the title comes from the first group line with a name field.
    data.GetGroupCommandInfo("G3", title, points);
    EXPECT_EQ(title, "G3:Third");
    EXPECT_EQ(points, "P-7");
    TDaySchedule day = data.GetDaySchedule(Today);
    ASSERT_EQ(day.size(), 4u);
    // In a day's schedule the name stops at the first blank: "G2 East" becomes "G2". The day also
    // has all four groups, although the stored text names only G1.
    EXPECT_EQ(day[1].Name, "G2");
    EXPECT_EQ(FirstKind(day), 0);
}

TEST(Sche2Data, WrittenArchiveReadsBackTheSame) {
    TTempFolder temp;
    TSche2Data data;
    data.LoadFromArchive(PythonZip(temp, TagModeArchive()), Today);
    // The calendar entry read from the archive is empty, so this is the one marked day and the
    // whole calendar text can be compared below.
    data.Calendar.Days.SetKind(static_cast<int>(EncodeDate(2024, 2, 1)), 9);
    std::string written = data.SaveToArchive();

    std::map<std::string, std::string> entries = PythonUnzip(temp, written);
    EXPECT_NE(entries["Basic.txt"].find("BName|工場\r\n"), std::string::npos);
    // A line is the day number and the kind: 2024-02-01 is day 45323, so the text is "45323|9"
    // with its line end.
    EXPECT_EQ(entries["CAL.TXT"], std::to_string(static_cast<int>(EncodeDate(2024, 2, 1))) + "|9\r\n");
    EXPECT_EQ(entries["SP20240105.TXT"], "G|G1\r\nT|4|14:00\r\n");
    // A day outside the window was not kept on loading, so it is gone from the written archive
    // too.
    EXPECT_EQ(entries.count("SP20240112.TXT"), 0u);

    TSche2Data back;
    back.LoadFromArchive(written, Today);
    EXPECT_EQ(back.GroupLines, data.GroupLines);
    EXPECT_EQ(back.EquipmentLines, data.EquipmentLines);
    EXPECT_EQ(back.Master.Master, data.Master.Master);
    EXPECT_EQ(back.Calendar.Days.Days(), data.Calendar.Days.Days());
    for (int d = 0; d < TSche2Data::WindowDays; ++d)
        EXPECT_EQ(back.DateList[d].Day, data.DateList[d].Day) << d;
    // Comparing the bytes and not just the texts also covers the order of the entries and their
    // headers.
    EXPECT_EQ(back.SaveToArchive(), written);
}

TEST(Sche2Data, DamagedArchiveIsRefusedAndNothingChanges) {
    TTempFolder temp;
    TSche2Data data;
    data.LoadFromArchive(PythonZip(temp, TagModeArchive()), Today);
    // Storing without compression leaves the run of x readable in the archive, so one content byte
    // can be changed while all sizes and headers stay right and only the CRC fails.
    std::string damaged = PythonZip(temp, {{"Basic.txt", std::string(300, 'x')}}, true);
    damaged[damaged.find(std::string(300, 'x')) + 5] = 'y';
    EXPECT_THROW(data.LoadFromArchive(damaged, Today), EZipFileCRCError);
    // The valid name comes before the colour that does not convert. Had the settings been applied
    // line by line, EdName would now be "other".
    std::string badBasic = PythonZip(temp, {{"Basic.txt", "BName|other\r\nDisp1hLineColor|nonsense\r\n"}});
    EXPECT_THROW(data.LoadFromArchive(badBasic, Today), EBasicTextError);
    // The zip directory lies at the end of an archive, so the first half has lost it.
    EXPECT_THROW(data.LoadFromArchive(damaged.substr(0, damaged.size() / 2), Today), EZipFileError);
    EXPECT_EQ(data.Basic.EdName, "工場");
    EXPECT_EQ(data.GroupNames().size(), 3u);
}
