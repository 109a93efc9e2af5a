// The monitor's poll against a SQLite table through ODBC, with the clock given by the test: the
// window of each tick, the one sample charted, the verdicts logged and the rule commands run.
#include "mail/control/KvMailSender.h"
#include "platform/com/ObjectLoader.h"
#include "platform/ui/Application.h"
#include "samples/hosting/tests/RecordingControl.h"
#include "samples/rulemonitor/RuleMonitor.h"
#include "shared/services/db/LocalODBC.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Sets the application up once before the first test and releases it after the last. Registering
// it in a global's initializer puts it in place before the tests run; the test framework owns the
// object from then on.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Keeps the log in memory. The lines are public so that tests can compare them or empty them
// between cases without going through the monitor.
class TVectorLog : public TMonitorLog {
public:
    int Count() const override { return static_cast<int>(Lines.size()); }
    void Clear() override { Lines.clear(); }
    void Add(const std::string &line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

// Puts each clock time on one fixed day, the same day the inserted rows carry, so rows and windows
// can be compared.
TDateTime At(int hour, int minute, int second) {
    return EncodeDate(2026, 3, 2) + EncodeTime(hour, minute, second);
}

// The verdicts the recording chart answers, one pair per AddData.
std::deque<std::pair<int, int>> gVerdicts;
// The exit code the recording mail control answers.
int gExitCode = 7;

// Joins a real SQLite table, reached through ODBC, to recording controls in place of the chart and
// the mailer. Tests insert rows, move Clock, call Tick, then look at the recorded calls and the
// log.
class RuleMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        Exec("CREATE TABLE 検査データ (PTIME TIMESTAMP, NONAME1 REAL, NONAME2 REAL, NOTE TEXT)");
        TAutoPtr<TKSPCCChartX> chart = MakeAuto<TKSPCCChartX>();
        // The recorder is served with the chart's own member list, so calls are recorded under the
        // ids that CallsOf looks for.
        TRecordingControl::Serve("Test.RecordingChart", chart->Members());
        TAutoPtr<TKvMailSender> mail = MakeAuto<TKvMailSender>();
        TRecordingControl::Serve("Test.RecordingMail", mail->Members());
        // Plays both controls. AddData hands its two verdicts back through arguments 2 and 3,
        // taking one pair from the queue per call; with an empty queue the arguments are left as
        // they came. Execute returns the exit code that the monitor then logs.
        TRecordingControl::Answer() = [](const TRecordedCall &call, std::span<TVariant> args, TVariant &result) {
            if (call.Member == "AddData" && !gVerdicts.empty()) {
                args[2] = TVariant(std::int32_t(gVerdicts.front().first));
                args[3] = TVariant(std::int32_t(gVerdicts.front().second));
                gVerdicts.pop_front();
            }
            if (call.Member == "Execute")
                result = TVariant(std::int32_t(gExitCode));
        };
        Chart = CreateObject("Test.RecordingChart");
        Mail = CreateObject("Test.RecordingMail");
        // Drops calls recorded so far, so that each test counts from zero. The answer function set
        // above stays in force.
        TRecordingControl::Reset();
        // The queue is global, so pairs an earlier test left unused would otherwise be answered
        // here.
        gVerdicts.clear();
        // The source names the same line.db that Exec opens directly through the driver, so rows
        // inserted there are seen by the monitor.
        Settings.SName = AddSqliteUserSource("KvLineData", Folder.File("line.db"));
        Settings.PName = Folder.File("chart.xml");
        Settings.Table = "検査データ";
        Settings.DName = "PTIME";
        Settings.SQL = "NONAME1,NONAME2";
        Settings.Timer = 1000;
    }
    // Opens a connection of its own for each statement. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void Exec(const std::string &sql) {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + Folder.File("line.db"));
        ASSERT_TRUE(db.Connected());
        db.Exec(sql, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    }
    // The values a and b go into the statement as SQL text, so they must be numbers or NULL. NOTE
    // is filled with 'x' in each row.
    void Row(const char *time, const char *a, const char *b) {
        // Stored as the driver writes a timestamp, so that text comparison keeps the bounds.
        Exec(std::string("INSERT INTO 検査データ VALUES ('") + time + ".000', " + a + ", " + b + ", 'x')");
    }
    // Returns copies in the order the calls were made, so they stay valid after a later Reset.
    std::vector<TRecordedCall> CallsOf(TDispId id) const {
        std::vector<TRecordedCall> calls;
        for (const TRecordedCall &c : TRecordingControl::Calls())
            if (c.Id == id)
                calls.push_back(c);
        return calls;
    }

