// Report files on demand, uploads and report launches of KvHttpGate, with a stand-in report
// assistant (a shell script that records its arguments and writes the output file).
#include "GateTestSupport.h"

#include "web/server/gate/ReportFiles.h"
#include "web/server/gate/UploadHandlers.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file's identity as the ledger and the assistant's guard write it.
std::string Identity(const struct stat &st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) + ":" +
           std::to_string(st.st_ctim.tv_nsec);
}

// The names the report folder's ledger records, a line each (each line also holds the identity
// of the file the run wrote, after a tab).
std::string LedgerNames(const std::string &path) {
    std::istringstream lines(Slurp(path));
    std::string names;
    for (std::string line; std::getline(lines, line);)
        names += line.substr(0, line.find('\t')) + "\n";
    return names;
}

std::string Post(const std::string &path, const std::string &body) {
    return "POST " + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class Reports : public testing::Test {
protected:
    void SetUp() override {
        std::string bin = Gate.Folder.File("bin");
        ::mkdir(bin.c_str(), 0755);
        Gate.Folder.Write("bin/KvRepAst",
                          // What the server tells the run of the folder it guards: written before
                          // the arguments, which the tests wait for.
                          "#!/bin/sh\nprintf '%s %s\\n' \"$KORVANE_REPORT_FOLDER\" \"$KORVANE_REPORT_REPLACEABLE\" >> "
                          "\"$(dirname \"$0\")/guard.log\"\n"
                          "printf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args.log\"\n"
                          // Each file written goes to the list the server gives, as the assistant does.
                          "wrote() { [ -n \"$KORVANE_REPORT_OUTPUTS\" ] && printf '%s\\n' \"$1\" >> "
                          "\"$KORVANE_REPORT_OUTPUTS\"; }\n"
                          // 20240105: half the report, the rest once the test makes "go".
                          "[ \"$2\" = 20240105 ] && { printf 'first half ' > \"$3\"; "
                          "while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done; "
                          "printf 'second half' >> \"$3\"; exit 0; }\n"
                          // 20200610: a day without rows, written with a warning.
                          "[ \"$2\" = 20200610 ] && { printf 'no rows' > \"$3\"; "
                          "echo 'a library: its own noise' >&2; "
                          "echo 'KvRepAst: warning: table T1: no rows for the period' >&2; exit 3; }\n"
                          // /W: the output once the test makes "go".
                          "[ \"$1\" = \"/W\" ] && { while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done; "
                          "printf 'waited' > \"$3\"; wrote \"$3\"; exit 0; }\n"
                          "[ \"$1\" = \"/X\" ] || [ \"$1\" = \"/C\" ] && { printf 'report %s' \"$2\" > \"$3\"; "
                          "wrote \"$3\"; }\n"
                          // /S: saved under a name of the assistant's own, as a template's save folder does.
                          "[ \"$1\" = \"/S\" ] && { printf 'saved' > \"$(dirname \"$0\")/../rep/auto$2.pdf\"; "
                          "wrote \"$(dirname \"$0\")/../rep/auto$2.pdf\"; }\n"
                          "[ \"$2\" = 20240101 ] && exec sleep 30\n"
                          "[ \"$1\" = \"/M\" ] && { echo 'KvRepAst: MHT documents are not made' >&2; exit 1; }\n"
                          "exit 0\n");
        ::chmod(Gate.Folder.File("bin/KvRepAst").c_str(), 0755);
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", bin);
        ::mkdir(Gate.Folder.File("rep").c_str(), 0755);
        Gate.Folder.Write("rep/Daily.krp", "definition");
        Gate.Config.ReportDir = Gate.Folder.File("rep") + "/";
        Gate.Config.Limits.StopWaitMs = 1000;
        ASSERT_TRUE(Gate.Start());
    }
    std::string Args() { return Slurp(Gate.Folder.File("bin/args.log")); }
    std::string Get(const std::string &path) { return Gate.Exchange("GET " + path + " HTTP/1.0\r\n\r\n", 10000); }
    TGateFixture Gate;
};

TEST(ReportNames, SplitsNameDateAndKind) {
    std::string name, date;
    const TReportKind *kind = nullptr;
    ASSERT_TRUE(TryParseReportName("REP_Daily20240131.xlsx", name, date, kind));
    EXPECT_EQ(name, "Daily");
    EXPECT_EQ(date, "20240131");
    EXPECT_EQ(kind->Kind, 11);
    ASSERT_TRUE(TryParseReportName("rep_M20240229.MHT", name, date, kind));
    EXPECT_EQ(kind->Option, 'M');
    for (const char *refused : {"REP_Daily20241331.xlsx", "REP_Daily20230229.csv", "REP_Daily2024013x.csv",
                                "REP_20240131.csv", "REP_Daily20240131.txt", "REP_a\\b20240131.csv"})
        EXPECT_FALSE(TryParseReportName(refused, name, date, kind)) << refused;
}

TEST(ReportCache, FilesAMinuteOldGoWhateverTheCaseOfTheirName) {
    TTempFolder folder;
    const time_t now = ::time(nullptr);
    struct Case {
        const char *name;
        int age;
        bool kept;
    } cases[] = {{"REP_Daily20240131.csv", 60, false}, {"REP_Daily20240130.csv", 59, true},
                 {"rep_Daily20240129.xlsx", 60, false}, {"REP_Daily20240128", 600, true},
                 {"Daily20240127.csv", 600, true}};
    for (const Case &c : cases) {
        folder.Write(c.name, "x");
        const struct timeval times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(::utimes(folder.File(c.name).c_str(), times), 0);
    }
    // The moment the ages were counted from, however long the writes took.
    PurgeReportCache(folder.Path() + "/", now);
    for (const Case &c : cases)
        EXPECT_EQ(std::filesystem::exists(folder.File(c.name)), c.kept) << c.name;
}

TEST_F(Reports, AssistantMakesTheReportAndTheCacheAnswersRepeats) {
    std::string reply = Get("/REP_Daily20240131.xlsx");
    EXPECT_EQ(reply, "HTTP/1.0 200 OK\r\nContent-type: application/vnd.openxmlformats-officedocument.spreadsheetml."
                     "sheet\r\nContent-Length: 15\r\n\r\nreport 20240131");
    std::string cache = Gate.Folder.File("tmp") + "/KvWebCache/";
    EXPECT_EQ(Args(),
              "/X\n20240131\n" + cache + "making/REP_Daily20240131.xlsx\n" + Gate.Folder.File("rep") + "/Daily.krp\n");
    std::string again = Get("/REP_Daily20240131.xlsx");
    EXPECT_NE(again.find("\r\n\r\nreport 20240131"), std::string::npos);
    EXPECT_EQ(Args().size(), std::string("/X\n20240131\n" + cache + "making/REP_Daily20240131.xlsx\n" +
                                         Gate.Folder.File("rep") + "/Daily.krp\n")
                                 .size());
    EXPECT_NE(Get("/REP_Daily20240131.csv").find("Content-type: application/vnd.ms-excel\r\n"), std::string::npos);
}

TEST_F(Reports, StopEndsAHangingAssistant) {
    TRawClient client(Gate.Port());
    client.Send("GET /REP_Daily20240101.csv HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !Args().empty(); }));
    auto begin = std::chrono::steady_clock::now();
    Gate.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_TRUE(client.ClosedWithin(1000));
    EXPECT_EQ(client.Buffered(), "");
}

// The suite's own assistant behind the server: a browser's request gets the filled workbook.
TEST(ReportAssistant, AnswersWithTheFilledTemplate) {
    if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter, openpyxl"}) != 0)
        GTEST_SKIP() << "python3-xlsxwriter and python3-openpyxl are needed";
    TGateFixture gate;
    ::mkdir(gate.Folder.File("rep").c_str(), 0755);
    ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-template",
                          gate.Folder.File("rep/Daily.krp"), gate.Folder.File("saved/{YYYY}{MM}{DD}")}),
              0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvDailyHistory", gate.Folder.File("rep/history.db")));
    TRegistry registry(THive::HKLM);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\Net", true));
    registry.WriteString("path", KV_BIN_DIR);
    gate.Config.ReportDir = gate.Folder.File("rep") + "/";
    ASSERT_TRUE(gate.Start());
    const std::string reply = gate.Exchange("GET /REP_Daily20200401.xlsx HTTP/1.0\r\n\r\n", 60000);
    ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
    const size_t body = reply.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    gate.Folder.Write("got.xlsx", reply.substr(body + 4));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                          "print(s['A1'].value, s['B2'].value.strftime('%Y-%m-%d'))",
                          gate.Folder.File("got.xlsx")},
                         &out),
              0);
    EXPECT_EQ(out, "Daily plant report 2020-04-01\n");

    // A day the history does not reach: the report with its empty rows, the reason in the log.
    const std::string empty = gate.Exchange("GET /REP_Daily20200610.CSV HTTP/1.0\r\n\r\n", 60000);
    ASSERT_EQ(empty.rfind("HTTP/1.0 200 OK\r\nContent-type: application/vnd.ms-excel\r\n", 0), 0u)
        << empty.substr(0, 200);
    EXPECT_NE(empty.find("\r\n\r\n\xEF\xBB\xBF"
                         "Daily plant report,"),
              std::string::npos)
        << empty;
    bool warned = false;
    for (const TLogLine &line : gate.Logs()) {
        warned = warned || (line.Text.rfind("warning Report::REP_Daily20200610.CSV: ", 0) == 0 &&
                            line.Text.find("no rows for the period 2020/06/10 00:00") != std::string::npos);
        EXPECT_NE(line.Text.rfind("error ", 0), 0u) << line.Text;
    }
    EXPECT_TRUE(warned);
}

