// The SPC alarm list over the alarm and event log tables the control chart's own writer fills:
// the same rows written through ODBC and through the remote SQLite stand-in give the same
// cells and colours per kind; the document, the kind selector and the period controls, and the
// data-source dialog driven headless.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/alarmlist/KSAlarmListFormU.h"
#include "spc/charts/alarmlist/KSAlarmODBCU.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace {

// Keeps a settings folder for the whole run. The variable is set before the application is made,
// so that the application already sees it. The folder is a member and is therefore removed when
// Google Test deletes the environment, after TearDown has released the application.
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FConfig = std::make_unique<TTempFolder>();
        setenv("XDG_CONFIG_HOME", FConfig->Path().c_str(), 1);
        TApplication::Ensure();
    }
    void TearDown() override { TApplication::Release(); }
    std::unique_ptr<TTempFolder> FConfig;
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);

// Builds a time in January 2031. The day is prefixed with a fixed "0", so it must be 1 to 9, while
// the minute is padded when needed: At(5, 9, 10) reads "2031/01/05 9:10:00". A text that can't be
// read would leave 0 if the conversion doesn't touch its argument.
TDateTime At(int day, int hour, int minute) {
    TDateTime d = 0;
    TryTextToDateTime("2031/01/0" + std::to_string(day) + " " + std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
                          std::to_string(minute) + ":00",
                      d);
    return d;
}

// The colour rows cover distinct cases: code 5 has one pair for state 1 and another for state 2
// (restored), code 6 has texts that aren't colours, and code 7 has no row. The texts hold blue
// first, so '0000FF' is shown as #ff0000. KP_Event_Cmt has no number column; an event type picks
// its name by the order of the rows.
const char *const Schema =
    "create table KP_Alarm_Log (ID numeric(12), E_DATE timestamp, E_STR varchar(64), c_type varchar(1), "
    "ERROR_CODE integer, ERROR_CMT varchar(255), e_type integer, CONFIRM integer, TITLE varchar(255), "
    "UNIT varchar(255), R_DATE timestamp, R_STR varchar(64));"
    "create table KP_Event_Log (ID integer, ETIME timestamp, ESTR varchar(64), ETYPE integer, CMT varchar(255), "
    "SUBCMT varchar(255));"
    "create table KP_Alarm_Color (Alarm_Code integer, Alarm_State integer, f_Color text, b_Color text);"
    "insert into KP_Alarm_Color values (5, 1, 'FFFFFF', '0000FF'), (5, 2, '000000', '00FF00'), (6, 1, 'x', 'C0zz');"
    "create table KP_Event_Color (Event_Code integer, f_Color text, b_Color text);"
    "insert into KP_Event_Color values (2, 'FF0000', 'C0C0C0');"
    "create table KP_Event_Cmt (ENAME text);"
    "insert into KP_Event_Cmt values ('故障'), ('点検');";