    TTempFolder Folder;
    TMonitorSettings Settings;
    TAutoPtr<TAutoObject> Chart, Mail;
    TVectorLog Log;
    // Monitors get a lambda that reads this field at each call, so assigning it moves their time.
    TDateTime Clock = At(10, 0, 0);
};

TEST_F(RuleMonitorTest, TheStatementAndConnectionAreBuiltFromTheSettings) {
    std::vector<std::string> names;
    // The named markers become question marks and their names are collected in order, so FROMDATE
    // belongs to the first one. Both comparisons are strict.
    EXPECT_EQ(MarkersToPlaceholders(TRuleMonitor::StatementText(Settings), names),
              "SELECT PTIME,NONAME1,NONAME2 FROM 検査データ WHERE ((PTIME) > ?  and (PTIME) < ?  )");
    EXPECT_EQ(names, (std::vector<std::string>{"FROMDATE", "TODATE"}));
    const std::string dsn = "DSN=" + Settings.SName;
    EXPECT_EQ(TRuleMonitor::ConnectionText(Settings), dsn);
    Settings.UID = "sa";
    Settings.PWD = "pw";
    EXPECT_EQ(TRuleMonitor::ConnectionText(Settings), dsn + ";UID=sa;PWD=pw");
    // A value cannot add attributes of its own.
    Settings.PWD = "x;DRIVER=evil";
    // A value with a semicolon is put in braces, which makes the driver manager read it as one
    // password.
    EXPECT_EQ(TRuleMonitor::ConnectionText(Settings), dsn + ";UID=sa;PWD={x;DRIVER=evil}");
}

TEST_F(RuleMonitorTest, NamesThatWouldChangeTheStatementAreRefused) {
    const std::vector<std::pair<std::function<void(TMonitorSettings &)>, std::string>> cases = {
        {[](TMonitorSettings &s) { s.Table = "t; DROP TABLE t"; }, "テーブル名"},
        {[](TMonitorSettings &s) { s.DName = ""; }, "日付時刻フィールド名が空です"},
        {[](TMonitorSettings &s) { s.SQL = "a,(SELECT 1)"; }, "データフィールド名"},
        {[](TMonitorSettings &s) { s.SQL = "a,,b"; }, "データフィールド名が空です"},
    };
    for (const auto &[change, message] : cases) {
        TMonitorSettings s = Settings;
        change(s);
        EXPECT_NE(TRuleMonitor::NamesProblem(s).find(message), std::string::npos) << TRuleMonitor::NamesProblem(s);
    }
    EXPECT_EQ(TRuleMonitor::NamesProblem(Settings), "");
    // Blanks around a name, a dotted name and Japanese letters are all accepted.
    Settings.SQL = "厚み, main.NONAME2";
    EXPECT_EQ(TRuleMonitor::NamesProblem(Settings), "");
}

TEST_F(RuleMonitorTest, ValuesAndTimesAreWrittenAsTheChartAndTheLogWantThem) {
    // A number that is not negative has a blank where the minus sign would stand. Fifteen
    // significant digits are kept, so 1/3 ends after fifteen threes.
    const std::vector<std::pair<double, std::string>> numbers = {
        {12.5, " 12.5"}, {-3, "-3"}, {0, " 0"}, {1.0 / 3, " 0.333333333333333"}, {1e20, " 1e+20"}};
    for (const auto &[value, text] : numbers)
        EXPECT_EQ(TRuleMonitor::NumberText(value), text) << value;
    // The hour has no leading zero. A time of midnight leaves the date alone, and a value without
    // a day part leaves the time alone.
    EXPECT_EQ(TRuleMonitor::GeneralDateTimeText(At(9, 5, 3)), "2026/03/02 9:05:03");
    EXPECT_EQ(TRuleMonitor::GeneralDateTimeText(EncodeDate(2026, 3, 2)), "2026/03/02");
    EXPECT_EQ(TRuleMonitor::GeneralDateTimeText(EncodeTime(13, 0, 0)), "13:00:00");
}

