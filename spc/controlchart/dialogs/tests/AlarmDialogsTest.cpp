// The alarm settings dialog, the table editor and the history list driven headless against a
// SQLite database through ODBC and the remote SQLite server: rule and sound rows, the log tables
// made from KorSPC.ini, colour and comment-type tables written back, comment-type names.
#include "spc/controlchart/dialogs/AlarmColorParam.h"
#include "spc/controlchart/dialogs/AlarmListDlg.h"
#include "spc/controlchart/dialogs/AlarmParamsDlg.h"

#include "ChartTestSupport.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "testing/TempFolder.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

// The KorSPC.ini the dialog reads from its program folder, here the test's own folder.
void WriteProgramIni(const TTempFolder &folder) {
    // Entries are COLnNAME and COLnTYPE pairs counted from 1. Alarm log columns 1 to 9 make the
    // plain table; 10 to 12 (CONFIRM, TITLE, UNIT) join it when ChkExAlarm is checked, as
    // LogTablesAreMadeFromTheProgramsIni expects.
    folder.Write("KorSPC.ini", "[ALARM_LOG]\n"
                               "COL1NAME=ID\nCOL1TYPE=integer\nCOL2NAME=E_DATE\nCOL2TYPE=timestamp\n"
                               "COL3NAME=R_DATE\nCOL3TYPE=timestamp\nCOL4NAME=c_type\nCOL4TYPE=varchar(1)\n"
                               "COL5NAME=E_STR\nCOL5TYPE=varchar(64)\nCOL6NAME=R_STR\nCOL6TYPE=varchar(64)\n"
                               "COL7NAME=ERROR_CODE\nCOL7TYPE=integer\nCOL8NAME=ERROR_CMT\nCOL8TYPE=varchar(255)\n"
                               "COL9NAME=e_type\nCOL9TYPE=integer\nCOL10NAME=CONFIRM\nCOL10TYPE=integer\n"
                               "COL11NAME=TITLE\nCOL11TYPE=varchar(255)\nCOL12NAME=UNIT\nCOL12TYPE=varchar(255)\n"
                               "[EVENT_LOG]\n"
                               "COL1NAME=ID\nCOL1TYPE=integer\nCOL2NAME=ETIME\nCOL2TYPE=timestamp\n"
                               "COL3NAME=ESTR\nCOL3TYPE=varchar(64)\nCOL4NAME=ETYPE\nCOL4TYPE=integer\n"
                               "COL5NAME=CMT\nCOL5TYPE=varchar(255)\nCOL6NAME=SUBCMT\nCOL6TYPE=varchar(255)\n");
}

// Holds the settings that the dialog takes by reference, so a test acts on the dialog inside Run
// and checks these members once Run has returned. A test may change them beforehand, as the remote
// test does with Db.DSN.
class AlarmDialogs : public ::testing::Test {
protected:
    // Recorded messages and queued dialog expectations live outside the fixture, so both are
    // cleared first; leftovers of an earlier test would otherwise turn up in Messages() or answer
    // the wrong dialog.
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        WriteProgramIni(Temp);
        Db.DSN = Source.Dsn();
        // Entries count from 1 while grid rows count from 0, so entry 1 is row 0 and entry 100 is
        // row 99. Colours are hex text with red in the lowest byte: "ff00" is green, and "nothex"
        // is there to show how unreadable text is handled.
        Rules[1] = {1, "1", "ff00", "rule one", "R1"};
        Rules[2] = {2, "0", "nothex", "rule two", "R2"};
        // Sound entry 3 plays for rule 4, so the entry's position and its rule number differ and a
        // mix-up of the two would show.
        Output.sound[3] = {4, 2, 1, "/sounds/a.wav"};
        Rules[100] = {100, "1", "0", "last", "L"};
        Output.sound[100] = {100, 999, 999, "/sounds/z.wav"};
    }
    // Queues what to do in the dialog, then opens it. The handler has to be registered first
    // because AlarmRule runs the dialog modally; it refers to act by reference, which holds as
    // long as it runs before Run returns.
    bool Run(const std::function<void(TAlarmParamsDlg &)> &act, const char *button = "OK") {
        TDialogDriver::Expect<TAlarmParamsDlg>([&, button](TAlarmParamsDlg &d) {
            // Set before act runs, so that CreateLogTable finds KorSPC.ini and LoadStandardRules
            // finds TCL.txt in the test's folder.
            d.ProgramDir = Temp.Path();
            act(d);
            // Pressed last, since this ends the dialog; edits made in act must already be in the
            // controls when OK copies them back.
            TDialogDriver::Click(d, button);
        });
        TAlarmParamsDlg dialog;
        return dialog.AlarmRule(Db, Rules, Script, Display, Output);
    }
    // Keeps just the texts, in the order shown, so a test can compare the whole sequence and also
    // notice an unexpected extra message.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const TRecordedMessage &m : RecordedMessages())
            texts.push_back(m.Text);
        return texts;
    }
    TTempFolder Temp;
    // Must stay declared after Temp: members are built in declaration order and destroyed in
    // reverse, so the folder exists before the data source and outlives it.
    TSqliteDataSource Source{Temp};
    TAlarmEventDB Db;
    TRuleStyleList Rules{};
    std::string Script = "proc Func {i} {return 0}";
    TRuleDisplay Display;
    TAlarmOutPut Output;
};

} // namespace

