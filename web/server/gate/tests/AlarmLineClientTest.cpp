// The alarm pages in line-client mode: the server holds no ODBC connection and reaches the alarm
// tables through the line protocol of the back-end database service (the SQLite stand-in).
#include "AlarmTestSupport.h"

#include "web/server/gate/AlarmPages.h"
#include "web/server/gate/WebDataAccess.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(AlarmPagesOverLines, RowsMapsAndAcknowledgementGoThroughTheLineClient) {
    TAlarmGate gate;
    // Times are OLE automation dates here, and a colour may be written in hexadecimal after "$".
    gate.Sql(AlarmSchema() +
             // Line replies keep blanks, so the dictionary's key is written without them here.
             "update ALARM_MSG set MKEY = 'high' where MKEY = 'high  ';"
             "delete from ALARM_LOG_SET0;"
             "insert into ALARM_LOG_SET0 values (0, '1', '1', '1', '$FF', '$FF00'), (1, '1', '2', '3', 16711680, 0);"
             "insert into ALARM_LOG1 values"
             " (1, 0, 46357.5, NULL, 'SV1', 'G1', 'PT101', 'kPa', 1, 1, 1, '12.5', 'high'),"
             " (2, 1, 46358.25, 46358.375, 'SV1', 'G2', 'LT7', 'm', 1, 2, 3, '0.2', '<b>'),"
             " (3, 0, 46359, 0, 'SV2', 'G1', 'TT3', 'C', 3, 2, 3, '99', 'old');");
    // The back-end port is fixed, so the stand-in listens on a loopback address of its own.
    std::string host = "127." + std::to_string(1 + getpid() % 250) + "." + std::to_string(getpid() / 250 % 250) + ".9";
    TSqliteServer backEnd(gate.Database);
    ASSERT_TRUE(backEnd.Start(host, BackEndPort));
    gate.Folder.Write("KorNet.cnf", "Plant," + host + "\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", gate.Folder.File(""));
    }
    gate.Config.ConnectString = "DSN=*plant;";
    // In this mode the column names come from the back end, not from the KvCommon stand-in.
    setenv("KORVANE_ALARMLOG_COLUMNS", "X0,X1,X2,X3,X4,X5,X6,X7,X8,X9,X10,X11,X12", 1);
    ASSERT_TRUE(gate.Start());

    std::string page = gate.Get("/alarmt.html");
    ASSERT_FALSE(gate.Server->DataAccess().OdbcMode());
    EXPECT_EQ(gate.Server->AlarmPages().Columns()[10], "LVL");
    EXPECT_NE(page.find("<input type=\"submit\" value=\"全確認\" name=\"1\">"), std::string::npos) << page;
    // Alarm 1 with key 0111: "$FF" is red, "$FF00" green; an unrecovered alarm shows "---".
    EXPECT_NE(page.find("<td bgcolor=\"#00FF00\"><font color=\"#FF0000\"><input type=\"checkbox\" name=\"ACKID\" "
                        "value=1></font></td><td bgcolor=\"#00FF00\"><font color=\"#FF0000\">12/01 12:00:00 </font>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<font color=\"#FF0000\">---</font></td><td bgcolor=\"#00FF00\"><font "
                        "color=\"#FF0000\">SV1</font>"),
              std::string::npos);
    EXPECT_NE(page.find(">圧力高</font>"), std::string::npos);
    // Alarm 2, acknowledged, key 1123: blue on black, both times.
    EXPECT_NE(page.find("<td bgcolor=\"#000000\"><font color=\"#0000FF\">済</font></td><td bgcolor=\"#000000\"><font "
                        "color=\"#0000FF\">12/02 06:00:00 </font>"),
              std::string::npos);
    EXPECT_NE(page.find(">12/02 09:00:00 </font>"), std::string::npos);
    EXPECT_NE(page.find(">&lt;b&gt;</font>"), std::string::npos);
    EXPECT_EQ(page.find("TT3"), std::string::npos);
    EXPECT_EQ(HtmlProblems(gate.Folder, page), "");

    std::string history = gate.Get("/alarmlog.html");
    EXPECT_NE(history.find("<li>12/03 00:00:00 ～---<br>"), std::string::npos) << history; // a zero time is "---"

    page = gate.Post("/ALARMT00", "T1=&1=" + FormValue("全確認"));
    EXPECT_EQ(gate.Sql("select group_concat(AID) from ALARM_LOG1 where ACKED = 1;"), "1,2\n");
    EXPECT_NE(page.find("type=\"HIDDEN\" value=\"全確認\" name=>"), std::string::npos);
}
