// The retry launcher over a stand-in child: which words and job texts start it, how often it
// runs the child, and what it logs and waits between the attempts.
#include "mail/postman/PostmanCommandLine.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RetryLauncherTest : public testing::Test {
protected:
    RetryLauncherTest() {
        Launcher.Self = "/opt/KvPostman";
        Launcher.RunChild = [this](const std::vector<std::string> &argv) {
            Runs.push_back(argv);
            return Runs.size() == SentOnRun ? int(peSent) : 190;
        };
        Launcher.Sleep = [this](int seconds) { Waits.push_back(seconds); };
        Launcher.Clock = [] { return EncodeDate(2026, 5, 7) + EncodeTime(8, 30, 0); };
    }

    // A job text: the header line, then each key with the count 1 and its value.
    std::string Job(const std::vector<std::pair<std::string, std::string>> &blocks) {
        std::string text = "KvPOSTMAN 100\r\n";
        for (const auto &[key, value] : blocks)
            text += key + "\r\n1\r\n" + value + "\r\n";
        Temp.Write("job.kim", text);
        return Temp.File("job.kim");
    }

    TTempFolder Temp;
    TRetryLauncher Launcher;
    std::vector<std::vector<std::string>> Runs;
    std::vector<int> Waits;
    size_t SentOnRun = 0;
};

} // namespace

TEST_F(RetryLauncherTest, OneRetryRunsTwiceAndWaitsAfterEachFailure) {
    const std::string path =
        Job({{"RETRY_COUNT", "1"}, {"RETRY_SLEEP", "3"}, {"SAVE_LOG", "1"}, {"LOG_PATH", Temp.File("run.log")}});
    int code = 0;
    ASSERT_TRUE(Launcher.RunWithRetries({"/r", path, "/p1", "T"}, code));
    EXPECT_EQ(code, 190);
    ASSERT_EQ(Runs.size(), 2u);
    EXPECT_EQ(Runs[0], (std::vector<std::string>{"/opt/KvPostman", "/c", path, "/p1", "T"}));
    EXPECT_EQ(Waits, (std::vector<int>{3, 3}));
    const std::string log = Temp.Read("run.log");
    EXPECT_NE(log.find("RETRY 0/1 Wait 3sec " + path), std::string::npos) << log;
    EXPECT_NE(log.find("RETRY 1/1 Wait 3sec " + path), std::string::npos) << log;

    // A log path without SAVE_LOG "1" keeps no log.
    const std::string quiet = Job(
        {{"RETRY_COUNT", "1"}, {"RETRY_SLEEP", "0"}, {"SAVE_LOG", "0"}, {"LOG_PATH", Temp.File("quiet.log")}});
    ASSERT_TRUE(Launcher.RunWithRetries({"/r", quiet}, code));
    EXPECT_FALSE(std::filesystem::exists(Temp.File("quiet.log")));
}

TEST_F(RetryLauncherTest, ASentAttemptEndsTheRetries) {
    SentOnRun = 2;
    int code = 0;
    ASSERT_TRUE(Launcher.RunWithRetries({"/r", Job({{"RETRY_COUNT", "5"}, {"RETRY_SLEEP", "0"}})}, code));
    EXPECT_EQ(code, peSent);
    EXPECT_EQ(Runs.size(), 2u);
    EXPECT_TRUE(Waits.empty());
}