TEST_F(Reports, BadReportNamesFallThroughToFiles) {
    EXPECT_EQ(Get("/REP_Daily20241331.xlsx"), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_EQ(Get("/REP_..%2F..%2FDaily20240131.xlsx"), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_EQ(Get("/REP_Missing20240131.xlsx"), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_EQ(Args(), "");
}

TEST_F(Reports, ReportFileFetchTakesPlainNamesOnly) {
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", "Daily.krp")).substr(0, 17), "HTTP/1.0 200 OK\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", "..\\Daily.krp")), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", "../rep/Daily.krp")), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    // The name ends at its NUL within a body of at most 1023 bytes; a longer body is refused.
    const std::string named = std::string("Daily.krp") + '\0';
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", named + std::string(1023 - named.size(), 'x'))).substr(0, 17),
              "HTTP/1.0 200 OK\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", named + std::string(1024 - named.size(), 'x'))),
              "HTTP/1.0 404 Object Not Found\r\n\r\n");
}

// A link placed in the report folder is followed only while it stays inside, as GET's in the
// document root.
TEST_F(Reports, ReportFileFetchRefusesLinksThatLeaveTheFolder) {
    Gate.Folder.Write("secret.txt", "not a report");
    const std::string rep = Gate.Folder.File("rep");
    ASSERT_EQ(::symlink(Gate.Folder.File("secret.txt").c_str(), (rep + "/Out.krp").c_str()), 0);
    ASSERT_EQ(::symlink("../secret.txt", (rep + "/Up.krp").c_str()), 0);
    ASSERT_EQ(::symlink("Daily.krp", (rep + "/Same.krp").c_str()), 0);
    for (const char *name : {"Out.krp", "Up.krp"})
        EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", name)), "HTTP/1.0 404 Object Not Found\r\n\r\n") << name;
    const std::string same = Gate.Exchange(Post("/@@@LOAD_KREP", "Same.krp"));
    EXPECT_EQ(same.substr(0, 17), "HTTP/1.0 200 OK\r\n");
    EXPECT_EQ(same.substr(same.find("\r\n\r\n") + 4), Gate.Folder.Read("rep/Daily.krp"));
}