// Fills two databases with the same rows, one reached through ODBC and the other through a remote
// server. List() then shows either one through a fresh form and returns the grid as texts, so that
// the two back ends can be compared as plain vectors.
class AlarmList : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        // Each back end gets a file of its own, so a row written through one can't show up in the
        // other's list.
        for (const char *name : {"odbc.db", "remote.db"}) {
            std::string out;
            ASSERT_EQ(RunProgram({"sqlite3", Folder.File(name), Schema}, &out), 0) << out;
        }
        Dsn = AddSqliteUserSource("KvAlarms", Folder.File("odbc.db"));
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        Server = std::make_unique<TSqliteServer>(Folder.File("remote.db"));
        // Port 0 lets the system choose a free port; Server->Port() gives the one taken, and it is
        // passed on to the log writer, the forms and the dialogs.
        ASSERT_TRUE(Server->Start("127.0.0.1", 0));
        // The control chart writes its alarms and events on both back ends alike.
        for (const std::string &dsn : {Dsn, std::string("*127.0.0.1")}) {
            TAlarmEventDB db;
            db.DSN = dsn;
            TSpcAlarmLog log(db, Server->Port());
            const TAlarmRowContext time{false, At(5, 10, 0), "", "", ""};
            const double first = log.InsertAlarmLog(KAlarmChartX, 5, "１点が領域Ａを超えている", time, At(5, 10, 0));
            // The number returned identifies the row and is needed by the update below, so the
            // test stops here if nothing was inserted.
            ASSERT_GT(first, 0) << dsn;
            // Marks the 10:00 alarm as restored at 10:30. It is then listed with that second time
            // and in the colours of state 2.
            log.UpdateAlarmLog("", first, false, At(5, 10, 30));
            log.InsertAlarmLog(KAlarmChartX, 5, "again", {false, At(5, 11, 0), "", "", ""}, At(5, 11, 0));
            // An alarm of the other chart, which belongs to kind 2 and must be missing from the
            // list of kind 1.
            log.InsertAlarmLog(KAlarmChartR, 6, "R", {false, At(5, 12, 0), "", "", ""}, At(5, 12, 0));
            // Lies before the period that List() sets, which starts on day 4, so it must not be
            // listed.
            log.InsertAlarmLog(KAlarmChartX, 7, "old", {false, At(1, 12, 0), "", "", ""}, At(1, 12, 0));
            log.InsertEventLog({At(5, 9, 0), "", 2, "交換", "sub"}, true, At(5, 9, 0));
            // The default event condition doesn't list this keyed event; the tests expect the
            // 09:00 event alone.
            log.InsertEventLog({At(5, 9, 30), "LOT7", 1, "keyed", ""}, true, At(5, 9, 30));
        }
    }
    // A handler of the dialog driver runs inside a modal dialog, so what went wrong there is
    // collected and checked here, at the end of each test.
    void TearDown() override {
        EXPECT_TRUE(TDialogDriver::Failures().empty());
    }
    Todbc Settings(const std::string &dsn) {
        Todbc s = DefaultAlarmSettings();
        s.DSN = dsn;
        // Every kind gets key type 1 first, including those not offered, so that the records
        // differ from each other just where a test changes them.
        for (Ttable &t : s.Ttables)
            t.Key = 1;
        // Index 0 is kind 1, index 1 is kind 2 and index 2 is kind 3, the events. The conditions
        // stay the default ones.
        s.Ttables[0] = {true, "KP_Alarm_Log", s.Ttables[0].Condition, "KP_Alarm_Color", 1};
        s.Ttables[1] = {true, "KP_Alarm_Log", s.Ttables[1].Condition, "KP_Alarm_Color", 1};
        s.Ttables[2] = {true, "KP_Event_Log", s.Ttables[2].Condition, "KP_Event_Color", 1};
        return s;
    }
    // Every cell of the grid with the background of column 1, row by row.
    static std::vector<std::string> Rows(const TKSAlarmListForm &form) {
        std::vector<std::string> rows;
        QTableWidget *g = form.Grid();
        // Column 0 is left out. A row with four further columns reads "a|b|c|d#rrggbb", and a cell
        // without an item counts as empty.
        for (int r = 0; r < g->rowCount(); ++r) {
            std::string row;
            for (int c = 1; c < g->columnCount(); ++c)
                row += (c > 1 ? "|" : "") + (g->item(r, c) ? g->item(r, c)->text().toStdString() : std::string());
            // The colour is added where a brush was set. The empty row that closes the grid has
            // none and therefore reads "|||".
            if (QTableWidgetItem *i = g->item(r, 1); i && i->background().style() != Qt::NoBrush)
                row += i->background().color().name().toStdString();
            rows.push_back(row);
        }
        return rows;
    }
    // The order matters: FillListKinds builds the selector from Settings, SetListIndex can choose
    // just a kind that is offered there, and LoadList reads with the kind and period set by then.
    std::vector<std::string> List(const std::string &dsn, int kind, bool eventNames = false) {
        TKSAlarmListForm form;
        form.Japanese = true;
        form.FRemotePort = Server->Port();
        form.Settings = Settings(dsn);
        if (eventNames)
            form.Settings.EventCmtTable = "KP_Event_Cmt";
        // From day 4 at 0:00 to day 6 at 0:00, which takes in the rows of day 5 and leaves out the
        // alarm of day 1.
        form.SetFromDate(At(4, 0, 0));
        form.SetToDate(At(6, 0, 0));
        form.FillListKinds();
        form.SetListIndex(kind);
        form.LoadList();
        EXPECT_EQ(form.Grid()->horizontalHeaderItem(1)->text().toStdString(), kind == 3 ? "イベント時刻" : "発生時刻");
        return Rows(form);
    }

    TTempFolder Folder;
    std::string Dsn;
    std::unique_ptr<TSqliteServer> Server;
};