TEST_F(AlarmDialogs, RulesAndSoundsComeBackRowForRow) {
    ASSERT_TRUE(Run([](TAlarmParamsDlg &d) {
        // Row 1 is entry 2, whose "nothex" is replaced in the grid by FF, that is 255 or pure red.
        EXPECT_EQ(d.RuleGrid()->item(1, 3)->text().toStdString(), "FF") << "no colour shows red";
        EXPECT_EQ(d.SoundGrid()->item(0, 1)->text().toStdString(), "") << "an unused sound stays empty";
        EXPECT_EQ(d.SoundGrid()->item(2, 2)->text().toStdString(), "/sounds/a.wav");
        EXPECT_EQ(d.RuleGrid()->item(99, 2)->text().toStdString(), "100") << "the last row is entry 100";
        EXPECT_EQ(d.SoundGrid()->item(99, 3)->text().toStdString(), "999");
        // Column 5 is the comment and column 2 the rule number. The "x" put into row 1 does not
        // read as a number, so entry 2 must keep its 2.
        d.RuleGrid()->item(99, 5)->setText("edited");
        d.RuleGrid()->item(0, 2)->setText("7");
        d.RuleGrid()->item(1, 2)->setText("x");
        // The colour ellipsis starts from the cell's colour and gives back six lower-case digits.
        TDialogDriver::OnNextModal([](QDialog &dialog) {
            // A cast to a reference throws if some other dialog comes up, so the handler cannot go
            // on with the wrong one.
            auto &colours = dynamic_cast<QColorDialog &>(dialog);
            // "ff00" has 00 in the red byte and ff in the green one. The blue chosen next fills
            // the third byte and so comes back as "ff0000".
            EXPECT_EQ(colours.currentColor(), QColor(0, 0xff, 0));
            colours.setCurrentColor(QColor(0, 0, 0xff));
            QMetaObject::invokeMethod(&colours, "accept");
        });
        // Emitting the signal stands in for the user's double click. The answer to the colour
        // dialog had to be queued before this, because the call does not return until that dialog
        // closes.
        d.RuleGrid()->cellDoubleClicked(0, 3);
        // A colour that does not read opens no colour dialog.
        d.RuleGrid()->item(1, 3)->setText("zz");
        d.RuleGrid()->cellDoubleClicked(1, 3);
        // Puts a readable colour back before OK, so that the "zz" trial does not decide what entry
        // 2 gets.
        d.RuleGrid()->item(1, 3)->setText("FF");
        TDialogDriver::SetChecked(d, "CheckBox1", true);
        TDialogDriver::SetText(d, "Memo1", "proc Func {i} {return 1}");
    }));
    EXPECT_EQ(Rules[1].No, 7);
    EXPECT_EQ(Rules[1].cl, "ff0000");
    // The one message comes from double-clicking "zz"; the unreadable rule number "x" is passed
    // over without a message.
    EXPECT_EQ(Messages(), std::vector<std::string>{"'$zz' is not a valid integer value"});
    EXPECT_EQ(Rules[100].Cm, "edited");
    EXPECT_EQ(Output.sound[100].delay, 999);
    EXPECT_EQ(Rules[2].No, 2) << "a rule number that does not read keeps its value";
    // The stored "nothex" is gone: what the grid held at OK is written back, not the text the rule
    // came with.
    EXPECT_EQ(Rules[2].cl, "FF");
    EXPECT_EQ(GetRuleColor(Rules, 2), 255);
    // A sound with rule 0 is shown as an empty cell, and the empty cell reads back as 0, so unused
    // entries survive the round trip.
    EXPECT_EQ(Output.sound[1].rule_id, 0);
    EXPECT_EQ(Output.sound[1].path, "");
    EXPECT_EQ(Output.sound[3].rule_id, 4);
    EXPECT_EQ(Output.sound[3].sound_Cnt, 2);
    EXPECT_FALSE(Output.xSoundEnable);
    EXPECT_TRUE(Output.rsSoundEnable);
    EXPECT_EQ(Script, "proc Func {i} {return 1}");
}

