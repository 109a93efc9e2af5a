// The alarm pages of a running server over an SQLite alarm database through the SQLite3 ODBC
// driver: the four templates, the rows and their maps, the form, the read password and the
// acknowledgement, with raw HTTP and curl, pages checked with xmllint.
#include "AlarmTestSupport.h"

#include "web/server/gate/AlarmPages.h"
#include "web/server/gate/KvHttpGate.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the alarm pages end to end: a real gate answers over HTTP, and the tests compare its pages
// with the rows stored in an SQLite file. SetUp makes the tables, the rows and the connect string;
// a test may then change the database or Gate.Config before it calls Gate.Start(). Requests go
// through Gate.Get, Gate.Post or curl, while Gate.Sql works on the same file without the server
// and so shows what a request really stored. The plain tests further down make their own gate, or
// load the gate's shared library and call its exports.
class AlarmPagesOverOdbc : public ::testing::Test {
protected:
    void SetUp() override { Gate.UseOdbcDatabase(AlarmRows()); }
    // Asks the database file itself, not the server. The ids come joined by commas with sqlite3's
    // closing newline, so the untouched rows give "2\n", alarm 2 being the one stored with ACKED
    // 1.
    std::string Acknowledged() { return Gate.Sql("select group_concat(AID) from ALARM_LOG1 where ACKED = 1;"); }
    TAlarmGate Gate;
};

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The positions of the ids' check boxes in the page, in page order.
std::vector<std::string> CheckBoxIds(const std::string &page) {
    std::vector<std::string> ids;
    const std::string box = "<input type=\"checkbox\" name=\"ACKID\" value=";
    for (size_t at = page.find(box); at != std::string::npos; at = page.find(box, at + 1)) {
        size_t begin = at + box.size();
        ids.push_back(page.substr(begin, page.find('>', begin) - begin));
    }
    return ids;
}

} // namespace