TEST_F(AlarmList, BothBackEndsListTheSameRowsAndColours) {
    // The ODBC list is checked against literal texts and then serves as the expected value for the
    // remote one. Whole vectors are compared, so the order of the rows counts too.
    const std::vector<std::string> x = List(Dsn, 1);
    // Newest first; the restored row takes state 2's colours, an unreadable colour text the defaults.
    EXPECT_EQ(x, (std::vector<std::string>{"2031/01/05 11:00:00||5|again#ff0000",
                                           "2031/01/05 10:00:00|2031/01/05 10:30:00|5|１点が領域Ａを超えている#00ff00",
                                           "|||"}));
    EXPECT_EQ(List("*127.0.0.1", 1), x);
    const std::vector<std::string> rs = List(Dsn, 2);
    EXPECT_EQ(rs, (std::vector<std::string>{"2031/01/05 12:00:00||6|R#ffffff", "|||"}));
    EXPECT_EQ(List("*127.0.0.1", 2), rs);
    const std::vector<std::string> events = List(Dsn, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"2031/01/05 09:00:00|処置|交換|sub#c0c0c0", "|||"}));
    EXPECT_EQ(List("*127.0.0.1", 3), events);
    // With the comment table, type 2 is its second name.
    EXPECT_TRUE(List(Dsn, 3, true).at(0).starts_with("2031/01/05 09:00:00|点検|交換|sub"));
}

// Rows another program kept as texts without a fraction, on the period's first second and the
// second before it.
TEST_F(AlarmList, TheRowAtThePeriodsStartIsListedOverOdbc) {
    // The rows go straight into odbc.db, past the log writer, so the remote database doesn't have
    // them and the lists below use Dsn alone.
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", Folder.File("odbc.db"),
                          "insert into KP_Alarm_Log (ID, E_DATE, E_STR, c_type, ERROR_CODE, ERROR_CMT) values "
                          "(90, '2031-01-04 00:00:00', 'edge', 'x', 8, 'midnight'), "
                          "(91, '2031-01-03 23:59:59', 'before', 'x', 8, 'before');"
                          "insert into KP_Event_Log values (90, '2031-01-04 00:00:00', '', 2, 'midnight', ''), "
                          "(91, '2031-01-03 23:59:59', '', 2, 'before', '');"},
                         &out),
              0)
        << out;
    // A time at midnight is shown as its date.
    EXPECT_EQ(List(Dsn, 1),
              (std::vector<std::string>{"2031/01/05 11:00:00||5|again#ff0000",
                                        "2031/01/05 10:00:00|2031/01/05 10:30:00|5|１点が領域Ａを超えている#00ff00",
                                        "2031/01/04||8|midnight#ffffff", "|||"}));
    // The row of 23:59:59 on day 3 is missing here as well, while midnight of day 4 is listed: the
    // start of the period belongs to it.
    EXPECT_EQ(List(Dsn, 3), (std::vector<std::string>{"2031/01/05 09:00:00|処置|交換|sub#c0c0c0",
                                                             "2031/01/04|処置|midnight|#c0c0c0", "|||"}));
}