TEST(ReportRun, ArgumentsAreAVectorInTheReportFolder) {
    std::vector<std::string> args;
    ASSERT_TRUE(TryReportRunArguments("one", "/r/", args));
    EXPECT_EQ(args, std::vector<std::string>{"one"});
    ASSERT_TRUE(TryReportRunArguments("/X Daily.krp", "/r/", args));
    EXPECT_EQ(args, (std::vector<std::string>{"/X", "/r/Daily.krp"}));
    // A blank before the only word (the operator panel's aggregation without arguments): the
    // word is the definition in the report folder.
    ASSERT_TRUE(TryReportRunArguments(" Daily.krp", "/r/", args));
    EXPECT_EQ(args, std::vector<std::string>{"/r/Daily.krp"});
    EXPECT_FALSE(TryReportRunArguments(" Daily.xls", "/r/", args));
    // The record editor's aggregation names the definition by the path its panel was given.
    for (const char *editor : {"/AED 2024030513 reports/Daily.krp", "/APED 202403 C:\\rep\\Daily.krp",
                               "/AED 2024030513 Daily.krp"}) {
        ASSERT_TRUE(TryReportRunArguments(editor, "/r/", args)) << editor;
        EXPECT_EQ(args.back(), "/r/Daily.krp") << editor;
        EXPECT_EQ(args.size(), 3u) << editor;
    }
    for (const char *refused : {"/AED 2024030513 reports/../Daily.krp", "/AED 2024030513 reports/",
                                "/AED 2024030513 C:Daily.krp", "/AED 2024/03/05 Daily.krp", "/A 2024/03/05 x"})
        EXPECT_FALSE(TryReportRunArguments(refused, "/r/", args)) << refused;
    for (const char *refused : {"/X ../x.krp", "/X Daily.sh", "/X a;rm.krp\x01", "a/b", "../x Daily.krp", ""})
        EXPECT_FALSE(TryReportRunArguments(refused, "/r/", args)) << refused;
}

