// The live rule monitor's poll.
#include "samples/rulemonitor/RuleMonitor.h"

#include "platform/system/NumberText.h"
#include "shared/services/db/LocalODBC.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Punctuation that would let a name change the statement: names stay plain identifiers.
bool IsNameCharacter(unsigned char c) {
    if (c >= 0x80)
        return true; // Japanese names
    // The unsigned parameter matters: std::isalnum is undefined for negative values, which a plain
    // char may hold.
    return std::isalnum(c) || c == '_' || c == '.' || c == '$';
}

// Gives "" for a usable name. Emptiness needs its own test, because the loop would find nothing
// wrong with an empty name.
std::string NameProblem(const std::string &name, const char *what) {
    if (name.empty())
        return std::string(what) + "が空です";
    for (unsigned char c : name)
        if (!IsNameCharacter(c))
            return std::string(what) + "「" + name + "」に使えない文字があります";
    return {};
}

std::string Trim(const std::string &text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// A data column as the chart reads it: numbers (also numbers stored as text) in the chart's
// form; anything else is left empty, which the chart keeps as a missing value.
std::string ColumnText(TLocalODBC &db, int column) {
    switch (db.FieldType(column)) {
    case fdtInteger:
    case fdtDouble:
    case fdtBoolean:
        return TRuleMonitor::NumberText(db.FieldDouble(column));
    case fdtString: {
        double value = 0;
        // The value is looked at only after a successful conversion, and isfinite keeps infinities
        // and NaN away from the chart. Such text becomes an empty column like any other unreadable
        // one.
        if (TryTextToFloat(Trim(db.FieldString(column)), value) && std::isfinite(value))
            return TRuleMonitor::NumberText(value);
        return {};
    }
    default:
        return {};
    }
}

// Column 0 is the date-time because StatementText selects DName first. A false result makes Tick
// skip and count the row.
bool RowTime(TLocalODBC &db, TDateTime &value) {
    switch (db.FieldType(0)) {
    case fdtDate:
        value = db.FieldDateTime(0);
        return true;
    case fdtString:
        return TryTextToDateTime(Trim(db.FieldString(0)), value);
    default:
        return false;
    }
}

} // namespace

// Settings, chart, mail control and log are held by reference and must outlive the monitor.
// Because the settings are not copied, a changed table or command applies from the next tick.
TRuleMonitor::TRuleMonitor(const TMonitorSettings &settings, TAutoObject &chart, TAutoObject &mail, TMonitorLog &log,
                           std::function<TDateTime()> clock)
    : FSettings(settings), FChart(chart), FMail(mail), FLog(log), FClock(std::move(clock)) {
    // The lambda holds this without a context object. The timer is a member, so the connection
    // ends with the monitor.
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

// The chart file and the interval are used only here, so changing either needs a Stop and a new
// Start. A chart that fails to load is logged, but the timer is still armed and the result is
// true.
bool TRuleMonitor::Start() {
    if (FRunning || FSettings.PName.empty())
        return false;
    // A QTimer with interval 0 would fire on every pass of the event loop.
    if (FSettings.Timer < 1) {
        FLog.Add("インターバル「" + std::to_string(FSettings.Timer) + "」が不正です（1～32767 ms）");
        return false;
    }
    TVariant path(FSettings.PName);
    TInvokeResult loaded = FChart.Invoke(ChartLoadParamId, DISPATCH_METHOD, std::span<TVariant>(&path, 1));
    if (!loaded.Ok())
        FLog.Add("管理図エラー　：　" + loaded.Description);
    // Polling begins at the present moment; rows dated earlier are not read.
    FWindowStart = FClock();
    FTimer.setInterval(FSettings.Timer);
    FTimer.start();
    FRunning = true;
    FLog.Add("アラーム監視開始");
    return true;
}

void TRuleMonitor::Stop() {
    if (!FRunning)
        return;
    FTimer.stop();
    FRunning = false;
    FLog.Add("アラーム監視停止");
}

void TRuleMonitor::Tick() {
    // Trimming happens before this tick adds its lines, so its own messages survive until a later
    // tick.
    if (FLog.Count() > 100)
        FLog.Clear();
    // The names go into the statement as plain text, so they are checked on every tick before the
    // database is contacted.
    if (std::string problem = NamesProblem(FSettings); !problem.empty()) {
        FLog.Add("設定エラー　：　" + problem);
        return;
    }
    TLocalODBC db;
    std::string dbError;
    // The handler must be in place before Connect, whose failure text it collects for the log line
    // below.
    db.fDbNotify = [&dbError](const std::string &message) { dbError = message; };
    db.Connect(ConnectionText(FSettings));
    // Read once and used twice: as the upper bound of this query and, after a sample, as the lower
    // bound of the next.
    const TDateTime tickTime = FClock();
    if (!db.Connected()) {
        // A source that does not answer is said; the window start stays for the next tick.
        FLog.Add("データベースエラー　：　" + (dbError.empty() ? "接続できません" : dbError));
        return;
    }
    db.ExecWP(StatementText(FSettings), {std::string("fromdate"), FWindowStart, std::string("todate"), tickTime});
    if (db.fbError) {
        FLog.Add("データベースエラー　：　" + db.fErrorInfo.ErrorMsg);
        db.DisConnect();
        return;
    }
    TDateTime sampleTime = 0;
    std::string data;
    int unreadTimes = 0;
    for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext()) {
        TDateTime time = 0;
        if (!RowTime(db, time)) {
            ++unreadTimes;
            continue;
        }
        // Time and data are replaced together, so they belong to the same row. The last readable
        // row fetched is the one charted.
        sampleTime = time;
        data.clear();
        // Column 0 is the time, so data starts at 1. Values 10, text that is no number, and -2
        // give " 10,,-2".
        for (int c = 1; c < db.FieldCount(); ++c)
            data += (c > 1 ? "," : "") + ColumnText(db, c);
    }
    if (unreadTimes)
        FLog.Add("データベースエラー　：　日付時刻の読めない行 " + std::to_string(unreadTimes) + " 件を飛ばしました");
    db.Final();
    db.DisConnect();

    std::int32_t rule1 = 0, rule2 = 0;
    // The data is empty when no row could be read, or when the only data column held no number.
    // The window start then stays, and the next tick asks again from the same bound.
    if (!data.empty()) {
        std::vector<TVariant> args{TVariant(TVarDate{sampleTime}), TVariant(data), TVariant(rule1), TVariant(rule2)};
        TInvokeResult added = FChart.Invoke(ChartAddDataId, DISPATCH_METHOD, args);
        if (added.Ok()) {
            // The chart returns its verdicts by changing the last two arguments, so they are read
            // back from args and not from the local variables.
            rule1 = args[2].AsInt32();
            rule2 = args[3].AsInt32();
        } else {
            FLog.Add("管理図エラー　：　" + added.Description);
        }
        // The window moves on even if the chart refused the sample, so the same row is not offered
        // again.
        FWindowStart = tickTime;
        FLog.Add("日付時刻　：　" + GeneralDateTimeText(sampleTime));
        FLog.Add("データ　：　" + data);
        FLog.Add("rule1　=　" + std::to_string(rule1) + "　rule2　=　" + std::to_string(rule2));
    }
    if (FSettings.bMailUse == 1) {
        RunCommand(rule1, "MailLog1　：　");
        RunCommand(rule2, "MailLog2　：　");
    }
}