// A source that fails is said in a box from each of the form's own ways to reload; the program
// holding the form goes on. The remote server's error reaches a caller of LoadList itself.
TEST_F(AlarmList, ASourceThatFailsIsSaidFromTheButtonsAndTheSelector) {
    // Read before the reset, which destroys the server. The forms then ask a port where the server
    // has stopped.
    const int port = Server->Port();
    Server.reset();
    struct TCase {
        std::string Dsn, Box;
    };
    for (const TCase &c : {TCase{"*127.0.0.1", "remote SQLite server 127.0.0.1:" + std::to_string(port) +
                                                   " does not answer"},
                           TCase{"KvNoSuchAlarmSource", "sql error : "}}) {
        SCOPED_TRACE(c.Dsn);
        TKSAlarmListForm form;
        form.FRemotePort = port;
        form.Settings = Settings(c.Dsn);
        form.FillListKinds();
        // The two buttons are clicked. For the selector the signal is emitted directly, so its
        // handler runs whatever index is current.
        for (const char *way : {"Button2", "Button1", "ComboBox1"}) {
            SCOPED_TRACE(way);
            ClearRecordedMessages();
            if (std::string(way) == "ComboBox1")
                emit form.Selector()->currentIndexChanged(1);
            else
                form.findChild<QPushButton *>(way)->click();
            // Exactly one box for each way, with its text compared as a whole. The grid is left
            // with its single closing row.
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].Text, c.Box);
            EXPECT_EQ(form.Grid()->rowCount(), 1);
        }
        ClearRecordedMessages();
        // Called directly, LoadList throws for the remote source and shows no box, whereas for the
        // ODBC source it shows the box itself and returns. A caller has to be ready for both.
        if (c.Dsn.starts_with("*")) {
            EXPECT_THROW(form.LoadList(), ESQLerror);
            EXPECT_TRUE(RecordedMessages().empty());
        } else {
            form.LoadList();
            EXPECT_EQ(RecordedMessages().size(), 1u);
        }
    }
}

TEST_F(AlarmList, SelectorPeriodControlsAndDocument) {
    TKSAlarmListForm form;
    form.Japanese = true;
    form.FRemotePort = Server->Port();
    form.Settings = Settings(Dsn);
    // Leaves kinds 1 and 3 offered, at positions 1 and 2.
    form.Settings.Ttables[1].Visible = false;
    // This condition names neither end of the period, so the date controls have nothing to act on
    // and are expected to be hidden.
    form.Settings.Ttables[2].Condition = "where CMT <> '' order by ETIME desc";
    form.FillListKinds();
    EXPECT_EQ(form.Selector()->count(), 2);
    form.SetListIndex(2); // not offered
    EXPECT_EQ(form.GetListIndex(), 1);
    form.SetListIndex(3);
    // Takes the kind number 3 and reads back as position 2, since kind 2 is not offered.
    EXPECT_EQ(form.GetListIndex(), 2);
    EXPECT_EQ(form.GetSQL(), "where CMT <> '' order by ETIME desc");
    // The signal carries the zero-based index, so 1 is the second entry, kind 3. Its handler
    // brings the date controls in line with the condition.
    emit form.Selector()->currentIndexChanged(1);
    // isVisible() is false for a child of a window that isn't shown, so without this the checks
    // for hidden controls would prove nothing.
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.findChild<QWidget *>("DateTimePicker1")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("Button1")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("Label1")->isVisible());
    // A condition with its start alone keeps the start pickers and their labels.
    form.SetSQL("where ETIME >= :tfrom order by ETIME desc");
    // SetSQL is followed by the selector's signal because the controls are brought up to date in
    // its handler.
    emit form.Selector()->currentIndexChanged(1);
    QApplication::processEvents();
    EXPECT_TRUE(form.findChild<QWidget *>("DateTimePicker1")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("DateTimePicker3")->isVisible());
    EXPECT_TRUE(form.findChild<QWidget *>("Label1")->isVisible());
    // Changing the date picker alone changes the period.
    form.SetSQL(AlarmKinds[2].DefaultCondition);
    // Starts ten minutes after the 09:00 event, so nothing but the closing row is left.
    form.SetFromDate(At(5, 9, 10));
    form.SetToDate(At(6, 0, 0));
    form.LoadList();
    EXPECT_EQ(form.Grid()->rowCount(), 1);

    // The saved file must not contain the password as plain text, yet the settings read back from
    // it must compare equal to the form's.
    form.Settings.PWD = "secret";
    form.SaveParams(Folder.File("a.xml"));
    EXPECT_EQ(ReadFileBytes(Folder.File("a.xml")).find("secret"), std::string::npos);
    const Todbc back = ReadAlarmListDocument(Folder.File("a.xml"));
    EXPECT_EQ(back, form.Settings);
    EXPECT_EQ(AlarmListDocumentBytes(back), ReadFileBytes(Folder.File("a.xml"))) << "written again, the same file";
    // A form with no settings of its own, so what it offers after LoadParams can come from the
    // document alone: two kinds, because the hidden one is stored as hidden.
    TKSAlarmListForm other;
    other.FRemotePort = Server->Port();
    other.LoadParams(Folder.File("a.xml"));
    EXPECT_EQ(other.Settings, form.Settings);
    EXPECT_EQ(other.Selector()->count(), 2);
    // A missing file is reported in the form's language with the path on a second line.
    other.LoadParams(Folder.File("none.xml"));
    EXPECT_EQ(RecordedMessages().back().Text,
              (other.Japanese ? "指定したファイルは見つかりませんでした\r\n" : "File not found\r\n") +
                  Folder.File("none.xml"));
    // DefaultDays isn't a number here. The document is refused as a whole, not taken over in part.
    Folder.Write("bad.xml", "<KORSPCALARMLIST><Props><DefaultDays>x</DefaultDays></Props></KORSPCALARMLIST>");
    other.LoadParams(Folder.File("bad.xml"));
    EXPECT_EQ(other.Settings, form.Settings) << "a damaged document keeps the open settings";
    EXPECT_EQ(other.Selector()->count(), 2);
}