TEST_F(RetryLauncherTest, WordsAndJobsThatLeaveTheRunToASingleProcess) {
    const struct {
        std::vector<std::pair<std::string, std::string>> Blocks;
        const char *Switch;
        const char *Why;
    } cases[] = {
        {{{"RETRY_COUNT", "0"}, {"RETRY_SLEEP", "1"}}, "/r", "no retries"},
        {{{"RETRY_COUNT", "2"}, {"RETRY_SLEEP", "1"}}, "/R", "only the exact word /r launches"},
        {{{"RETRY_COUNT", "2"}, {"RETRY_SLEEP", "1"}}, "/c", "a single run"},
        {{{"RETRY_COUNT", "2"}}, "/r", "no wait given"},
        {{{"RETRY_COUNT", "two"}, {"RETRY_SLEEP", "1"}}, "/r", "a count that is no number"},
        {{{"RETRY_COUNT", "-1"}, {"RETRY_SLEEP", "1"}}, "/r", "a negative count"},
    };
    for (const auto &c : cases) {
        int code = 7;
        EXPECT_FALSE(Launcher.RunWithRetries({c.Switch, Job(c.Blocks)}, code)) << c.Why;
        EXPECT_EQ(code, 7) << c.Why;
    }
    EXPECT_TRUE(Runs.empty());
    int code = 0;
    EXPECT_FALSE(Launcher.RunWithRetries({"/r", Temp.File("missing.kim")}, code));
    EXPECT_FALSE(Launcher.RunWithRetries({"/r"}, code));
}

TEST_F(RetryLauncherTest, KeysAreFoundInAnyCaseBelowTheFirstLineWithTheirValueTwoLinesOn) {
    int code = 0;
    ASSERT_TRUE(Launcher.RunWithRetries({"/r", Job({{"retry_count", "1"}, {"Retry_Sleep", "0"}})}, code));
    EXPECT_EQ(Runs.size(), 2u);

    // The header line is no key; a key whose value line is missing counts as absent.
    Runs.clear();
    Temp.Write("first.kim", "RETRY_COUNT\r\nRETRY_SLEEP\r\n1\r\n0\r\n");
    EXPECT_FALSE(Launcher.RunWithRetries({"/r", Temp.File("first.kim")}, code));
    Temp.Write("short.kim", "KvPOSTMAN 100\r\nRETRY_SLEEP\r\n1\r\n0\r\nRETRY_COUNT\r\n1\r\n");
    EXPECT_FALSE(Launcher.RunWithRetries({"/r", Temp.File("short.kim")}, code));
    EXPECT_TRUE(Runs.empty());
}

TEST(PostmanCommandLine, WhatTheProgramDoesNotTake) {
    using V = std::vector<std::string>;
    struct {
        V Words;
        const char *Problem;
    } cases[] = {
        {{}, ""},
        {{"Alarm.KIM"}, ""},
        {{"/M", "Alarm.KIM"}, ""},
        {{"Alarm.KIM", "/ME"}, ""},
        {{"/M", "/E", "Alarm.KIM"}, ""},
        {{"/home/op/alarm.kim", "/M"}, ""},
        {{"/home/op/notes.txt"}, ""}, // a path, which the window leaves alone
        {{"/c", "Alarm.KIM", "/p1", "A", "/PF", "B"}, ""},
        {{"/c", "Alarm.KIM", "/p1", "A", "/px", "B"}, "unknown option /px after the job (it takes /p1../pf VALUE)"},
        {{"/c", "Alarm.KIM", "/zz"}, "unknown option /zz after the job (it takes /p1../pf VALUE)"},
        {{"/r", "Alarm.KIM", "--nosuch"}, "unknown option --nosuch after the job (it takes /p1../pf VALUE)"},
        {{"/c", "Alarm.KIM", "/p1"}, "/p1 needs a value"},
        {{"/c", "Alarm.KIM", "/p1", "A", "/p2"}, "/p2 needs a value"},
        {{"/c", "Alarm.KIM", "/p1", "--A"}, ""}, // a value is the caller's text
        {{"/R", "Alarm.KIM"}, ""},
        {{"/c"}, "/c needs a job file"},
        {{"/r", ""}, "/r needs a job file"},
        {{"/x"}, "unknown option /x"},
        {{"/cc", "Alarm.KIM"}, "unknown option /cc"},
        {{"Alarm.KIM", "--verbose"}, "unknown option --verbose"},
        {{"/m", "Alarm.KIM"}, "unknown option /m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLineProblem(c.Words), c.Problem) << (c.Words.empty() ? "" : c.Words[0]);
}
