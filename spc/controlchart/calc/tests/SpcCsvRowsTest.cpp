// Reading a chart's CSV data file: lines whose key does not read are skipped until five of
// them in a row end the reading.
#include "spc/controlchart/calc/SpcCsvRows.h"

#include "spc/controlchart/calc/KSPCData.h"

#include <gtest/gtest.h>

namespace {

// A good line at the start and at the end, bad keys between them.
std::string FileWithBadKeys(int bad) {
    std::string text = "2026/12/19 10:00:00,1\n";
    for (int i = 0; i < bad; ++i)
        text += "no date,9\n";
    return text + "2026/12/19 11:00:00,2\n";
}

} // namespace

TEST(SpcCsvRows, FiveUnreadableKeysInARowEndTheReading) {
    TSpcCsvLayout layout;
    layout.DataStCol = layout.DataFiCol = 1;
    const struct {
        int Bad;
        int Rows;
    } cases[] = {{0, 2}, {4, 2}, {5, 1}, {6, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bad);
        TSpcCsvRows rows = ReadSpcCsvRows(FileWithBadKeys(c.Bad), layout);
        ASSERT_EQ(rows.Table.Count(), c.Rows);
        EXPECT_EQ(rows.Table.Row(0).Dat[0], 1);
        if (c.Rows == 2) {
            EXPECT_EQ(rows.Table.Row(1).Dat[0], 2);
        }
    }
    // A good line between the bad ones starts the count again.
    const std::string text = "2026/12/19 09:00:00,0\nx,9\nx,9\nx,9\nx,9\n2026/12/19 10:00:00,1\n"
                             "x,9\nx,9\nx,9\nx,9\n2026/12/19 11:00:00,2\n";
    EXPECT_EQ(ReadSpcCsvRows(text, layout).Table.Count(), 3);
}

TEST(SpcCsvRows, EveryLineBreakGivesTheSameSubgroups) {
    TSpcCsvLayout layout;
    layout.Header = true;
    layout.DataStCol = 1;
    layout.DataFiCol = 2;
    for (const char *lineBreak : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(lineBreak));
        const std::string br = lineBreak;
        // The last line has no break and an empty last value.
        const std::string text = "time,x1,x2" + br + "2026/12/19 10:00:00,1.5,2" + br + "2026/12/19 11:00:00,3,";
        TSpcCsvRows rows = ReadSpcCsvRows(text, layout);
        ASSERT_EQ(rows.Table.Count(), 2);
        EXPECT_EQ(rows.Table.Row(0).Dat[0], 1.5);
        EXPECT_EQ(rows.Table.Row(0).Dat[1], 2);
        EXPECT_EQ(rows.Table.Row(1).Dat[0], 3);
        EXPECT_EQ(rows.Table.Row(1).Dat[1], KMissingValue);
    }
}
