// Shared pieces of the alarm page tests.
#include "AlarmTestSupport.h"

#include "platform/system/CodePage.h"
#include "testing/OdbcFolder.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

// Sets up the server and database that the alarm page tests share, and turns replies into text
// they can compare. The constructor fills in the page and table names and the environment;
// UseOdbcDatabase then makes the tables and the connect string, and has to run before Start. Sql
// works on the database file with the sqlite3 program, while Get and Post go through the server
// and share PageOf for splitting the reply. Pages come back as UTF-8 although the server sends
// Shift_JIS.
const char *const AlarmColumnList = "AID,ACKED,EDT,RDT,SRV,GRP,TAG,UNIT,KIND,REASON,LVL,VAL,CMT";

TAlarmGate::TAlarmGate() : Database(Folder.File("alarms.db")) {
    ::mkdir(ProgramFolder().c_str(), 0755);
    Config.ProgramFolder = ProgramFolder();
    // The order counts: the four pages first, then the alarm, message, three name and colour
    // tables.
    Config.AlarmNames = {"alarm.html", "alarmlog.html",  "alarmt.html",    "alarmlogt.html", "ALARM_LOG1",
                         "ALARM_MSG",  "ALARM_LOG_SET1", "ALARM_LOG_SET2", "ALARM_LOG_SET3", "ALARM_LOG_SET0"};
    setenv("KORVANE_ALARMLOG_COLUMNS", AlarmColumnList, 1);
}

TAlarmGate::~TAlarmGate() {
    // The server stops first, so no request is running while the variables are taken away.
    Stop();
    unsetenv("KORVANE_ALARMLOG_COLUMNS");
    unsetenv("ODBCINI");
}

std::string TAlarmGate::Sql(const std::string &statements) const {
    std::string output;
    RunProgram({"sqlite3", Database, statements}, &output);
    return output;
}

void TAlarmGate::UseOdbcDatabase(const std::string &rows) {
    Sql(AlarmSchema() + rows);
    // The driver manager keeps what it read of a data source for the process: a name used once.
    const std::string dsn = UniqueDataSourceName("KvWebAlarm");
    Folder.Write("odbc.ini", "[" + dsn + "]\nDriver=SQLite3\nDatabase=" + Database + "\n");
    // Points the driver manager at the file just written, so the user's own data sources stay out
    // of the test.
    setenv("ODBCINI", Folder.File("odbc.ini").c_str(), 1);
    Config.ConnectString = "DSN=" + dsn + ";UID=;PWD=;";
}

static std::string PageOf(const std::string &reply, std::string *head) {
    size_t end = reply.find("\r\n\r\n");
    // Without a blank line the reply has no body: all of it goes to head and the page is empty.
    if (head)
        *head = reply.substr(0, end == std::string::npos ? reply.size() : end + 4);
    return end == std::string::npos ? std::string() : AnsiToUtf8(reply.substr(end + 4));
}

std::string TAlarmGate::Get(const std::string &path, std::string *head) const {
    return PageOf(Exchange("GET " + path + " HTTP/1.0\r\n\r\n"), head);
}

std::string TAlarmGate::Post(const std::string &path, const std::string &form, std::string *head) const {
    return PageOf(Exchange("POST " + path +
                           " HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: " +
                           std::to_string(form.size()) + "\r\n\r\n" + form),
                  head);
}

std::string AlarmSchema() {
    // Colours are stored with red in the low byte: 255 becomes #FF0000 and 65280 becomes #00FF00.
    // A colour row is found by the acknowledged flag and the three codes, so alarm 2 (1, 1, 2, 3)
    // has one and alarm 3 (0, 1, 2, 3) has none.
    return "create table ALARM_LOG1(AID INTEGER, ACKED BIT, EDT TIMESTAMP, RDT TIMESTAMP, SRV VARCHAR(32),"
           " GRP VARCHAR(32), TAG VARCHAR(64), UNIT VARCHAR(16), KIND INTEGER, REASON INTEGER, LVL INTEGER,"
           " VAL VARCHAR(32), CMT VARCHAR(255));"
           "create table ALARM_MSG(MKEY VARCHAR(64), MTEXT VARCHAR(255));"
           "create table ALARM_LOG_SET1(KIND INTEGER, NAME VARCHAR(32));"
           "create table ALARM_LOG_SET2(REASON INTEGER, NAME VARCHAR(32));"
           "create table ALARM_LOG_SET3(LVL INTEGER, NAME VARCHAR(32));"
           "create table ALARM_LOG_SET0(FLAG BIT, KIND VARCHAR(4), REASON VARCHAR(4), LVL VARCHAR(4), FG INTEGER,"
           " BG INTEGER);"
           "insert into ALARM_LOG_SET1 values (1, '発生'), (2, 'その他'), (3, '復旧');"
           "insert into ALARM_LOG_SET2 values (1, '上限'), (2, '下限');"
           "insert into ALARM_LOG_SET3 values (1, '重故障'), (3, '軽故障');"
           "insert into ALARM_MSG values ('high  ', '圧力高'), ('low', NULL);"
           "insert into ALARM_LOG_SET0 values (1, '1', '2', '3', 255, 65280), (0, '1', '1', '1', 16711680, 16777215),"
           " (0, '9', '9', NULL, 0, 0);";
}

std::string AlarmRows() {
    return "insert into ALARM_LOG1 values"
           " (1, 0, '2026-12-01 08:00:00', NULL, 'SV1', 'G1', 'PT101   ', 'kPa', 1, 1, 1, '12.5', 'high'),"
           " (2, 1, '2026-12-02 09:30:15', '2026-12-02 10:00:00', 'SV1', 'G2', 'LT7', 'm', 1, 2, 3, '0.2', NULL),"
           " (3, 0, '2026-12-03 11:12:13', NULL, 'SV2', 'G1', 'TT3', 'C', 1, 2, 3, '99',"
           " '<script>alert(1)</script> & \"x\"'),"
           " (4, 0, '2026-12-04 00:00:01', '2026-12-04 01:00:00', 'SV2', 'G3', 'FT4', 'l/h', 3, 1, 1, '5', 'old'),"
           " (5, 0, '2026-12-04 12:00:00', NULL, 'SV2', 'G3', 'XT5', '', 2, 1, 1, '1', 'other kind'),"
           " (7, 0, '2026-12-05 23:59:58', NULL, 'SV1', 'G1', 'タグ7', '', 1, 1, 1, '', '<#ALLIDS>');";
}

std::string FormValue(const std::string &utf8) {
    static const char *Hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char is not allowed in isalnum and would index before
    // the start of Hex. For 全 the Shift_JIS bytes 91 and 53 hex give %91S, the second being a
    // letter.
    for (unsigned char b : Utf8ToAnsi(utf8)) {
        if (std::isalnum(b)) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

std::string HtmlProblems(const TTempFolder &folder, const std::string &pageUtf8) {
    std::string file = folder.File("page.html");
    // The page declares itself as Shift_JIS, so it is written that way for xmllint.
    folder.Write("page.html", Utf8ToAnsi(pageUtf8));
    std::string output;
    // xmllint writes its complaints to standard error; fold them into what we read.
    RunProgram({"sh", "-c", "xmllint --html --noout \"$0\" 2>&1", file}, &output);
    return output;
}

size_t Occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    // Goes on behind the whole match, so aa is counted twice in aaaa. The part must not be empty,
    // or the search would not move on.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
