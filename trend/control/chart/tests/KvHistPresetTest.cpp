#include "trend/control/chart/KvHistPreset.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvDefEncoding.h"

#include <gtest/gtest.h>

namespace {

TDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

std::string Text(TDateTime d) {
    return DateTimeToText(d);
}

} // namespace

TEST(HistPresetTest, HourOfTheDay) {
    // Hour 7: before 07:00 it is yesterday's 07:00.
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 6, 30), 8, 0, 0, 0, "").lower), "2026/12/18 07:00:00");
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 8, 15), 8, 0, 0, 0, "").lower), "2026/12/19 07:00:00");
    // Exactly at 07:00 it is today's; hour 24 is 23:00.
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 7, 0), 8, 0, 0, 0, "").lower), "2026/12/19 07:00:00");
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 23, 30), 24, 0, 0, 0, "").lower), "2026/12/19 23:00:00");
}

TEST(HistPresetTest, RoundedTimeOfDay) {
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 10, 47, 33), 27, 0, 0, 0, "").lower), "2026/12/19 10:40:00");
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 10, 47, 33), 34, 0, 0, 0, "").lower), "2026/12/19 08:00:00");
    EXPECT_EQ(Text(HistPresetStart(At(2026, 12, 19, 10, 47, 33), 25, 0, 0, 0, "").lower), "2026/12/19 10:47:00");
}

TEST(HistPresetTest, DaysOfTheMonthAndWeek) {
    TDateTime now = At(2026, 12, 19, 10, 0); // a Saturday
    // 10: the first of the month less one day, the last day of the month before.
    EXPECT_EQ(Text(HistPresetStart(now, 1, 10, 0, 0, "").lower), "2026/11/30 00:00:00");
    // 1: the last Sunday.
    EXPECT_EQ(Text(HistPresetStart(now, 1, 1, 0, 0, "").lower), "2026/12/13 00:00:00");
    EXPECT_EQ(Text(HistPresetStart(now, 1, 7, 0, 0, "").lower), "2026/12/19 00:00:00");
    // Day 25 is still to come this month, so last month's.
    EXPECT_EQ(Text(HistPresetStart(now, 1, 35, 0, 0, "").lower), "2026/11/25 00:00:00");
    // Day 31 does not exist in November: its last day.
    EXPECT_EQ(Text(HistPresetStart(now, 1, 41, 0, 0, "").lower), "2026/11/30 00:00:00");
}

TEST(HistPresetTest, DirectDateAndPeriodShifts) {
    TKvHistWindowStart s = HistPresetStart(At(2026, 12, 19, 10, 0), 0, 0, 3, 5, "2026/03/31 12:00:00");
    EXPECT_EQ(Text(s.lower), "2026/03/24 12:00:00");
    EXPECT_EQ(Text(s.upper), "2026/02/28 12:00:00"); // a month back from 31 March
    EXPECT_EQ(Text(ShiftBackByPeriod(At(2026, 1, 15, 0, 0), 7)), "2024/12/15 00:00:00");
}

TEST(DefEncodingTest, MarksAndDeclarations) {
    TTempFolder folder;
    folder.Write("le.kdt", std::string("\xFF\xFE<\0?\0", 6));
    folder.Write("be.kdt", std::string("\xFE\xFF\0<", 4));
    folder.Write("bom.kdt", "\xEF\xBB\xBF<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>");
    folder.Write("old.kdt", "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?><KorvaneTrendDef/>");
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("le.kdt")), 2);
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("be.kdt")), 3);
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("bom.kdt")), 1);
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("old.kdt")), 0);
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("missing.kdt")), 1);
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"), 1);
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml0 version=\"1.0\"?>"), 1);
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml0 version=\"1.0\" encoding=\"utf-16\"?>"), 2);
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml0 version=\"1.0\" encoding=\"EUC-JP\"?>"), 0);
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml0 version=\"1.0\" encoding=\"UTF-8\"?>"), 1);
    // Only the declaration names the encoding, not what follows it.
    EXPECT_EQ(DetectTrendDefEncodingText("<?xml0 version=\"1.0\" encoding=\"EUC-JP\"?><a>UTF-8</a>"), 0);
    // A file is probed by its first 50 bytes: "encoding" ending on byte 50 counts, on byte 51 not.
    const std::string head = "<?xml0 version=\"1.0\"";
    folder.Write("at50.kdt", head + std::string(22, ' ') + "encoding=\"UTF-8\"?>");
    folder.Write("at51.kdt", head + std::string(23, ' ') + "encoding=\"Shift_JIS\"?>");
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("at50.kdt")), 0);
    EXPECT_EQ(DetectTrendDefEncodingFile(folder.File("at51.kdt")), 1);
}
