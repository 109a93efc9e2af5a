// The logger file as the tool reads it: the path pattern, the data lines with their marks, the
// lines that stop a file, and the rule entries that act on a marked line's rules.
#include "spc/tools/loggerlink/LoggerFile.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace meldl;

TEST(LoggerFile, PatternsCoverTheWholePathWithCase) {
    // A * stands for zero or more characters, slashes included, and a ? for exactly one: "a*" fits
    // "a", but "*.cs?" does not fit "a.cs". An empty pattern fits only an empty text.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"*.csv", "D:\\logs\\a001.csv", true}, {"*.csv", "D:\\logs\\a001.CSV", false},
        {"*.cs?", "a.csv", true},              {"*.cs?", "a.css", true},
        {"*.cs?", "a.cs", false},              {"*MEL*.csv", "/in/2026/MEL_7.csv", true},
        {"*MEL*.csv", "/in/mel.csv", false},   {"a*", "a", true},
        {"", "", true},                        {"", "a", false},
        {"?", "", false},                      {"*a*b*c", "xaxbxxc", true},
    };
    for (const auto &[pattern, text, matches] : cases)
        EXPECT_EQ(MatchWildcard(pattern, text), matches) << pattern << " " << text;
}

// Three header lines and ten data lines; file lines 5 and 9 carry the mark.
std::string TenLines() {
    // The counter i is the zero-based file line, the seconds and the whole part of the value at
    // once: i = 5 gives 10:00:05 and 5.5 with the mark. A failed expectation can thus be traced
    // straight to its line.
    std::string text = "HighSpeed,DataLogger\r\nDATE,TIME,CH1\r\nyyyy/mm/dd,hh:nn:ss,V\r\n";
    for (int i = 3; i < 13; ++i)
        text += "2026/12/19,10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "," +
                std::to_string(i) + ".5" + (i == 5 || i == 9 ? ",\"*\"" : "") + "\r\n";
    return text;
}

TEST(LoggerFile, MarkedLinesFeedTheChart) {
    TTempFolder folder;
    folder.Write("a.csv", TenLines());
    std::vector<std::pair<TDateTime, std::string>> fed;
    std::vector<std::string> logs;
    int call = 0;
    TLoggerFileResult result;
    // Column 2 counts from zero: date, time, then the CH1 value that the expectations below look
    // for.
    ReadLoggerFile(
        folder.File("a.csv"), 2,
        [&](TDateTime when, const std::string &data, int &x, int &rs) {
            fed.emplace_back(when, data);
            // The callback answers through its two references. The first marked line gets 7 and 0,
            // the second 3 and 2, and these pairs must come back in result.Rules in the same
            // order.
            x = ++call == 1 ? 7 : 3;
            rs = call == 1 ? 0 : 2;
        },
        [&](const std::string &text) { logs.push_back(text); }, result);
    ASSERT_EQ(fed.size(), 2u);
    EXPECT_EQ(DateTimeToText(fed[0].first), "2026/12/19 10:00:05");
    EXPECT_EQ(fed[1].second, "9.5");
    EXPECT_EQ(logs, (std::vector<std::string>{"2026/12/19 10:00:05 5.50", "2026/12/19 10:00:09 9.50"}));
    EXPECT_EQ(result.Triggers, (std::vector<std::pair<double, double>>{{2, 5.5}, {6, 9.5}}));
    ASSERT_EQ(result.Values.size(), 10u);
    EXPECT_EQ(result.Values[9], 12.5);
    ASSERT_EQ(result.Rows.size(), 10u);
    // Row numbers count from 1 and carry the mark, so the trigger at position 2 is the row "3*",
    // while its unmarked neighbour is plain "4".
    EXPECT_EQ(result.Rows[2].Number, "3*");
    EXPECT_EQ(result.Rows[3].Number, "4");
    EXPECT_EQ(result.Rows[2].DateTime, "2026/12/19 10:00:05");
    EXPECT_EQ(result.Rules, (std::vector<std::pair<int, int>>{{7, 0}, {3, 2}}));
}

TEST(LoggerFile, ShortAndBrokenFiles) {
    TTempFolder folder;
    // FAIL() returns from the function it stands in, which works here because the lambda returns
    // void.
    auto feed = [](TDateTime, const std::string &, int &, int &) { FAIL() << "nothing is fed"; };
    auto log = [](const std::string &) {};
    folder.Write("three.csv", "a\nb\nc\n");
    TLoggerFileResult result;
    result.Values = {1};
    ReadLoggerFile(folder.File("three.csv"), 2, feed, log, result);
    EXPECT_TRUE(result.Rows.empty());
    EXPECT_TRUE(result.Rules.empty());

    // The second data line has no third field, so column 2 cannot be read and the file stops
    // there. The row before it has already been added to result.
    folder.Write("short.csv", "a\nb\nc\n2026/12/19,10:00:00,1\n2026/12/19,10:00:01\n");
    EXPECT_THROW(ReadLoggerFile(folder.File("short.csv"), 2, feed, log, result), ELoggerFile);
    EXPECT_EQ(result.Rows.size(), 1u) << "what came before stays";
    // The line is marked, yet its date cannot be read. The exception has to come before the feed
    // callback, which would fail the test.
    folder.Write("date.csv", "a\nb\nc\nyesterday,now,1,*\n");
    EXPECT_THROW(ReadLoggerFile(folder.File("date.csv"), 2, feed, log, result), ELoggerFile);
    EXPECT_THROW(ReadLoggerFile(folder.File("none.csv"), 2, feed, log, result), ELoggerFile);
    // A value may have an exponent, and a text that is no number counts as 0 instead of stopping
    // the read.
    EXPECT_EQ(LoggerValue("1.5E2"), 150);
    EXPECT_EQ(LoggerValue("abc"), 0);
}

TEST(LoggerFile, EveryMatchingEntryActs) {
    TDataObject settings;
    settings.ResetSettings();
    // Entries 0, 4 and 6 hold the rules 3, 5 and 3. Asking for 3 and 5 returns them in table
    // order, so both entries of rule 3 act and the 5 comes between them.
    settings.Rules[0] = {3, "X", "up", 2, "/bin/true"};
    settings.Rules[4] = {5, "R", "out", 3, ""};
    settings.Rules[6] = {3, "X2", "again", 1, "/bin/false"};
    const std::vector<TRuleAction> actions = RuleActions(settings, 3, 5);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].Text, "X:up");
    EXPECT_EQ(actions[1].Level, 3);
    EXPECT_EQ(actions[2].Command, "/bin/false");
    EXPECT_TRUE(RuleActions(settings, 0, 0).empty()) << "rule 0 is no rule, though every free entry holds 0";
    // No entry holds rule 8, and the 0 beside it must not pull in the free entries.
    EXPECT_TRUE(RuleActions(settings, 8, 0).empty());
}

} // namespace
