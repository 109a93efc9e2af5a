// Date-time text with slashes, line splitting and the default trend list path.
#include "trend/control/dialogs/KvChartUtil.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Blanks at the end of a piece are removed but line ends are kept, so "b\r\n" stays whole. There
// is one piece more than there are separators: two tabs give three empty texts, and an empty text
// gives one.
TEST(ChartUtil, SplitsAtTheSeparator) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitTextMbcs("a ,b\r\n", ","), (V{"a", "b\r\n"}));
    EXPECT_EQ(SplitTextMbcs("\t\t", "\t"), (V{"", "", ""}));
    EXPECT_EQ(SplitTextMbcs("", ","), (V{""}));
    EXPECT_EQ(SplitTextMbcs("温度,流量 ,", ","), (V{"温度", "流量", ""}));
    // A character outside the basic plane is one piece, never a separator.
    EXPECT_EQ(SplitTextMbcs("𠀋,x", ","), (V{"𠀋", "x"}));
}

TEST(ChartUtil, FormatsWithSlashes) {
    TDateTime dt = EncodeDate(2026, 12, 19) + EncodeTime(3, 4, 5);
    EXPECT_EQ(FormatDateTimeSlash("YYYY/MM/DD HH:NN:SS", dt), "2026/12/19 03:04:05");
    // Dashes in the pattern come out as slashes too, and lower case works like upper case.
    EXPECT_EQ(FormatDateTimeSlash("yyyy-mm-dd", dt), "2026/12/19");
    EXPECT_EQ(FormatDateTimeSlash("yyyy/mm", dt), "2026/12");
}

TEST(ChartUtil, DefaultTrendListPathMakesTheFolderOnce) {
    TTempFolder folder;
    setenv("KORVANE_COMMON_APPDATA", folder.Path().c_str(), 1);
    EXPECT_EQ(DefaultTrendListPath(), folder.File("Ryx/Korvane/Trend001.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("Ryx/Korvane")));
    folder.Write("Ryx/Korvane/Trend001.txt", "x");
    // The second call finds folder and file in place. It must return the same path and leave the
    // content alone.
    EXPECT_EQ(DefaultTrendListPath(), folder.File("Ryx/Korvane/Trend001.txt"));
    EXPECT_EQ(folder.Read("Ryx/Korvane/Trend001.txt"), "x");
    unsetenv("KORVANE_COMMON_APPDATA");
}

} // namespace