// The output a report run names is a report file in the report folder, never another file.
TEST(ReportRun, OutputsStayReportsInTheReportFolder) {
    std::vector<std::string> args;
    ASSERT_TRUE(TryReportRunArguments("/C 20200401 out.csv daily.krp", "/r/", args));
    EXPECT_EQ(args, (std::vector<std::string>{"/C", "20200401", "/r/out.csv", "/r/daily.krp"}));
    ASSERT_TRUE(TryReportRunArguments("/X 20200401 Out.XLSX daily.krp", "/r/", args));
    EXPECT_EQ(args[2], "/r/Out.XLSX");
    // The operator panel's aggregation of a report line "KvRepAst /DA r20230405 daily.krp".
    ASSERT_TRUE(TryReportRunArguments("/DA r20230405 daily.krp", "/r/", args));
    EXPECT_EQ(args, (std::vector<std::string>{"/DA", "r20230405", "/r/daily.krp"}));
    for (const char *refused :
         {"/C 20200401 victim.ini daily.krp", "/C 20200401 Makefile daily.krp", "/C 20200401 ../out.csv daily.krp",
          "/C 20200401 /tmp/out.csv daily.krp", "/C 20200401 a/out.csv daily.krp", "/C 20200401 ..csv daily.krp",
          "/C 20200401 out.krp daily.krp", "/C 20200401 C:out.csv daily.krp", "--snapshot x.png daily.krp",
          "/C- 20200401 out.csv daily.krp", "/DA rr20230405 daily.krp", "/DA r daily.krp", "/DA r2023x daily.krp"})
        EXPECT_FALSE(TryReportRunArguments(refused, "/r/", args)) << refused;
}

TEST_F(Reports, ARunThatWouldWriteAnotherFileIsRefusedWithAStatus) {
    Gate.Folder.Write("rep/victim.ini", "[keep]\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 victim.ini Daily.krp")),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 ../victim.ini Daily.krp")),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 out.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return Slurp(Gate.Folder.File("rep/out.csv")) == "report 20200401"; }));
    EXPECT_EQ(Args(),
              "/C\n20200401\n" + Gate.Folder.File("rep") + "/out.csv\n" + Gate.Folder.File("rep") + "/Daily.krp\n");
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/victim.ini")), "[keep]\n");
}

// An output name may be one an earlier run wrote, never a file put in the folder by hand.
TEST_F(Reports, ARunNeverWritesOverAFileItDidNotWrite) {
    Gate.Folder.Write("rep/hand.csv", "by hand\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 hand.csv Daily.krp")),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/hand.csv")), "by hand\n");
    bool said = false;
    for (const TLogLine &line : Gate.Logs())
        said = said || line.Text == "Report run refused: the output hand.csv is a file of the report folder that "
                                    "no report run wrote";
    EXPECT_TRUE(said);
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 run.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return Slurp(Gate.Folder.File("rep/run.csv")) == "report 20200401"; }));
    ASSERT_TRUE(WaitUntil([&] { return LedgerNames(Gate.Folder.File("rep/.KvReportOutputs")) == "run.csv\n"; }));
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200402 run.csv Daily.krp")), "");
    EXPECT_TRUE(WaitUntil([&] { return Slurp(Gate.Folder.File("rep/run.csv")) == "report 20200402"; }));
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/hand.csv")), "by hand\n");
}

// What the ledger records is a file, not a name: a recorded output deleted and made again by hand
// is not written over and not removed by the bound, and the run is told which files it may write
// over; an older ledger's line of a name alone still counts by its name.
TEST_F(Reports, ARecordedNameMadeAgainByHandIsNotTheRuns) {
    Gate.Stop();
    Gate.Config.Limits.ReportOutputs = 1;
    ASSERT_TRUE(Gate.Start());
    const std::string ledger = Gate.Folder.File("rep/.KvReportOutputs");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200401 run.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return LedgerNames(ledger) == "run.csv\n"; }));
    struct stat st {};
    ASSERT_EQ(::lstat(Gate.Folder.File("rep/run.csv").c_str(), &st), 0);
    EXPECT_EQ(Slurp(ledger), "run.csv\t" + Identity(st) + "\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/W 20200402 again.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return Args().find("again.csv") != std::string::npos; }));
    const std::string guard = Slurp(Gate.Folder.File("bin/guard.log"));
    EXPECT_EQ(guard.substr(guard.rfind('\n', guard.size() - 2) + 1), Gate.Config.ReportDir + " " + Identity(st) + "\n");
    ::unlink(Gate.Folder.File("rep/run.csv").c_str());
    Gate.Folder.Write("rep/keep.tmp", "made again by hand");
    ::rename(Gate.Folder.File("rep/keep.tmp").c_str(), Gate.Folder.File("rep/run.csv").c_str());
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200403 run.csv Daily.krp")),
              "HTTP/1.0 400 Bad Request\r\n\r\n");
    // The bound passes over it when the next run is recorded.
    Gate.Folder.Write("bin/go", "");
    ASSERT_TRUE(WaitUntil([&] { return LedgerNames(ledger) == "again.csv\n"; })) << Slurp(ledger);
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/run.csv")), "made again by hand");
    // A line of the name alone, as an older ledger holds it.
    Gate.Folder.Write("rep/.KvReportOutputs", "again.csv\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200404 again.csv Daily.krp")), "");
    EXPECT_TRUE(WaitUntil([&] { return Slurp(Gate.Folder.File("rep/again.csv")) == "report 20200404"; }));
}