// Rules count from 1, so rule 1 runs MailP[0]. The 0 that Tick passes when nothing was violated
// falls out here.
void TRuleMonitor::RunCommand(int rule, const char *label) {
    if (rule < 1 || rule > 100)
        return;
    TVariant commandLine(FSettings.MailP[static_cast<size_t>(rule - 1)]);
    TInvokeResult run = FMail.Invoke(MailExecuteId, DISPATCH_METHOD, std::span<TVariant>(&commandLine, 1));
    if (run.Ok())
        FLog.Add(label + std::to_string(run.Value.AsInt32()));
    else
        FLog.Add(label + run.Description);
}

std::string TRuleMonitor::ConnectionText(const TMonitorSettings &settings) {
    std::string text = "DSN=" + OdbcAttributeValue(settings.SName);
    if (!settings.UID.empty())
        text += ";UID=" + OdbcAttributeValue(settings.UID) + ";PWD=" + OdbcAttributeValue(settings.PWD);
    return text;
}

// The names are inserted unchanged, so NamesProblem must have accepted them first. DName leads the
// list because RowTime reads column 0, and SQL may hold several columns separated by commas.
std::string TRuleMonitor::StatementText(const TMonitorSettings &s) {
    // The bounds are named markers that the connection binds as "?" in this order.
    return "SELECT " + s.DName + "," + s.SQL + " FROM " + s.Table + " WHERE ((" + s.DName + ") > :fromdate  and (" +
           s.DName + ") < :todate  )";
}

std::string TRuleMonitor::NamesProblem(const TMonitorSettings &s) {
    if (std::string p = NameProblem(s.Table, "テーブル名"); !p.empty())
        return p;
    if (std::string p = NameProblem(s.DName, "日付時刻フィールド名"); !p.empty())
        return p;
    size_t start = 0;
    // For "a, b" the pieces are "a" and "b" after trimming. For "a," the second start equals the
    // length, substr gives "", and the empty name is reported.
    for (;;) {
        size_t comma = s.SQL.find(',', start);
        std::string column = Trim(s.SQL.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (std::string p = NameProblem(column, "データフィールド名"); !p.empty())
            return p;
        if (comma == std::string::npos)
            return {};
        start = comma + 1;
    }
}

// 30 becomes " 30" and -0.5 stays "-0.5". Negative zero prints as "-0" and is turned into " 0".
std::string TRuleMonitor::NumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    if (text == "-0")
        text = "0";
    return value >= 0 || text == "0" ? " " + text : text;
}

std::string TRuleMonitor::GeneralDateTimeText(TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", t.Year, t.Month, t.Day);
    std::snprintf(time, sizeof time, "%d:%02d:%02d", t.Hour, t.Minute, t.Second);
    // The whole part of the value counts days and the fraction is the time, so 0.5 gives
    // "12:00:00" alone. A value of 0 has neither part and gives "0:00:00".
    const bool hasDate = std::trunc(value) != 0;
    const bool hasTime = t.Hour || t.Minute || t.Second;
    if (hasDate && hasTime)
        return std::string(date) + " " + time;
    return hasDate ? date : time;
}