TEST_F(AlarmPagesOverOdbc, CurrentAlarmTableShowsRowsNewestFirstWithTheirNamesAndColours) {
    ASSERT_TRUE(Gate.Start());
    std::string head;
    std::string page = Gate.Get("/alarmt.html", &head);
    ASSERT_EQ(head.rfind("HTTP/1.0 200 OK\r\nContent-type: text/html\r\nContent-Length: ", 0), 0u) << head;
    // The header counts the Shift_JIS bytes sent, while Get has already turned the page into
    // UTF-8, so it is turned back before counting; a kanji takes two bytes in one and three in the
    // other.
    EXPECT_NE(head.find("Content-Length: " + std::to_string(Utf8ToAnsi(page).size()) + "\r\n"), std::string::npos);
    EXPECT_NE(page.find("<title>未復旧アラーム</title>"), std::string::npos);
    EXPECT_NE(page.find("action=\"ALARMT00\""), std::string::npos);
    // Category 1 only, newest first; the acknowledged alarm 2 has no box.
    EXPECT_EQ(CheckBoxIds(page), (std::vector<std::string>{"7", "3", "1"}));
    EXPECT_EQ(Occurrences(page, ">済<"), 1u);
    EXPECT_EQ(page.find("FT4"), std::string::npos);
    EXPECT_EQ(page.find("XT5"), std::string::npos);
    // Both acknowledge buttons are live and the all-button is named by the page's ids.
    EXPECT_EQ(Occurrences(page, "<input type=\"submit\" value=\"CHECK済み確認\" name=\"B2\">"), 2u);
    // The button's name carries the ids it acknowledges, so a POST of it names the alarms the user
    // saw and not those that arrived since.
    EXPECT_EQ(Occurrences(page, "<input type=\"submit\" value=\"全確認\" name=\"7,3,1\">"), 2u);
    // Alarm 2: acknowledged, codes 1, 2, 3: font #FF0000 on #00FF00; both times shown.
    EXPECT_NE(page.find("<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">済</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">12/02 09:30:15 </font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">発生</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">下限</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">軽故障</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">12/02 10:00:00 </font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">SV1</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">G2</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">LT7</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">0.2</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">m</font></td>"
                        "<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">---</font></td>"),
              std::string::npos)
        << page;
    // Alarm 1: not recovered, comment through the comment map, trailing blanks gone, key 0111.
    EXPECT_NE(page.find("<td bgcolor=\"#FFFFFF\"><font color=\"#0000FF\">12/01 08:00:00 </font></td>"),
              std::string::npos);
    EXPECT_NE(page.find("<font color=\"#0000FF\">---</font></td><td bgcolor=\"#FFFFFF\"><font "
                        "color=\"#0000FF\">SV1</font>"),
              std::string::npos);
    EXPECT_NE(page.find(">PT101</font>"), std::string::npos);
    // The row holds 'high' and the message table 'high' with two blanks behind it, so the text is
    // found because the key's trailing blanks are dropped as well.
    EXPECT_NE(page.find(">圧力高</font>"), std::string::npos);
    // Alarm 3: no colour entry for 0123: empty colours; its comment is escaped text.
    EXPECT_NE(page.find("<td bgcolor=><font color=>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</font>"),
              std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // A comment that looks like a page tag stays text through the second pass.
    EXPECT_NE(page.find("&lt;#ALLIDS&gt;"), std::string::npos);
    EXPECT_NE(page.find(">タグ7<"), std::string::npos); // UTF-8 from the database, Shift_JIS on the page
    EXPECT_EQ(page.find("<#"), std::string::npos);
    EXPECT_EQ(HtmlProblems(Gate.Folder, page), "");
}

// The current list takes KIND 1, alarms 7, 3, 2 and 1, and so has four items. The history takes
// KIND 3 too, which adds alarm 4 (FT4) and makes five. Alarm 5 (XT5) has KIND 2 and belongs to
// neither.
TEST_F(AlarmPagesOverOdbc, ListPagesAndHistoryPagesShowTheirCategories) {
    ASSERT_TRUE(Gate.Start());
    std::string current = Gate.Get("/alarm.html");
    EXPECT_NE(current.find("<title>未復旧アラーム</title>"), std::string::npos);
    EXPECT_NE(current.find("action=\"ALARM00\""), std::string::npos);
    EXPECT_EQ(Occurrences(current, "<li>"), 4u);
    EXPECT_NE(current.find("<li>12/01 08:00:00 ～---<br>\r\n発生<br>\r\n上限<br>\r\n重故障<br>\r\n"
                           "SV1 G1 PT101<br>\r\n12.5 kPa<br>\r\n圧力高</li>"),
              std::string::npos)
        << current;
    EXPECT_LT(current.find("TT3"), current.find("LT7")); // newest first
    EXPECT_EQ(HtmlProblems(Gate.Folder, current), "");

    std::string history = Gate.Get("/alarmlog.html");
    EXPECT_NE(history.find("<title>アラーム履歴</title>"), std::string::npos);
    EXPECT_NE(history.find("action=\"ALARMLOG00\""), std::string::npos);
    EXPECT_EQ(Occurrences(history, "<li>"), 5u);
    EXPECT_NE(history.find("<li>12/04 00:00:01 ～12/04 01:00:00 <br>\r\n復旧<br>"), std::string::npos);
    EXPECT_EQ(history.find("XT5"), std::string::npos);

    // The folder in front does not matter: the last part of the path picks the page. The form
    // carries no ACKID, so this POST is a plain refresh.
    std::string historyTable = Gate.Post("/any/folder/ALARMLOGT00", "B1=1&T1=");
    EXPECT_NE(historyTable.find("action=\"ALARMLOGT00\""), std::string::npos);
    // Alarm 4 has recovered but was not acknowledged, so it keeps its box, and its time places it
    // between 7 and 3.
    EXPECT_EQ(CheckBoxIds(historyTable), (std::vector<std::string>{"7", "4", "3", "1"}));
    EXPECT_EQ(HtmlProblems(Gate.Folder, historyTable), "");
    // Nothing was acknowledged by looking.
    EXPECT_EQ(Acknowledged(), "2\n");
}

TEST_F(AlarmPagesOverOdbc, TickedAlarmsAreAcknowledgedExactly) {
    Gate.Sql("update ALARM_LOG1 set ACKED = 0;");
    ASSERT_TRUE(Gate.Start());
    std::string page = Gate.Post("/ALARMT00", "T1=&ACKID=3&ACKID=7&B2=" + FormValue("CHECK済み確認"));
    EXPECT_EQ(Acknowledged(), "3,7\n");
    // The update has to come before the rows are read for the reply, or 3 and 7 would still have
    // boxes here.
    EXPECT_EQ(CheckBoxIds(page), (std::vector<std::string>{"2", "1"})); // the page shows the new state
    EXPECT_EQ(Occurrences(page, ">済<"), 2u);

    // "全確認" named with a list acknowledges exactly that list.
    Gate.Post("/ALARMT00", "T1=&2=" + FormValue("全確認"));
    EXPECT_EQ(Acknowledged(), "2,3,7\n");
    // A name that is not a plain list acknowledges nothing.
    for (const char *name : {"1%2C2%29+or+1%3D1+--", "1;drop", "1%2C"}) {
        // Decoded, the three names are "1,2) or 1=1 --", "1;drop" and "1,". Alarm 1 is still open
        // at this point, so a name that got as far as the update could show as a changed list.
        Gate.Post("/ALARMT00", std::string("T1=&") + name + "=" + FormValue("全確認"));
        EXPECT_EQ(Acknowledged(), "2,3,7\n") << name;
    }
    EXPECT_TRUE(Gate.Sql("select count(*) from ALARM_LOG1;") == "6\n");

    // The last unacknowledged current alarm goes through the page's own all-button (curl).
    page = Gate.Get("/alarmt.html");
    ASSERT_EQ(CheckBoxIds(page), (std::vector<std::string>{"1"}));
    ASSERT_NE(page.find("name=\"1\">"), std::string::npos);
    std::string reply = Gate.Curl({"--data", "T1=&1=" + FormValue("全確認")}, "/ALARMT00");
    page = AnsiToUtf8(reply);
    // Alarms 4 and 5 are unacknowledged too and stay so, because they are not on this page and
    // their ids were not sent.
    EXPECT_EQ(Acknowledged(), "1,2,3,7\n");
    // No unacknowledged alarm left: both buttons hidden and the all-button has no name.
    EXPECT_TRUE(CheckBoxIds(page).empty());
    EXPECT_EQ(Occurrences(page, "<input type=\"HIDDEN\" value=\"CHECK済み確認\" name=\"B2\">"), 2u);
    EXPECT_EQ(Occurrences(page, "<input type=\"HIDDEN\" value=\"全確認\" name=>"), 2u);
}

TEST_F(AlarmPagesOverOdbc, TheReadPasswordGuardsPagesAndAcknowledgement) {
    // The gate takes the password in two forms, a digest and the text. Different texts can have
    // the same digest, so both are set here, and before Start.
    Gate.Config.ReadDigest = PasswordDigest("ab");
    Gate.Config.ReadPassword = TPagePassword("ab");
    ASSERT_TRUE(Gate.Start());
    const std::string asked = "<p>パスワードが必要です</p>";
    std::string head;
    std::string page = Gate.Get("/alarm.html", &head);
    EXPECT_EQ(head.rfind("HTTP/1.0 200 OK\r\nContent-type: text/html\r\nContent-Length: ", 0), 0u);
    EXPECT_EQ(page, "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Language\" content=\"ja\">\r\n"
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
                    "<title>アラーム パスワード</title>\r\n</head>\n\n<body>\r\n"
                    "<form method=\"POST\" action=\"ALARM00\">\r\n<p>パスワードが必要です</p>\r\n"
                    "<input type=\"password\" name=\"T1\" size=\"20\"><input type=\"submit\" value=\"送信\" "
                    "name=\"B1\"></form>\r\n</html>\r\n");
    EXPECT_NE(Gate.Get("/alarmlogt.html").find("<title>アラームログ パスワード</title>\r\n"), std::string::npos);
    EXPECT_NE(Gate.Get("/alarmlogt.html").find("action=\"ALARMLOGT00\""), std::string::npos);

    // Wrong, missing, digest-colliding and list-page passwords: the password page, nothing acknowledged.
    for (const char *form : {"T1=ba&ACKID=1&B2=x", "ACKID=1&B2=x", "T1=%60f&ACKID=1&B2=x", "T1=123&ACKID=1&B2=x"}) {
        // Each form also asks to acknowledge alarm 1, so a password check made after the update
        // would show in the database even though the password page came back. The third form sends
        // a backquote and f, which differs from ab but has the same digest.
        EXPECT_NE(Gate.Post("/ALARMT00", form).find(asked), std::string::npos) << form;
        EXPECT_EQ(Acknowledged(), "2\n") << form;
    }
    page = Gate.Post("/ALARMT00", "T1=ab&ACKID=1&B2=x");
    EXPECT_EQ(page.find(asked), std::string::npos);
    EXPECT_EQ(CheckBoxIds(page), (std::vector<std::string>{"7", "3"}));
    EXPECT_EQ(Acknowledged(), "1,2\n");
    // The typed text never reaches the log.
    for (const TLogLine &line : Gate.Logs())
        EXPECT_EQ(line.Text.find("T1="), std::string::npos) << line.Text;
}

TEST_F(AlarmPagesOverOdbc, MissingTemplatesAreWrittenAndEditedOnesAreUsed) {
    ASSERT_TRUE(Gate.Start());
    for (const char *file : {"tempa.htm", "tempal.htm", "tempat.htm", "tempalt.htm"}) {
        std::string bytes = ReadFile(Gate.TemplateFolder() + "/" + file);
        EXPECT_NE(bytes.find("charset=Shift_JIS"), std::string::npos) << file;
        EXPECT_NE(bytes.find(Utf8ToAnsi("最新の情報に更新")), std::string::npos) << file; // Shift_JIS bytes
    }
    Gate.Stop();
    // The text between the two TABLE_ROWS tags is repeated for each row. The bars keep the other
    // tags apart, so each replacement can be seen on its own.
    std::ofstream(Gate.TemplateFolder() + "/tempa.htm", std::ios::binary)
        << "<html><body><#LASTUPDATE>|<#UNKNOWN>|<#TABLE_ROWS \"\">[<#TAG>:<#ACK>]<#TABLE_ROWS>|<#DOACK>|<#ALLIDS>"
           "</body></html>";
    std::ofstream(Gate.TemplateFolder() + "/tempal.htm", std::ios::binary) << "<#TABLE_ROWS \"\"><#TAG> with no end";
    ASSERT_TRUE(Gate.Start());
    std::string page = Gate.Get("/alarm.html");
    size_t bar = page.find('|');
    ASSERT_NE(bar, std::string::npos) << page;
    // The comparison starts at the first bar because the time in front of it changes from run to
    // run. The unknown tag leaves nothing between the first two bars; then come rows 7, 3, 2 and
    // 1, the input type of the buttons and the quoted id list.
    EXPECT_EQ(page.substr(bar), "||[タグ7:<input type=\"checkbox\" name=\"ACKID\" value=7>][TT3:<input "
                                "type=\"checkbox\" name=\"ACKID\" value=3>][LT7:済][PT101:<input type=\"checkbox\" "
                                "name=\"ACKID\" value=1>]|submit|\"7,3,1\"</body></html>");
    // LASTUPDATE: "MM/DD hh:mm:ss ".
    std::string stamp = page.substr(page.find("<body>") + 6, bar - page.find("<body>") - 6);
    // Five characters of date, a blank, eight of time and a closing blank make 15, so the last one
    // is at index 14.
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[2], '/');
    EXPECT_EQ(stamp[14], ' ');
    // A row block without its closing tag is not expanded at all: the template goes out as it was
    // written.
    EXPECT_EQ(Gate.Get("/alarmlog.html"), "<#TABLE_ROWS \"\"><#TAG> with no end");
}

TEST_F(AlarmPagesOverOdbc, AFolderThatCannotBeWrittenStillServesTheBuiltInPage) {
    // A file where the template folder should be: nothing can be created there.
    std::ofstream(Gate.Folder.File("blocked"), std::ios::binary) << "x";
    // The parent of this path is a plain file, so making the folder fails for any user, root
    // included; permission bits alone would not stop root.
    Gate.Config.TemplateFolder = Gate.Folder.File("blocked/share");
    ASSERT_TRUE(Gate.Start());
    EXPECT_NE(Gate.Get("/alarm.html").find("最新の情報に更新"), std::string::npos);
}

// The last part of the program folder is replaced, so /usr/bin leads to /usr plus the share path.
// A bare name such as bin has no parent in its text and counts from the current folder.
TEST(AlarmPageFolder, TheTemplatesLiveInTheDataFolderBesideThePrograms) {
    EXPECT_EQ(GateDataFolder("/usr/bin"), "/usr/share/korvane/web");
    EXPECT_EQ(GateDataFolder("/work/build/bin"), "/work/build/share/korvane/web");
    EXPECT_EQ(GateDataFolder("bin"), "./share/korvane/web");
}

// Alarms that cannot be read are said, never shown as an empty list.
TEST_F(AlarmPagesOverOdbc, AFailingQueryIsSaidWithOneLogLine) {
    // The row query joins this table for the level's name, so without it the whole statement
    // fails, not just one column.
    Gate.Sql("drop table ALARM_LOG_SET3;");
    ASSERT_TRUE(Gate.Start());
    std::string head;
    std::string page = Gate.Get("/alarmt.html", &head);
    EXPECT_EQ(head.rfind("HTTP/1.0 503 Service Unavailable\r\n", 0), 0u) << head;
    EXPECT_NE(page.find("<p>アラームのデータベースから読めません</p>"), std::string::npos) << page;
    EXPECT_TRUE(CheckBoxIds(page).empty());
    int errors = 0;
    for (const TLogLine &line : Gate.Logs())
        if (line.Code == 0 && line.Text.find(" Error(") != std::string::npos) {
            ++errors;
            EXPECT_EQ(line.Text.rfind("SELECT  AL.AID, AL.ACKED,  AL.EDT,  AL.RDT, AL.SRV, AL.GRP,AL.TAG,", 0), 0u);
            EXPECT_NE(line.Text.find("ALARM_LOG_SET3"), std::string::npos);
        }
    EXPECT_EQ(errors, 1);
}

TEST_F(AlarmPagesOverOdbc, MapsTheDatabaseCouldNotGiveAreReadAtTheNextPage) {
    // The message and colour tables are not part of the row query, so without them the rows still
    // come, just without the looked-up texts and colours.
    Gate.Sql("alter table ALARM_MSG rename to MSG_AWAY; alter table ALARM_LOG_SET0 rename to SET0_AWAY;");
    ASSERT_TRUE(Gate.Start());
    std::string page = Gate.Get("/alarmt.html");
    EXPECT_EQ(page.find(">圧力高</font>"), std::string::npos) << page;
    EXPECT_EQ(page.find("#00FF00"), std::string::npos);
    // The server keeps running here. The second page comes out right because the failed reading
    // was not kept as an empty map.
    Gate.Sql("alter table MSG_AWAY rename to ALARM_MSG; alter table SET0_AWAY rename to ALARM_LOG_SET0;");
    page = Gate.Get("/alarmt.html");
    EXPECT_NE(page.find(">圧力高</font>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td bgcolor=\"#00FF00\"><font color=\"#FF0000\">済</font></td>"), std::string::npos);
}

TEST_F(AlarmPagesOverOdbc, AnAcknowledgementTheDatabaseRefusesChangesNothing) {
    // The trigger makes an update of any row fail inside the database while reading still works,
    // which separates a refused acknowledgement from a lost connection.
    Gate.Sql("create trigger refuse before update on ALARM_LOG1 begin select raise(abort, 'read only'); end;");
    ASSERT_TRUE(Gate.Start());
    std::string page = Gate.Post("/ALARMT00", "ACKID=1&B2=x");
    EXPECT_EQ(Acknowledged(), "2\n");
    EXPECT_EQ(CheckBoxIds(page), (std::vector<std::string>{"7", "3", "1"})); // the page comes all the same
}

TEST(AlarmPageLimits, TheNewestTwoHundredOfManyAlarmsAreListed) {
    TAlarmGate gate;
    // Alarm i comes i minutes after midnight, so the newest is 250, and 200 rows from there end at
    // 51; alarms 50 to 1 are left out. KIND, REASON and LVL are 1 because the query joins them to
    // the name tables, and a row without a match would not be listed.
    gate.UseOdbcDatabase("with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                         "insert into ALARM_LOG1 select i, 0, datetime('2026-12-01', '+' || i || ' minutes'), NULL,"
                         " 'S', 'G', 'T' || i, '', 1, 1, 1, '', '' from n;");
    ASSERT_TRUE(gate.Start());
    std::vector<std::string> ids = CheckBoxIds(gate.Get("/alarmt.html"));
    ASSERT_EQ(ids.size(), 200u);
    EXPECT_EQ(ids.front(), "250");
    EXPECT_EQ(ids.back(), "51");
}

TEST(AlarmPageQuery, StatementCarriesTheColumnAndTableNames) {
    TAlarmGate gate;
    // No such data source is set up, yet Start succeeds: the database is needed for a page, not
    // for the server to run.
    gate.Config.ConnectString = "DSN=Nothing;";
    ASSERT_TRUE(gate.Start());
    // The column names are those of AlarmColumnList and the table names those in
    // Config.AlarmNames. AID after EDT in the order settles which comes first when two alarms have
    // the same time.
    EXPECT_EQ(gate.Server->AlarmPages().QueryText(false),
              "SELECT  AL.AID, AL.ACKED,  AL.EDT,  AL.RDT, AL.SRV, AL.GRP,AL.TAG, AL.UNIT, AL.KIND, AL.REASON, AL.LVL,"
              " AL.VAL, AL.CMT,S1.NAME, S2.NAME, S3.NAME FROM ALARM_LOG1 AL, ALARM_LOG_SET1 S1, ALARM_LOG_SET2 S2,"
              " ALARM_LOG_SET3 S3 WHERE AL.KIND=S1.KIND AND AL.REASON=S2.REASON AND AL.LVL=S3.LVL AND AL.KIND ='1'"
              " ORDER BY EDT DESC, AID DESC");
    EXPECT_NE(gate.Server->AlarmPages().QueryText(true).find(" AND (AL.KIND = '1' or AL.KIND = '3' )  ORDER BY "),
              std::string::npos);
    // Without a database the page says so instead of listing no alarms.
    std::string head;
    std::string page = gate.Get("/alarm.html", &head);
    EXPECT_EQ(head.rfind("HTTP/1.0 503 Service Unavailable\r\n", 0), 0u) << head;
    EXPECT_EQ(page.find("<li>"), std::string::npos);
}

TEST(AlarmPageExports, StartWebKeepsTheReadPasswordForThePages) {
    // Loaded once and kept, as a front end keeps it.
    static TDynamicLibrary &library = *new TDynamicLibrary;
    // The library object outlives the test, so a repeated run in the same process finds it loaded
    // and does not load it again.
    if (!library.Loaded()) {
        ASSERT_TRUE(library.Load(std::string(KV_BIN_DIR) + "/libKvHttpGate.so")) << library.LastError();
    }
    auto start = library.Bind<decltype(&StartWeb)>("StartWeb");
    auto stop = library.Bind<decltype(&StopWeb)>("StopWeb");
    ASSERT_TRUE(start && stop);
    TTempFolder folder;
    int port = FreeLoopbackPort();
    std::string root = folder.Path() + "/";
    ASSERT_EQ(start(port, nullptr, nullptr, root.c_str(), "index.htm", "", "pw", "", 0, "a.html", "", "", "", "AL", "",
                    "S1", "S2", "S3", ""),
              1);
    // This server was started through the export and no fixture knows its port, so curl is run
    // directly. The limit of 5 seconds keeps a silent server from hanging the test.
    auto ask = [&](const std::vector<std::string> &args, const std::string &path) {
        std::vector<std::string> argv{"curl", "-s", "--max-time", "5"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back("http://127.0.0.1:" + std::to_string(port) + path);
        std::string out;
        RunProgram(argv, &out);
        return AnsiToUtf8(out);
    };
    const std::string asked = "<p>パスワードが必要です</p>";
    EXPECT_NE(ask({}, "/a.html").find(asked), std::string::npos);
    EXPECT_NE(ask({"--data", "T1=wrong"}, "/ALARM00").find(asked), std::string::npos);
    std::string page = ask({"--data", "T1=pw&B1=1"}, "/ALARM00");
    EXPECT_EQ(page.find(asked), std::string::npos) << page;
    // The server's root is the temporary folder, so it is stopped before the folder goes out of
    // scope.
    stop();
}