// Runs that do not end hold their places; past the limit a run is refused, and the server goes
// on serving everybody else.
TEST_F(Reports, ReportRunsAtOnceAreBounded) {
    Gate.Stop();
    Gate.Config.Limits.ReportLaunches = 2;
    Gate.WriteFile("f.htm", "ok");
    ASSERT_TRUE(Gate.Start());
    std::vector<std::string> replies;
    for (int i = 0; i < 5; ++i)
        replies.push_back(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20240101 o" + std::to_string(i) + ".csv Daily.krp")));
    EXPECT_EQ(replies, (std::vector<std::string>{"", "", "HTTP/1.0 503 Service Unavailable\r\n\r\n",
                                                 "HTTP/1.0 503 Service Unavailable\r\n\r\n",
                                                 "HTTP/1.0 503 Service Unavailable\r\n\r\n"}));
    EXPECT_NE(Get("/f.htm").find("\r\n\r\nok"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] {
        std::string args = Args();
        return std::count(args.begin(), args.end(), '\n') == 8;
    }));
    Gate.Stop();
}

// Report runs leave at most ReportOutputs files in the report folder, the oldest they left going
// first, whether a run names its output or the assistant chooses it; what they did not make stays.
TEST_F(Reports, TheFilesReportRunsLeaveAreBounded) {
    Gate.Stop();
    Gate.Config.Limits.ReportOutputs = 3;
    ASSERT_TRUE(Gate.Start());
    Gate.Folder.Write("rep/manual.xlsx", "placed by hand");
    const std::string ledger = Gate.Folder.File("rep/.KvReportOutputs");
    auto run = [&](const std::string &body, const std::string &output) {
        EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", body)), "");
        // Recorded once the run ended, as the newest.
        ASSERT_TRUE(WaitUntil([&] {
            const std::string text = LedgerNames(ledger);
            return text.size() > output.size() &&
                   text.compare(text.size() - output.size() - 1, std::string::npos, output + "\n") == 0;
        })) << body;
    };
    for (int i = 0; i < 4; ++i)
        run("/C 2020040" + std::to_string(i + 1) + " o" + std::to_string(i) + ".csv Daily.krp",
            "o" + std::to_string(i) + ".csv");
    run("/S 20200405 Daily.krp", "auto20200405.pdf");
    EXPECT_EQ(LedgerNames(ledger), "o2.csv\no3.csv\nauto20200405.pdf\n");
    run("/C 20200406 o3.csv Daily.krp", "o3.csv"); // made again: the newest now
    EXPECT_EQ(LedgerNames(ledger), "o2.csv\nauto20200405.pdf\no3.csv\n");
    run("/C 20200407 o9.csv Daily.krp", "o9.csv");
    EXPECT_EQ(LedgerNames(ledger), "auto20200405.pdf\no3.csv\no9.csv\n");
    for (const char *gone : {"o0.csv", "o1.csv", "o2.csv"})
        EXPECT_FALSE(std::ifstream(Gate.Folder.File(std::string("rep/") + gone)).good()) << gone;
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/o3.csv")), "report 20200406");
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/auto20200405.pdf")), "saved");
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/manual.xlsx")), "placed by hand");
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/Daily.krp")), "definition");
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", "o0.csv")), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_EQ(Gate.Exchange(Post("/@@@LOAD_KREP", ".KvReportOutputs")), "HTTP/1.0 404 Object Not Found\r\n\r\n");
    EXPECT_NE(Gate.Exchange(Post("/@@@LOAD_KREP", "o9.csv")).find("\r\n\r\nreport 20200407"), std::string::npos);
}

