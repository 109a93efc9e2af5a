/*
 * Checks the free functions for code captions, site lists, period steps and meter line fields. The
 * inputs are fixed texts and dates, so the tests need no database, form or order among themselves.
 */
#include "energy/report/EnergyCodes.h"

#include <gtest/gtest.h>

using namespace Energy;

TEST(EnergyCodes, CaptionsNameTheCodeAndItsText) {
    EXPECT_EQ(DataTypeCaption("1"), "1: 電力");
    EXPECT_EQ(DataTypeCaption("103"), "103: CO2換算");
    // A code without a text still gives its number, the colon and the blank.
    EXPECT_EQ(DataTypeCaption("55"), "55: ");
    EXPECT_EQ(HourMethodCaption("7"), "7: ON時間(秒)");
    EXPECT_EQ(MonthMethodCaption("6"), "6: 合計");
    EXPECT_EQ(MonthMethodCaption(""), ": ");
    // The last code of each table, and the first beyond it.
    EXPECT_EQ(DataTypeCaption("10"), "10: 他");
    EXPECT_EQ(DataTypeCaption("11"), "11: ");
    EXPECT_EQ(DataTypeCaption("104"), "104: 金額換算");
    EXPECT_EQ(DataTypeCaption("105"), "105: ");
    EXPECT_EQ(HourMethodCaption("10"), "10: 最新");
    EXPECT_EQ(HourMethodCaption("11"), "11: ");
    EXPECT_EQ(MonthMethodCaption("7"), "7: ");
}

TEST(EnergyCodes, SiteListsAreSortedDistinctAndKeepTheDefault) {
    std::string joined;
    EXPECT_EQ(ParseSidList(1, "3,5-7,5", &joined), (std::vector<int>{1, 3, 5, 6, 7}));
    EXPECT_EQ(joined, "1,3,5,6,7");
    // A range that runs backwards adds nothing, so only the default 1 is left; 5-5 is a valid
    // range of one site.
    EXPECT_EQ(ParseSidList(1, "7-5"), (std::vector<int>{1}));
    EXPECT_EQ(ParseSidList(1, "5-5"), (std::vector<int>{1, 5}));
    // A range that starts at 0 is dropped whole: 2 is missing from the result although 0-2 spans
    // it.
    EXPECT_EQ(ParseSidList(1, "0-2,-3"), (std::vector<int>{1}));
    EXPECT_EQ(ParseSidList(0, ",,4"), (std::vector<int>{0, 4}));
    // An empty text gives an empty list, without even the default site.
    EXPECT_TRUE(ParseSidList(1, "", &joined).empty());
    EXPECT_EQ(joined, "");
    // A range up to the limit is expanded; one beyond it, in one item or in many, is refused.
    EXPECT_EQ(ParseSidList(1, "1-" + std::to_string(MaxSites)).size(), size_t(MaxSites));
    // The limit counts distinct sites: 5, 1-5 and 9 are already inside the long range and add
    // nothing to it.
    EXPECT_EQ(ParseSidList(5, "1-5,1-" + std::to_string(MaxSites) + ",9").size(), size_t(MaxSites));
    // In the last text each item alone keeps to the limit, and only together do they name one site
    // too many.
    for (const std::string &text : {std::string("1-2147483647"), "5,2-" + std::to_string(MaxSites + 2),
                                    "1-" + std::to_string(MaxSites) + "," + std::to_string(MaxSites + 1)})
        EXPECT_THROW(ParseSidList(1, text), ESiteListError) << text;
}

TEST(EnergyCodes, PeriodsStepByDaysMonthsAndYears) {
    // Noon shows what happens to the time of day: a day step keeps the 0.5, while month and year
    // steps land on midnight of the first day. Fifteen months back from March 2026 crosses two
    // year ends to December 2024. Type 7 is none of the report types, so its step of 1 is ignored
    // and only the time is cut off.
    const TDateTime march15 = EncodeDate(2026, 3, 15) + 0.5;
    struct {
        int Type, N;
        TDateTime Expected;
    } cases[] = {
        {rtMonth, -3, EncodeDate(2025, 12, 1)}, {rtMonth, 10, EncodeDate(2027, 1, 1)}, {rtMonth, 0, EncodeDate(2026, 3, 1)},
        {rtMonth, -15, EncodeDate(2024, 12, 1)}, {rtDay, -1, EncodeDate(2026, 3, 14) + 0.5}, {rtYear, 2, EncodeDate(2028, 1, 1)},
        {7, 1, EncodeDate(2026, 3, 15)},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(StepPeriodDate(c.Type, c.N, march15), c.Expected) << c.Type << " " << c.N;
}

TEST(EnergyCodes, MeterLinesAlwaysHaveElevenFields) {
    // The line has two fields; the split pads the rest with empty texts, so an index such as
    // mfMonthMethod is valid for a short line too.
    std::vector<std::string> fields = SplitMeterLine("3-12\tBoiler");
    ASSERT_EQ(fields.size(), size_t(MeterFieldCount));
    EXPECT_EQ(fields[mfCaption], "Boiler");
    EXPECT_EQ(fields[mfMonthMethod], "");
    EXPECT_EQ(GraphLimitEntry("100,2000", 1), "2000");
    EXPECT_EQ(GraphLimitEntry("100,2000", 2), "");
    EXPECT_EQ(LeadingInt(" 12ab"), 12);
    EXPECT_EQ(LeadingInt("-3"), -3);
    // A text without leading digits reads as 0, the same as a written 0.
    EXPECT_EQ(LeadingInt("x"), 0);
}