// The script goes to a text file in the system's code page and comes back from it; a table box
// lists the tables of the database each time it drops down.
// The first entry holding a number answers for it; 0 finds the first empty entry.
TEST_F(AlarmDialogs, RuleLookupsTakeTheFirstEntryHoldingTheNumber) {
    TRuleStyleList rules{};
    // Gives the entries the numbers 1001 to 1100, so that none matches 42, 43, 77 or 0 by accident
    // before the special ones are set below.
    for (int i = 1; i <= KRuleCount; ++i)
        rules[static_cast<size_t>(i)].No = i + 1000;
    // Number 42 is held twice, by entries 5 and 9. Both colours read as 0xff, so it is the comment
    // texts that tell which entry answered.
    rules[5] = {42, "1", "ff", "five", "S5"};
    rules[9] = {42, "1", "00ff", "nine", "S9"};
    rules[7].No = 0;
    rules[12].No = 0;
    rules[100].No = 77;
    EXPECT_EQ(FindRule(rules, 42), 5);
    EXPECT_EQ(GetRuleCmt(rules, 42), "five");
    EXPECT_EQ(GetRuleSubCmt(rules, 42), "S5");
    EXPECT_EQ(GetRuleColor(rules, 42), 0xff);
    // Entries 7 and 12 are both empty and the lower one wins. The result is an index into the
    // list, not a grid row.
    EXPECT_EQ(FindRule(rules, 0), 7);
    EXPECT_EQ(FindRule(rules, 77), 100);
    // A number that is not held gives -1, which must not be used as an index; the text lookups
    // turn it into an empty string.
    EXPECT_EQ(FindRule(rules, 43), -1);
    EXPECT_EQ(GetRuleCmt(rules, 43), "");
    EXPECT_EQ(GetRuleSubCmt(rules, 43), "");
}