TEST_F(AlarmList, DataSourceDialog) {
    Todbc record = Settings(Dsn);
    // Kind 4 is offered with a table that doesn't exist, so the first OK has to be refused.
    record.Ttables[3].Visible = true;
    record.Ttables[3].LogTable = "NoSuchTable";
    TKSAlarmODBC dialog(record, true, Server->Port());
    // The handler must be set before Execute, which doesn't return until the dialog closes. A
    // refused OK leaves the dialog open, so the steps inside can correct one field after another.
    TDialogDriver::OnNextModal([&dialog](QDialog &d) {
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "p管理図警報テーブルに誤りがあります。");
        // Column 3 holds the table and column 4 the key type; row 3 is kind 4. The table name is
        // accepted in lower case.
        dialog.Grid()->item(3, 3)->setText("kp_alarm_log");
        dialog.Grid()->item(3, 4)->setText("?");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "p管理図警報のKeyに誤りがあります。");
        dialog.Grid()->item(3, 4)->setText("文字");
        // Set before EditCondition, because that call opens the editor as a second modal dialog
        // inside this one and waits for it.
        TDialogDriver::OnNextModal([](QDialog &editor) {
            TDialogDriver::SetText(editor, "Memo1", "where 1 = 1\norder by E_DATE");
            TDialogDriver::Click(editor, "OK");
        });
        dialog.EditCondition(3);
        TDialogDriver::SetText(d, "SpinEdit1", "7");
        TDialogDriver::Click(d, "OK");
    });
    // True means that the last OK passed the checks. The record then holds the edited values.
    ASSERT_TRUE(dialog.Execute());
    // The key type chosen by its text 文字 is stored as the number 2.
    EXPECT_EQ(record.Ttables[3].Key, 2);
    // The editor's line break, entered as "\n", is stored as "\r\n".
    EXPECT_EQ(record.Ttables[3].Condition, "where 1 = 1\r\norder by E_DATE");
    EXPECT_EQ(record.DefaultDays, 7);
}