// A report that fails is answered with a status, and at once when the assistant says so.
TEST_F(Reports, AFailedReportGetsAnErrorStatus) {
    TRawClient client(Gate.Port());
    client.Send("GET /REP_Daily20200401.MHT HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(client.ClosedWithin(5000));
    const std::string reason = "REP_Daily20200401.MHT: the report assistant ended with code 1\r\n";
    EXPECT_EQ(client.Buffered(), "HTTP/1.0 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: " +
                                     std::to_string(reason.size()) + "\r\n\r\n" + reason);
    EXPECT_EQ(Get("/REP_Daily20240131.csv").substr(0, 17), "HTTP/1.0 200 OK\r\n");
    bool said = false;
    for (const TLogLine &line : Gate.Logs())
        said = said || line.Text == "error Report::REP_Daily20200401.MHT: MHT documents are not made";
    EXPECT_TRUE(said);
}

// A report written with a warning (a day without rows) is a report: served, the warning logged.
TEST_F(Reports, AReportWrittenWithAWarningIsServedAndTheWarningLogged) {
    EXPECT_EQ(Get("/REP_Daily20200610.CSV"),
              "HTTP/1.0 200 OK\r\nContent-type: application/vnd.ms-excel\r\nContent-Length: 7\r\n\r\nno rows");
    bool warned = false;
    for (const TLogLine &line : Gate.Logs()) {
        warned = warned || line.Text == "warning Report::REP_Daily20200610.CSV: table T1: no rows for the period";
        EXPECT_EQ(line.Text.find("noise"), std::string::npos) << "only the assistant's own words: " << line.Text;
    }
    EXPECT_TRUE(warned);
    // Kept in the cache like any other.
    EXPECT_NE(Get("/REP_Daily20200610.CSV").find("\r\n\r\nno rows"), std::string::npos);
    const std::string args = Args();
    EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 4);
}

// A file put into the report folder while a run goes on is not the run's: never recorded, never
// removed by the bound.
TEST_F(Reports, AFilePutThereDuringARunIsNotItsOutput) {
    Gate.Stop();
    Gate.Config.Limits.ReportOutputs = 1;
    ASSERT_TRUE(Gate.Start());
    const std::string ledger = Gate.Folder.File("rep/.KvReportOutputs");
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/W 20200401 w.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return !Args().empty(); }));
    Gate.Folder.Write("rep/handduring.xlsx", "copied in by hand");
    Gate.Folder.Write("bin/go", "");
    ASSERT_TRUE(WaitUntil([&] { return LedgerNames(ledger) == "w.csv\n"; })) << Slurp(ledger);
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/C 20200402 o.csv Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return LedgerNames(ledger) == "o.csv\n"; })) << Slurp(ledger);
    EXPECT_FALSE(std::ifstream(Gate.Folder.File("rep/w.csv")).good());
    EXPECT_EQ(Slurp(Gate.Folder.File("rep/handduring.xlsx")), "copied in by hand");
    for (const TLogLine &line : Gate.Logs())
        EXPECT_EQ(line.Text.find("handduring"), std::string::npos) << line.Text;
}

// A request for a report still being made waits for it: no client gets the part written so far.
TEST_F(Reports, ARequestDuringTheRunGetsTheWholeReport) {
    TRawClient first(Gate.Port());
    first.Send("GET /REP_Daily20240105.csv HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !Args().empty(); }));
    TRawClient second(Gate.Port());
    second.Send("GET /REP_Daily20240105.csv HTTP/1.0\r\n\r\n");
    EXPECT_FALSE(second.ClosedWithin(300));
    Gate.Folder.Write("bin/go", "");
    const std::string whole =
        "HTTP/1.0 200 OK\r\nContent-type: application/vnd.ms-excel\r\nContent-Length: 22\r\n\r\nfirst half second half";
    ASSERT_TRUE(first.ClosedWithin(10000));
    EXPECT_EQ(first.Buffered(), whole);
    ASSERT_TRUE(second.ClosedWithin(10000));
    EXPECT_EQ(second.Buffered(), whole);
}

// The command text holds 1023 bytes at most, and no control byte: DEL is one, the tilde is not.
TEST(ReportRun, TheCommandTextsEdges) {
    struct {
        std::string Body;
        bool Taken;
    } cases[] = {{std::string(1023, 'a'), true},
                 {std::string(1024, 'a'), false},
                 {"/X" + std::string(1016, ' ') + "a.krp", true},
                 {"a~", true},
                 {"a\x7f", false},
                 {"a\x1f", false}};
    for (const auto &c : cases) {
        std::vector<std::string> args;
        EXPECT_EQ(TryReportRunArguments(c.Body, "/r/", args), c.Taken) << c.Body.size() << " bytes";
    }
}

TEST_F(Reports, ReportRunStartsTheAssistantAndCloses) {
    EXPECT_EQ(Gate.Exchange(Post("/@@@AGRE_KREP", "/P Daily.krp")), "");
    ASSERT_TRUE(WaitUntil([&] { return !Args().empty(); }));
    EXPECT_EQ(Args(), "/P\n" + Gate.Folder.File("rep") + "/Daily.krp\n");
}

TEST_F(Reports, UserDefinitionsUpload) {
    std::string file = Gate.Folder.File("common/Ryx/Korvane/KvUserDef.bin");
    EXPECT_EQ(Gate.Exchange(Post("/@@@USERDEF001", LE32(3) + "abcdef")), "");
    EXPECT_EQ(Slurp(file), "abc");
    EXPECT_EQ(Gate.Exchange(Post("/@@@USERDEF001", LE32(0))), "");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(Gate.Curl({}, "/x/@@@USERDEF001"), "");
    // Bodies that do not carry what their count names leave the kept file whole.
    EXPECT_EQ(Gate.Exchange(Post("/@@@USERDEF001", LE32(3) + "abc")), "");
    for (const std::string &cut : {LE32(100) + "half", LE32(-1) + "xy", std::string("ab")})
        EXPECT_EQ(Gate.Exchange(Post("/@@@USERDEF001", cut)), "HTTP/1.0 400 Bad Request\r\n\r\n") << cut.size();
    EXPECT_EQ(Slurp(file), "abc");
}

TEST_F(Reports, TrendDefinitionUploadStaysUnderTheRoot) {
    auto body = [](const std::string &name, const std::string &content) {
        std::u16string wide = Utf8ToUtf16(name);
        std::string bytes(reinterpret_cast<const char *>(wide.data()), wide.size() * 2);
        return bytes + std::string("\t\0", 2) + content;
    };
    ::mkdir((Gate.Root() + "/trend").c_str(), 0755);
    EXPECT_EQ(Gate.Exchange(Post("/@@@SAVE_TREND", body("\\trend\\t.kdt", "<xml/>"))), "");
    EXPECT_EQ(Slurp(Gate.Root() + "/trend/t.kdt"), "<xml/>");
    bool logged = false;
    for (const TLogLine &line : Gate.Logs())
        logged = logged || line.Text == "SaveTrend \"" + Gate.Root() + "/trend/t.kdt\"";
    EXPECT_TRUE(logged);
    std::string relative;
    for (const char *refused : {"..\\x.kdt", "\\trend\\..\\..\\x.kdt", "x.htm", "C:\\x.kdt", "\\\\x.kdt"})
        EXPECT_FALSE(TryTrendDefinitionPath(refused, relative)) << refused;
    EXPECT_EQ(Gate.Exchange(Post("/@@@SAVE_TREND", body("..\\evil.kdt", "x"))), "");
    struct stat st {};
    EXPECT_NE(::stat((Gate.Folder.Path() + "/evil.kdt").c_str(), &st), 0);
}

} // namespace