TEST_F(RuleMonitorTest, OnlyTheLastRowOfTheWindowIsCharted) {
    TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
    ASSERT_TRUE(monitor.Start());
    EXPECT_EQ(monitor.WindowStart(), At(10, 0, 0));
    EXPECT_EQ(monitor.Interval(), 1000);
    // The chart settings are loaded once by Start, before any tick.
    ASSERT_EQ(CallsOf(ChartLoadParamId).size(), 1u);
    EXPECT_EQ(CallsOf(ChartLoadParamId)[0].Args[0].AsText(), Settings.PName);
    Row("2026-03-02 10:00:01", "1.5", "2");
    Row("2026-03-02 10:00:02", "1.6", "2");
    Row("2026-03-02 10:00:03", "1.7", "2");
    Row("2026-03-02 10:00:04", "1.8", "2");
    Row("2026-03-02 10:00:05", "-1.9", "2.25");
    gVerdicts = {{0, 0}};
    Clock = At(10, 0, 10);
    monitor.Tick();
    const auto added = CallsOf(ChartAddDataId);
    // All five rows lie between 10:00:00 and 10:00:10, but only the latest, 10:00:05, is sent.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_DOUBLE_EQ(added[0].Args[0].AsDate(), At(10, 0, 5));
    EXPECT_EQ(added[0].Args[1].AsText(), "-1.9, 2.25");
    // The window moves on to the time of the tick, not to the time of the sample.
    EXPECT_EQ(monitor.WindowStart(), At(10, 0, 10));
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"アラーム監視開始", "日付時刻　：　2026/03/02 10:00:05",
                                                   "データ　：　-1.9, 2.25", "rule1　=　0　rule2　=　0"}));
}

TEST_F(RuleMonitorTest, AnEmptyWindowKeepsItsStartAndBoundsAreExclusive) {
    TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
    ASSERT_TRUE(monitor.Start());
    Clock = At(10, 0, 10);
    monitor.Tick();
    EXPECT_TRUE(CallsOf(ChartAddDataId).empty());
    // Since the start stays at 10:00:00, the next tick looks at everything from there to 10:00:20,
    // and a row that turns up late is still found.
    EXPECT_EQ(monitor.WindowStart(), At(10, 0, 0));
    EXPECT_EQ(Log.Lines.size(), 1u);

    // The row at the start of the window is not in it; the row at the tick time is in neither
    // this window nor the next.
    Row("2026-03-02 10:00:00", "1", "1");
    Row("2026-03-02 10:00:07", "2", "2");
    Row("2026-03-02 10:00:20", "3", "3");
    Clock = At(10, 0, 20);
    monitor.Tick();
    ASSERT_EQ(CallsOf(ChartAddDataId).size(), 1u);
    EXPECT_EQ(CallsOf(ChartAddDataId)[0].Args[1].AsText(), " 2, 2");
    Clock = At(10, 0, 30);
    monitor.Tick();
    // The window is now 10:00:20 to 10:00:30 with both ends left out, so the row at 10:00:20 adds
    // no second call.
    EXPECT_EQ(CallsOf(ChartAddDataId).size(), 1u);
}

TEST_F(RuleMonitorTest, EachBrokenRuleRunsItsCommandLine) {
    // Rule n runs the command at index n - 1, so verdict 3 picks MailP[2] and verdict 100 picks
    // MailP[99].
    Settings.MailP[2] = "KvBatchMailer rule3.KIM";
    Settings.MailP[4] = "KvBatchMailer rule5.KIM";
    Settings.MailP[99] = "KvBatchMailer rule100.KIM";
    struct TCase {
        int MailUse, Rule1, Rule2;
        std::vector<std::string> Commands;
        std::vector<std::string> Logged;
    };
    // The same rule in both verdicts runs its command twice. Verdict 101 is past the last command,
    // so nothing is run or logged for it.
    const std::vector<TCase> cases = {
        {1, 3, 0, {"KvBatchMailer rule3.KIM"}, {"MailLog1　：　7"}},
        {1, 0, 5, {"KvBatchMailer rule5.KIM"}, {"MailLog2　：　7"}},
        {1, 3, 3, {"KvBatchMailer rule3.KIM", "KvBatchMailer rule3.KIM"}, {"MailLog1　：　7", "MailLog2　：　7"}},
        {1, 100, 101, {"KvBatchMailer rule100.KIM"}, {"MailLog1　：　7"}},
        {1, 1, 0, {""}, {"MailLog1　：　7"}}, // an empty command is still run, its code logged
        {1, 0, 0, {}, {}},
        {0, 3, 5, {}, {}},
        {2, 3, 5, {}, {}}, // only 1 switches the mails on
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.MailUse) + " " + std::to_string(c.Rule1) + " " + std::to_string(c.Rule2));
        Settings.bMailUse = static_cast<std::int16_t>(c.MailUse);
        TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
        // Set before Start, which takes it as the start of the window; the row at 11:00:01 then
        // lies inside.
        Clock = At(11, 0, 0);
        ASSERT_TRUE(monitor.Start());
        // Leaves one row per case, so what is charted does not depend on the cases before.
        Exec("DELETE FROM 検査データ");
        Row("2026-03-02 11:00:01", "4", "5");
        TRecordingControl::Reset();
        Log.Lines.clear();
        gVerdicts = {{c.Rule1, c.Rule2}};
        Clock = At(11, 0, 2);
        monitor.Tick();
        std::vector<std::string> commands;
        for (const TRecordedCall &call : CallsOf(MailExecuteId))
            commands.push_back(call.Args[0].AsText());
        EXPECT_EQ(commands, c.Commands);
        // Skips the three lines logged for each sample (time, data and verdicts) to leave only the
        // mail lines.
        std::vector<std::string> logged(Log.Lines.begin() + 3, Log.Lines.end());
        EXPECT_EQ(logged, c.Logged);
    }
}