// A remote server that does not answer the table list is said when the name's field is left
// and on OK; the dialog stays open and Cancel keeps the record.
TEST_F(AlarmList, DataSourceDialogSaysARemoteServerThatDoesNotAnswer) {
    // Taken before the server is destroyed, as the expected message contains the port.
    const int port = Server->Port();
    Server.reset();
    Todbc record = Settings("*127.0.0.1");
    const Todbc before = record;
    TKSAlarmODBC dialog(record, true, port);
    const std::string box = "remote SQLite server 127.0.0.1:" + std::to_string(port) + " does not answer";
    TDialogDriver::OnNextModal([&](QDialog &d) {
        // Called directly in place of moving the focus out of the name's field.
        dialog.ComboBox1Exit();
        ASSERT_FALSE(RecordedMessages().empty());
        // rfind with position 0 tests for a prefix: the message has to begin with this text and
        // may go on after it.
        EXPECT_EQ(RecordedMessages().back().Text.rfind(box, 0), 0u) << RecordedMessages().back().Text;
        // Cleared so that the count of one below belongs to the OK click alone.
        ClearRecordedMessages();
        TDialogDriver::Click(d, "OK");
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_EQ(RecordedMessages()[0].Text.rfind(box, 0), 0u) << RecordedMessages()[0].Text;
        // Button2 is Cancel. It makes Execute return false, and the record must be equal to the
        // copy taken before.
        TDialogDriver::Click(d, "Button2");
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(record, before);
}

// The English dialog: a data source that is not listed is refused, one typed in another case is
// stored as listed; a kind that is not offered is kept as its row holds it, without checks.
std::string LowerAscii(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 127.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(AlarmList, DataSourceDialogChecksOnlyWhatIsOffered) {
    // A system data source, as the dialog lists them.
    const std::string listed = UniqueDataSourceName("KvAlarmsSys");
    // The name has to be among the system sources before the dialog is made, so that the dialog
    // can list it.
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(listed, Folder.File("odbc.db")));
    Todbc record = Settings(listed);
    record.Ttables[4] = {false, "NoSuchTable", "", "", 7};
    TKSAlarmODBC dialog(record, false, Server->Port());
    // Collects the message after each refused OK, to be compared in one go once the dialog has
    // closed. An empty entry would mean that no message came.
    std::vector<std::string> said;
    TDialogDriver::OnNextModal([&](QDialog &d) {
        TDialogDriver::SetText(d, "ComboBox1", "nosuch");
        TDialogDriver::Click(d, "OK");
        said.push_back(RecordedMessages().empty() ? "" : RecordedMessages().back().Text);
        // Each step mends the last fault and brings in the next, so the three messages come in a
        // known order: source name, table, key.
        TDialogDriver::SetText(d, "ComboBox1", LowerAscii(listed));
        dialog.Grid()->item(0, 3)->setText("Nope");
        TDialogDriver::Click(d, "OK");
        said.push_back(RecordedMessages().empty() ? "" : RecordedMessages().back().Text);
        dialog.Grid()->item(0, 3)->setText("kp_alarm_log");
        dialog.Grid()->item(2, 4)->setText("?");
        TDialogDriver::Click(d, "OK");
        said.push_back(RecordedMessages().empty() ? "" : RecordedMessages().back().Text);
        dialog.Grid()->item(2, 4)->setText("TIME");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(said, (std::vector<std::string>{"DSN is illegal", "X Chart AlarmTable illegal", "Event Key illegal"}));
    // The source name typed in lower case is replaced by its listed spelling, whereas the table
    // name in the next check stays as it was typed.
    EXPECT_EQ(record.DSN, listed);
    EXPECT_EQ(record.Ttables[0].LogTable, "kp_alarm_log");
    EXPECT_FALSE(record.Ttables[4].Visible);
    EXPECT_EQ(record.Ttables[4].LogTable, "NoSuchTable");
    EXPECT_EQ(record.Ttables[4].Key, 7);
}

} // namespace