namespace {

std::string TrendUpload(const std::string &name, const std::string &content) {
    std::u16string wide = Utf8ToUtf16(name);
    std::string bytes(reinterpret_cast<const char *>(wide.data()), wide.size() * 2);
    bytes += std::string("\t\0", 2) + content;
    return "POST /@@@SAVE_TREND HTTP/1.0\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
}

// The regular files below the folder, relative, with their bytes.
std::map<std::string, std::string> FilesBelow(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files[std::filesystem::relative(item.path(), folder).string()] = Slurp(item.path().string());
    return files;
}

} // namespace

// New names stay within the bound on the trend definitions under the root, counted in every
// folder below it; a replacement counts only what it adds. The limits hold on both sides.
TEST(TrendUpload, NewDefinitionsStayWithinTheBoundOfTheirCountAndBytes) {
    TGateFixture gate;
    gate.Config.Limits.TrendDefinitions = {3, 100};
    gate.WriteFile("trend/a.kdt", std::string(10, 'a'));
    gate.WriteFile("notes.txt", std::string(500, 'n')); // not a trend definition
    ASSERT_TRUE(gate.Start());
    const std::string refused =
        "\" refused: the trend definitions under the document root would pass 3 files or 100 bytes";
    struct {
        const char *Name;
        size_t Size;
        bool Stored;
    } cases[] = {
        {"\\b.kdt", 20, true},         // 2 files, 30 bytes
        {"\\trend\\c.kdt", 20, true},  // 3 files, 50 bytes: the count is reached
        {"\\d.kdt", 1, false},         // a fourth file
        {"\\trend\\c.kdt", 70, true},  // 100 bytes: the byte limit reached by a replacement
        {"\\trend\\c.kdt", 71, false}, // one byte past
        {"\\b.kdt", 21, false},        // 101 bytes
        {"\\b.kdt", 19, true},         // 99 bytes
    };
    std::map<std::string, std::string> expected = FilesBelow(gate.Root());
    for (const auto &c : cases) {
        const std::string content(c.Size, 'x');
        const size_t logged = gate.Logs().size();
        EXPECT_EQ(gate.Exchange(TrendUpload(c.Name, content)), "") << c.Name << " " << c.Size;
        std::string relative;
        ASSERT_TRUE(TryTrendDefinitionPath(c.Name, relative));
        if (c.Stored)
            expected[relative] = content;
        EXPECT_EQ(FilesBelow(gate.Root()), expected) << c.Name << " " << c.Size;
        const std::string line = "SaveTrend \"" + gate.Root() + "/" + relative + (c.Stored ? "\"" : refused);
        EXPECT_TRUE(WaitUntil([&] {
            auto logs = gate.Logs();
            return std::any_of(logs.begin() + static_cast<std::ptrdiff_t>(logged), logs.end(),
                               [&](const TLogLine &l) { return l.Text == line; });
        })) << line;
    }
}