TEST_F(AlarmDialogs, TheScriptFileAndTheTableListOfTheDatabase) {
    Source.Shell("create table Made_Here (x integer);");
    const std::string path = Temp.File("rules.txt");
    // Queues the answer for one file dialog, so it is called anew before each click that opens
    // one. The path is captured by value because the handler runs after this lambda has returned.
    auto choose = [&](const std::string &file) {
        TDialogDriver::OnNextModal([file](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            files.selectFile(QString::fromStdString(file));
            // QFileDialog declares accept as protected, so it is invoked by name through the meta
            // object.
            QMetaObject::invokeMethod(&files, "accept");
        });
    };
    std::vector<std::string> listed;
    ASSERT_TRUE(Run([&](TAlarmParamsDlg &d) {
        TDialogDriver::SetText(d, "Memo1", "# 規則\nproc Func {i} {return 2}");
        choose(path);
        TDialogDriver::Click(d, "BtnSave");
        // Emptied between saving and loading, so the script checked after OK can have come from
        // nowhere but the file.
        TDialogDriver::SetText(d, "Memo1", "");
        choose(path);
        TDialogDriver::Click(d, "BtnLoad");
        auto *box = d.Find<QComboBox>("cbxAlarmLog");
        // Opening the drop-down refills the list; the text typed beforehand has to survive that,
        // which the currentText check confirms.
        box->setEditText("typed");
        box->showPopup();
        box->hidePopup();
        for (int i = 0; i < box->count(); ++i)
            listed.push_back(box->itemText(i).toStdString());
        EXPECT_EQ(box->currentText().toStdString(), "typed");
    }));
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    // The bytes 8b 4b and 91 a5 are the two kanji in Shift-JIS, code page 932; in UTF-8 they would
    // take six bytes instead of four. The line break stays a single line feed.
    EXPECT_EQ(Temp.Read("rules.txt"), "# \x8b\x4b\x91\xa5\nproc Func {i} {return 2}");
    EXPECT_EQ(Script, "# 規則\nproc Func {i} {return 2}");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Made_Here"), listed.end());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlarmDialogs, LogTablesAreMadeFromTheProgramsIni) {
    std::vector<std::string> statements;
    ASSERT_TRUE(Run([&](TAlarmParamsDlg &d) {
        TDialogDriver::SetText(d, "cbxAlarmLog", "KP_Alarm_Log");
        // CreateLogTable reads the name from the box of its kind, so the box is set first. It
        // returns the statement it ran, or an empty string when no table was made.
        statements.push_back(d.CreateLogTable(ltAlarmLog));
        TDialogDriver::SetChecked(d, "ChkExAlarm", true);
        TDialogDriver::SetText(d, "cbxAlarmLog", "KP_Alarm_Log2");
        statements.push_back(d.CreateLogTable(ltAlarmLog));
        TDialogDriver::SetText(d, "cbxEventCmt", "KP_Event_Cmt");
        statements.push_back(d.CreateLogTable(ltCommentTypes));
        // Same name a second time: the result is statements[3], empty, with a message that the
        // table already exists.
        statements.push_back(d.CreateLogTable(ltCommentTypes));
        // The name becomes part of the statement's text, so one with a semicolon and spaces is
        // refused with a message.
        TDialogDriver::SetText(d, "cbxEventlog", "x; drop table KP_Event_Cmt");
        statements.push_back(d.CreateLogTable(ltEventLog));
    }));
    EXPECT_EQ(statements[0], "Create table KP_Alarm_Log ( ID integer, E_DATE timestamp, R_DATE timestamp, c_type "
                             "varchar(1), E_STR varchar(64), R_STR varchar(64), ERROR_CODE integer, ERROR_CMT "
                             "varchar(255), e_type integer)");
    const std::string extended = "Create table KP_Alarm_Log2 ( ID integer, CONFIRM integer, TITLE varchar(255), "
                                 "UNIT varchar(255), E_DATE timestamp,";
    EXPECT_EQ(statements[1].substr(0, extended.size()), extended) << "the three extended columns come second";
    // Nine plain columns plus the three extended ones make 12; the shell ends its output with a
    // line feed.
    EXPECT_EQ(Source.Shell("select count(*) from pragma_table_info('KP_Alarm_Log2');"), "12\n");
    EXPECT_EQ(Source.Shell("select name from sqlite_master where type = 'index' and tbl_name = 'KP_Event_Cmt';"),
              "KP_Event_Cmt_index\n");
    EXPECT_EQ(statements[3], "") << "an existing table is not made again";
    EXPECT_EQ(statements[4], "") << "only plain table names go into a statement";
    EXPECT_EQ(Messages(), (std::vector<std::string>{"テーブルを作成しました", "テーブルを作成しました",
                                                    "テーブルを作成しました", "KP_Event_Cmtは既にDBに存在します",
                                                    "not a table name: x; drop table KP_Event_Cmt"}));
}

TEST_F(AlarmDialogs, TheRemoteServerTakesTheFixedTypes) {
    Source.Shell("create table Other (x integer);"); // the server serves an existing file
    TSqliteServer server(Source.File());
    // Port 0 lets the system pick a free port, which the dialog then learns through RemotePort
    // before its first use of the server.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // The leading asterisk marks a remote SQLite server, with the host after it; other names go
    // through ODBC.
    Db.DSN = "*127.0.0.1";
    std::string statement, colours;
    ASSERT_TRUE(Run([&](TAlarmParamsDlg &d) {
        d.RemotePort = server.Port();
        TDialogDriver::SetText(d, "cbxEventlog", "KP_Event_Log");
        statement = d.CreateLogTable(ltEventLog);
        TDialogDriver::SetText(d, "cbxAlarmColor", "KP_Alarm_Color");
        colours = d.CreateLogTable(ltAlarmColor);
    }));
    EXPECT_EQ(colours, "Create table KP_Alarm_Color ( ID REAL, Alarm_Code INTEGER, Alarm_State INTEGER, f_Color "
                       "TEXT, b_Color TEXT)");
    // The ini gives ID as integer, ETIME as timestamp and ESTR as varchar(64), yet here they
    // become REAL, REAL and TEXT: the ini's types do not reach the remote server.
    EXPECT_EQ(statement, "Create table KP_Event_Log ( ID REAL, ETIME REAL, ESTR TEXT, ETYPE INTEGER, CMT TEXT, "
                         "SUBCMT TEXT)");
    // Read from the database file directly, not through the server, to show that the table really
    // arrived there.
    EXPECT_EQ(Source.Shell("select count(*) from pragma_table_info('KP_Event_Log');"), "6\n");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"テーブルを作成しました", "テーブルを作成しました"}));
}

