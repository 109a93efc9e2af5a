// Debug traces to standard error while KORVANE_DEBUG is set, and log files written only when present.
#include "platform/system/DebugLog.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// "yyyy/mm/dd hh:nn:ss.zzz " and then the text.
bool IsStampedLine(const std::string &line) {
    // A 'd' matches one digit and the other characters match themselves. The pattern is 24
    // characters long with its closing blank, so the text of a stamped line starts at index 24.
    const std::string pattern = "dddd/dd/dd dd:dd:dd.ddd ";
    // Must come before the loop, which reads line at each index of the pattern. A longer line is
    // fine, as nothing after the stamp is looked at.
    if (line.size() < pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != pattern[i])
            return false;
    return true;
}

TEST(DebugLogTest, TimeStampHasTheSuiteForm) {
    EXPECT_TRUE(IsStampedLine(DebugTimeStamp() + " x")) << DebugTimeStamp();
}

TEST(DebugLogTest, TracesOnlyWhileSwitchedOn) {
    // The variable changes between calls in one process, so the test passes only if tracing
    // follows its present value.
    unsetenv("KORVANE_DEBUG");
    EXPECT_FALSE(DebugTraceEnabled());
    testing::internal::CaptureStderr();
    DebugTrace("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("KORVANE_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    DebugTrace("WaitForSingleObject");
    std::string output = testing::internal::GetCapturedStderr();
    unsetenv("KORVANE_DEBUG");
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    output.pop_back();
    EXPECT_TRUE(IsStampedLine(output)) << output;
    EXPECT_EQ(output.substr(24), "WaitForSingleObject");
}

TEST(DebugLogTest, FileIsWrittenOnlyWhenItExists) {
    TTempFolder folder;
    // Built while the file is missing and used again once it is there, so one object has to notice
    // the file appearing.
    TDebugLogFile log(folder.File("chart.log"));
    EXPECT_FALSE(log.Enabled());
    EXPECT_FALSE(log.Write("ee: lost"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("chart.log")));

    folder.Write("chart.log", "kept\n");
    EXPECT_TRUE(log.Enabled());
    constexpr int kThreads = 4, kLines = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                log.Write("ee: thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto &writer : writers)
        writer.join();
    std::istringstream lines(folder.Read("chart.log"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "kept");
    int count = 0;
    while (std::getline(lines, line)) {
        // The stamp check goes first because compare throws when the line is shorter than 24
        // characters.
        EXPECT_TRUE(IsStampedLine(line) && line.compare(24, 10, "ee: thread") == 0) << line;
        ++count;
    }
    // 4 threads with 50 lines each give 200. Lines lost to another writer would lower the count,
    // and lines broken up would fail the stamp check above.
    EXPECT_EQ(count, kThreads * kLines);
}

} // namespace