// The root is walked once, on a worker at start; the saves after it keep the tally up without a
// walk of their own, and a definition put in by hand counts from the next walk on.
TEST(TrendUpload, SavesKeepTheTallyWithoutWalkingTheRoot) {
    TGateFixture gate;
    gate.Config.Limits.TrendDefinitions = {4, 1000};
    gate.WriteFile("trend/a.kdt", "a");
    ASSERT_TRUE(gate.Start());
    for (const char *name : {"\\b.kdt", "\\c.kdt", "\\b.kdt", "\\d.kdt", "\\e.kdt"})
        EXPECT_EQ(gate.Exchange(TrendUpload(name, "x")), "") << name;
    EXPECT_EQ(gate.Server->TrendDefinitions().Walks(), 1);
    std::map<std::string, std::string> files = FilesBelow(gate.Root());
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("e.kdt"), 0u);

    TTrendDefinitionTally tally;
    gate.WriteFile("hand.kdt", "hand");
    ASSERT_TRUE(tally.BeginRecount(0));
    EXPECT_FALSE(tally.BeginRecount(TTrendDefinitionTally::RecountAfterMs)); // one walk at a time
    TTrendDefinitionTally::TCount count;
    EXPECT_FALSE(tally.Current(count));
    tally.NoteStored(false, 0, 7); // stored while the walk runs: it may not have seen it
    tally.Recount(gate.Root());
    ASSERT_TRUE(tally.Current(count));
    EXPECT_EQ(count.Count, 6u);
    EXPECT_EQ(count.Bytes, 4u + 4u + 7u);
    tally.NoteStored(true, 4, 1);
    ASSERT_TRUE(tally.Current(count));
    EXPECT_EQ(count.Count, 6u);
    EXPECT_EQ(count.Bytes, 12u);
    EXPECT_FALSE(tally.BeginRecount(TTrendDefinitionTally::RecountAfterMs - 1));
    EXPECT_TRUE(tally.BeginRecount(TTrendDefinitionTally::RecountAfterMs));
    EXPECT_EQ(tally.Walks(), 2);
}

// A server killed while it writes an upload leaves no part of it under the root for GET to serve
// after a restart: the file is either there whole or not at all.
TEST(TrendUpload, AServerKilledWhileItWritesAnUploadLeavesNoPartOfItToServe) {
    TGateFixture gate;
    gate.Config.Limits.TrendDefinitions.MaxBytes = 64u << 20;
    gate.WriteFile("trend/old.kdt", "<old/>");
    const std::string document = "<KorvaneTrendDef>" + std::string(48u << 20, 'x') + "</KorvaneTrendDef>";
    int ports[2];
    ASSERT_EQ(::pipe(ports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The server alone in a process of its own, so that it can be killed.
        std::shared_ptr<TWebServer> server = TWebServer::Create(gate.Config);
        const int port = server->Start() ? server->Port() : 0;
        [[maybe_unused]] ssize_t n = ::write(ports[1], &port, sizeof port);
        for (;;)
            ::pause();
    }
    ::close(ports[1]);
    int port = 0;
    ASSERT_EQ(::read(ports[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(ports[0]);
    ASSERT_GT(port, 0);
    TRawClient uploader(port);
    ASSERT_TRUE(uploader.Send(TrendUpload("\\trend\\t.kdt", document)));
    // Killed as soon as it holds a file of the root open for writing, or once it has answered.
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    const std::string root = gate.Root() + "/";
    bool writing = false;
    for (int look = 0; look < 200000 && !writing && !uploader.ClosedWithin(0); ++look)
        for (const auto &fd : std::filesystem::directory_iterator(fds, std::filesystem::directory_options::none)) {
            std::error_code ec;
            const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
            if (!ec && target.rfind(root, 0) == 0 && target.find("old.kdt") == std::string::npos) {
                writing = true;
                break;
            }
        }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // What a restarted server finds under the root, and serves.
    const std::map<std::string, std::string> files = FilesBelow(gate.Root());
    for (const auto &[name, bytes] : files) {
        EXPECT_TRUE(name == "trend/old.kdt" || (name == "trend/t.kdt" && bytes == document))
            << name << ": " << bytes.size() << " bytes";
    }
    ASSERT_TRUE(gate.Start());
    for (const auto &[name, bytes] : files) {
        const std::string reply = gate.Exchange("GET /" + name + " HTTP/1.0\r\n\r\n", 10000);
        EXPECT_TRUE(reply.find("\r\n\r\n") == std::string::npos ||
                    reply.substr(reply.find("\r\n\r\n") + 4) == (name == "trend/old.kdt" ? "<old/>" : document))
            << name;
    }
}