TEST_F(AlarmDialogs, StandardRulesOnlyAfterConfirmation) {
    Temp.Write("TCL.txt", "proc Func {i} {return 9}");
    ASSERT_TRUE(Run([](TAlarmParamsDlg &d) {
        // The answer is queued before the call that asks. Cancel must leave the script alone; OK
        // replaces it with the contents of TCL.txt.
        PushMessageBoxAnswer(IDCANCEL);
        d.LoadStandardRules();
        EXPECT_EQ(TDialogDriver::Text(d, "Memo1"), "proc Func {i} {return 0}");
        PushMessageBoxAnswer(IDOK);
        d.LoadStandardRules();
    }));
    EXPECT_EQ(Script, "proc Func {i} {return 9}");
}

TEST_F(AlarmDialogs, ColourTablesAreWrittenBackUpToTheFirstIncompleteRow) {
    Source.Shell("create table KP_Alarm_Color (ID integer, Alarm_Code integer, Alarm_State integer, f_Color text, "
                 "b_Color text);"
                 "insert into KP_Alarm_Color values (1, 3, 1, '0000ff', ''), (2, 5, 2, 'zz', '00ff00');");
    TDialogDriver::Expect<TAlarmColorParam>([](TAlarmColorParam &d) {
        QTableWidget *grid = d.Grid();
        EXPECT_EQ(grid->item(0, 4)->text().toStdString(), "FFFFFF") << "an empty background shows white";
        EXPECT_EQ(grid->item(1, 3)->text().toStdString(), "000000") << "a text that is no colour shows black";
        // Row 2 gets a code but no state, while row 3 gets both. Writing stops at row 2, so the
        // complete row 3 is dropped as well.
        grid->setItem(2, 1, new QTableWidgetItem("9"));
        grid->setItem(3, 1, new QTableWidgetItem("10"));
        grid->setItem(3, 2, new QTableWidgetItem("1"));
        d.WriteBack();
        TDialogDriver::Click(d, "BtnClose");
    });
    // The name is passed in lower case although the table was created in mixed case; SQLite
    // matches table names without regard to case.
    TAlarmColorParam::ColorParam(nullptr, Source.Dsn(), "", "", "kp_alarm_color", 1);
    // The substitute colours shown in the grid are stored too: the empty background becomes FFFFFF
    // and 'zz' becomes 000000, while readable texts keep their spelling.
    EXPECT_EQ(Source.Shell("select * from KP_Alarm_Color order by ID;"),
              "1|3|1|0000ff|FFFFFF\n2|5|2|000000|00ff00\n")
        << "row 3 has no state: rows from there on are not stored";
    EXPECT_TRUE(TDialogDriver::Failures().empty());

    // Comment types go to the row of their type and come back numbered by row.
    Source.Shell("create table KP_Event_Cmt (ETYPE integer, ENAME text, Cmt text, SubCmt text);"
                 "insert into KP_Event_Cmt values (7, 'seven', 'c7', 's7'), (3, 'three', 'c3', '');");
    TDialogDriver::Expect<TAlarmColorParam>([](TAlarmColorParam &d) {
        // A comment type sits in row ETYPE - 1, so type 3 is in row 2 and type 7 in row 6. Rows
        // without a type have no cell items, hence the null pointer for row 0.
        EXPECT_EQ(d.Grid()->item(2, 1)->text().toStdString(), "three");
        EXPECT_EQ(d.Grid()->item(6, 5)->text().toStdString(), "c7");
        EXPECT_EQ(d.Grid()->item(0, 1), nullptr);
        d.WriteBack();
    });
    TAlarmColorParam::ColorParam(nullptr, Source.Dsn(), "", "", "KP_Event_Cmt", 3);
    EXPECT_EQ(Source.Shell("select * from KP_Event_Cmt order by ETYPE;"), "3|three|c3|\n7|seven|c7|s7\n");
    // Names are numbered by the order of the rows read, starting at 1. The write-back stored type
    // 3 before type 7, so "seven" is now number 2.
    EXPECT_EQ(TAlarmListDlg::CommentTypeNames(Source.Dsn(), "", "", "KP_Event_Cmt", 0)[2], "seven")
        << "the second row's name, whatever its type";
    // Without a data source the built-in names are returned.
    EXPECT_EQ(TAlarmListDlg::CommentTypeNames("", "", "", "", 0)[3], "その他");
}

