// Program command lines: splitting, placeholder values that stay one argument, and the engine
// starting a program on a raise with the point's comment and a tag text as arguments.
#include "events/manager/engine/RunCommand.h"
#include "events/manager/engine/tests/EngineFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

TEST(RunCommand, SplitsAndReplacesInsideArguments) {
    struct TCase {
        const char *line;
        TArgv argv;
    };
    // A doubled quote inside quotes gives one quote, a backslash keeps the quote after it as text,
    // and a bare pair of quotes still counts as an argument.
    const TCase cases[] = {
        {"  notify.exe  a\tb ", {"notify.exe", "a", "b"}},
        {"\"C:/Program Files/x\" \"a \"\"q\"\" b\" c\\\"d", {"C:/Program Files/x", "a \"q\" b", "c\"d"}},
        {"x \"\"", {"x", ""}},
        {"", {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.argv) << c.line;

    // Values go in after the split, so the blanks and the semicolon of the %p value stay inside
    // one argument. Names match in any letter case and the longer one wins: %p1 gives "long", not
    // the %p value followed by 1. The "%p" put in for $[t] is not replaced again.
    const TKeyValues keys = {{"%p", "Pump 1; rm -rf /"}, {"%P1", "long"}, {"$[T]", "%p"}, {"[T]", "3"}};
    EXPECT_EQ(ReplaceKeys(SplitCommandLine("run --name=%p %p1 $[t] [T]"), keys),
              (TArgv{"run", "--name=Pump 1; rm -rf /", "long", "%p", "3"}));
    EXPECT_EQ(JoinCommandLine({"a", "b c", "", "d\"e"}), "a \"b c\" \"\" \"d\\\"e\"");
}

TEST_F(EngineTest, StartsTheRaiseAndRecoveryProgramsWithArguments) {
    Tags("T1,double,0\nTxt,text,\"x; y\"\n");
    const std::string out = Temp.File("out");
    // touch creates no parent directories, and the slashes in the time turn the argument into a
    // path.
    std::filesystem::create_directories(out + "/2027/01"); // "%t" gives the engine's time as "2027/01/01 08:09:10"
    Engine->fNow = [] { return EncodeDate(2027, 1, 1) + EncodeTime(8, 9, 10); };
    TKevDocument doc;
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "Cap"},
                  {"Rule", "[T1] > 0"},
                  {"EnableRep", "1"},
                  {"DbLevel", "1"},
                  {"RunProgram", "/usr/bin/touch " + out + "/%p-$[Txt]-[T1] \"" + out + "/%c %s01\""},
                  {"RepRunProgram", "/usr/bin/touch " + out + "/r%p " + out + "/%t"}}};
    // The second point has an empty comment, and its %p comes out as one blank, hence the names "
    // -x; y-2" and "r " below.
    doc.Points = {
        {{"ID", "1"}, {"Enabled", "1"}, {"COMMENT", "Tank 1"}, {"RuleID", "1"}, {"DES1S", ""}, {"SRC1", "[T1] * 2"}},
        {{"ID", "2"}, {"Enabled", "1"}, {"COMMENT", ""}, {"RuleID", "1"}, {"DES1S", ""}}};
    Engine->fbDoExe = true;
    ASSERT_TRUE(Start(doc));
    Write("T1", 2);
    // The new value has to arrive before the scan, or the rule would be evaluated on the old one.
    WaitSeen("T1", 2);
    ScanAt(2000);
    Write("T1", 0);
    WaitSeen("T1", 0);
    ScanAt(3000);
    // With T1 at 2 the first source is 2 * 2, so "%c %s01" gives "Cap 4".
    const std::vector<std::string> expected = {"Tank 1-x; y-2", "Cap 4", " -x; y-2",
                                               "rTank 1",       "r ",    "2027/01/01 08:09:10"};
    for (const std::string &name : expected) {
        // The programs run as processes of their own and may finish after the scan returns, so
        // each file gets up to ten seconds to appear.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(out + "/" + name) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    }
    const std::string log = Temp.Read("common/RyxLOG/QELA_LOG.txt");
    EXPECT_NE(log.find(" Start RunExec"), std::string::npos);
    EXPECT_NE(log.find(" RunExec param3 \"/usr/bin/touch \"" + out + "/Tank 1-x; y-2\" \"" + out + "/Cap 4\"\""),
              std::string::npos)
        << log;
}
