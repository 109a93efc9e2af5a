// Statement text helpers: parameter names, timestamp escapes, and numbers that keep a '.'
// separator under a locale that writes decimal commas.
#include "shared/remote/sql/SqlText.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// The result list is replaced on each call. Repeated names stay, and a colon with no name after it
// yields an empty entry, so the list matches the markers one for one.
TEST(SqlText, FindsParameterNamesInTextOrder) {
    std::vector<std::string> names;
    GetSqlParamNames("select * from t where (TIME >= :tfrom and TIME < :tto)", names);
    EXPECT_EQ(names, (std::vector<std::string>{"tfrom", "tto"}));
    GetSqlParamNames("a = :x, b = :x,c=:(,:end", names);
    EXPECT_EQ(names, (std::vector<std::string>{"x", "x", "", "end"}));
    // Each name uses up one marker, the first that matches, so the second :T1 stays in the text.
    std::string sql = "a between :T1 and :T2 or :T1";
    ReplaceSqlParams(sql, {"T1", "T2"}, {"1", "2"});
    EXPECT_EQ(sql, "a between 1 and 2 or :T1");
}

TEST(SqlText, SplitsAtTheSeparator) {
    std::vector<std::string> list;
    SplitText("", list, '\t');
    EXPECT_EQ(list, (std::vector<std::string>{""}));
    SplitText("a\t\tb\t", list, '\t');
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b", ""}));
}

// Each 温 takes 3 bytes in UTF-8, so the 30,000-byte piece must come back as 29,997 bytes; a cut by
// bytes would split a character.
TEST(SqlText, TheLastPieceKeeps9999Characters) {
    std::string wide;
    for (int i = 0; i < 10000; ++i)
        wide += "温";
    std::vector<std::string> list;
    SplitText("a," + wide, list, ',');
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], wide.substr(0, 3 * 9999)) << "cut after 9,999 characters, not bytes";
    SplitText(std::string(10000, 'x') + ",b", list, ',');
    EXPECT_EQ(list[0].size(), 10000u) << "only the last piece is cut";
    SplitText("b," + std::string(10000, 'x'), list, ',');
    EXPECT_EQ(list[1].size(), 9999u);
}

// 2021-12-24 is day 44554 and 06:00 a quarter of a day, hence 44554.25. The number is
// right-aligned in 17 characters with a space after it: 9 + 8 and 12 + 5.
TEST(SqlText, TurnsTimestampEscapesIntoDayNumbers) {
    EXPECT_EQ(ConvertTimestampEscapes("t >= {ts '2021-12-24 06:00:00'} and t < {ts '2021-12-25 00:00:00.0'}"),
              "t >= " + std::string(9, ' ') + "44554.25  and t < " + std::string(12, ' ') + "44555 ");
    // Month 13 makes the second escape invalid, and the whole text then comes back unchanged, the
    // valid first escape included.
    const char *bad = "t >= {ts '2021-12-24 06:00:00'} and t < {ts '2021-13-01 00:00:00'}";
    EXPECT_EQ(ConvertTimestampEscapes(bad), bad);
    EXPECT_EQ(ConvertTimestampEscapes("x {ts '2021-12-24' without end"), "x {ts '2021-12-24' without end");
    EXPECT_EQ(ReplaceTextNoCase("a :t1 :T1", ":T1", "9"), "a 9 9");
}

TEST(SqlText, WritesNumbersWithADotWhateverTheLocale) {
    TTempFolder temp;
    std::string build = "localedef -i de_DE -f UTF-8 " + temp.File("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "no locale sources to build a comma locale";
    // LOCPATH makes setlocale look in the temp folder, where localedef has just written the
    // locale.
    setenv("LOCPATH", temp.Path().c_str(), 1);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the locale is in force
    EXPECT_EQ(FloatToFixed16(44561.5), "44561.5000000000000000");
    EXPECT_EQ(FloatToText(0.25), "0.25");
    double v = 0;
    EXPECT_TRUE(TryTextToFloat("2.5", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(ConvertTimestampEscapes("{ts '2021-12-24 06:00:00'}"), std::string(9, ' ') + "44554.25 ");
    // Locale and environment belong to the whole process, so later tests would inherit the decimal
    // comma.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