// The history's comment type names through the remote server; a server whose file is no
// database says so and leaves the names empty.
TEST_F(AlarmDialogs, HistoryCommentNamesOverTheRemoteServer) {
    Source.Shell("create table KP_Event_Cmt (ETYPE integer, ENAME text, Cmt text, SubCmt text);"
                 "insert into KP_Event_Cmt values (7, 'seven', 'c7', 's7'), (3, 'three', 'c3', '');");
    TTempFolder folder;
    // SQLite files open with a fixed header text, so a file of nothing but 'x' is rejected when
    // the server's database is queried.
    folder.Write("garbage.db", std::string(4096, 'x'));
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "no database" : "database");
        // Cleared on both passes, because the message count below is meant for one pass alone.
        ClearRecordedMessages();
        TSqliteServer server(garbage ? folder.File("garbage.db") : Source.File());
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        const std::array<std::string, 17> names =
            TAlarmListDlg::CommentTypeNames("*127.0.0.1", "", "", "KP_Event_Cmt", server.Port());
        EXPECT_EQ(RecordedMessages().size(), garbage ? 1u : 0u);
        const std::array<std::string, 17> none{};
        if (garbage)
            EXPECT_EQ(names, none);
        else
            EXPECT_EQ(names, TAlarmListDlg::CommentTypeNames(Source.Dsn(), "", "", "KP_Event_Cmt", 0));
        // Pins the value itself, since the comparison with the ODBC result would also hold if both
        // were empty. Here type 7 was inserted first, so it is number 1.
        EXPECT_EQ(names[1], garbage ? "" : "seven");
    }
}

TEST_F(AlarmDialogs, HistoryListShowsAlarmsAndEventsByLayout) {
    // The second entry, with "end" in its second field, closes the list and is not an alarm. The
    // list r stays empty.
    std::vector<TAlarmStruct> x = {{"31/01/05 10:00", "31/01/05 10:05", "Rule1", "up"}, {"", "end", "", ""}}, r;
    std::vector<TEventSt> events = {{EncodeDateTime({2031, 1, 5, 9, 0, 0, 0}), 2, "stop", "check", "L1"}};
    TAlarmListDlg dialog;
    std::array<std::string, 17> names = TAlarmListDlg::CommentTypeNames("", "", "", "", 0);
    // The 1 selects the S chart for the second tab's title; true asks for the event layout with
    // the extra column that shows "L1".
    dialog.Fill(x, r, 1, events, true, names);
    EXPECT_EQ(dialog.Pages()->tabText(1).toStdString(), "S管理図アラーム");
    EXPECT_EQ(dialog.Grid(0)->item(0, 3)->text().toStdString(), "Rule1");
    EXPECT_EQ(dialog.Grid(0)->item(1, 2), nullptr) << "the end mark is not shown";
    EXPECT_EQ(dialog.Grid(2)->columnCount(), 6);
    std::string row;
    for (int c = 1; c <= 5; ++c)
        row += dialog.Grid(2)->item(0, c)->text().toStdString() + "|";
    // Event type 2 is shown as names[2], the built-in 処置.
    EXPECT_EQ(row, "2031/01/05 09:00:00|L1|処置|stop|check|");
    // Fills the same dialog again with an empty alarm list, so a row left over from the first call
    // would show. Without the "L1" column the type name moves from column 3 to column 2.
    dialog.Fill({}, r, 2, events, false, names);
    EXPECT_EQ(dialog.Grid(0)->item(0, 3), nullptr) << "rows past the list are cleared";
    EXPECT_EQ(dialog.Grid(2)->columnCount(), 5);
    EXPECT_EQ(dialog.Grid(2)->item(0, 2)->text().toStdString(), "処置");
}