TEST_F(RuleMonitorTest, TheLogIsClearedAtTheTickAfterItPassesAHundredLines) {
    TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
    for (int i = 0; i < 100; ++i)
        Log.Add("old");
    Clock = At(12, 0, 0);
    monitor.Tick(); // an empty window: 100 lines stay
    EXPECT_EQ(Log.Count(), 100);
    Log.Add("101st");
    EXPECT_EQ(Log.Count(), 101);
    // The count is now 101, over the limit of 100, so this tick clears the log; the empty window
    // adds no line afterwards.
    monitor.Tick();
    EXPECT_EQ(Log.Count(), 0);
}

TEST_F(RuleMonitorTest, StartNeedsAChartSettingsFileAndAnInterval) {
    TMonitorSettings s = Settings;
    s.PName.clear();
    TRuleMonitor noChart(s, *Chart, *Mail, Log, [this] { return Clock; });
    // Without a chart file Start refuses silently, whereas an interval of 0 is refused with a line
    // in the log.
    EXPECT_FALSE(noChart.Start());
    EXPECT_FALSE(noChart.Running());
    EXPECT_TRUE(Log.Lines.empty());

    s = Settings;
    s.Timer = 0;
    TRuleMonitor noInterval(s, *Chart, *Mail, Log, [this] { return Clock; });
    EXPECT_FALSE(noInterval.Start());
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_NE(Log.Lines[0].find("インターバル"), std::string::npos);

    TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
    EXPECT_TRUE(monitor.Start());
    EXPECT_FALSE(monitor.Start()); // already running
    monitor.Stop();
    EXPECT_FALSE(monitor.Running());
    monitor.Stop();
    EXPECT_EQ(Log.Lines.back(), "アラーム監視停止");
    // The refused second Start must not log a second start line.
    EXPECT_EQ(std::count(Log.Lines.begin(), Log.Lines.end(), "アラーム監視開始"), 1);
}

TEST_F(RuleMonitorTest, ASourceThatDoesNotAnswerIsSaidAndTheWindowStays) {
    struct TCase {
        std::function<void(TMonitorSettings &)> Change;
        std::string Logged;
    };
    // Start does not notice any of these faults; they come out at the tick. A name that is not
    // allowed is logged as a settings error, apart from the database errors.
    const std::vector<TCase> cases = {
        {[](TMonitorSettings &s) { s.SName = "NoSuchSource"; }, "データベースエラー　：　"},
        {[](TMonitorSettings &s) { s.Table = "NoSuchTable"; }, "データベースエラー　：　"},
        {[](TMonitorSettings &s) { s.Table = "x--y"; }, "設定エラー　：　"},
    };
    for (const TCase &c : cases) {
        TMonitorSettings s = Settings;
        c.Change(s);
        Log.Lines.clear();
        TRuleMonitor monitor(s, *Chart, *Mail, Log, [this] { return Clock; });
        Clock = At(13, 0, 0);
        ASSERT_TRUE(monitor.Start());
        Clock = At(13, 0, 5);
        monitor.Tick();
        ASSERT_EQ(Log.Lines.size(), 2u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(Log.Lines[1].rfind(c.Logged, 0), 0u) << Log.Lines[1];
        // A failed tick neither moves the window nor stops the monitor, so the next tick covers
        // the same stretch again.
        EXPECT_EQ(monitor.WindowStart(), At(13, 0, 0));
        EXPECT_TRUE(monitor.Running());
    }
}

TEST_F(RuleMonitorTest, TextAndMissingValuesReachTheChartAsMissing) {
    Settings.SQL = "NONAME1,NOTE,NONAME2";
    TRuleMonitor monitor(Settings, *Chart, *Mail, Log, [this] { return Clock; });
    ASSERT_TRUE(monitor.Start());
    Exec("INSERT INTO 検査データ VALUES ('2026-03-02 10:00:01', NULL, 4, 'x')");
    Clock = At(10, 0, 2);
    monitor.Tick();
    ASSERT_EQ(CallsOf(ChartAddDataId).size(), 1u);
    // Each field keeps its place: the NULL and the text "x" become empty items, and 4 stays third
    // behind its commas.
    EXPECT_EQ(CallsOf(ChartAddDataId)[0].Args[1].AsText(), ",, 4");
}

} // namespace
