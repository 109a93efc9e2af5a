// The record editor's window on a SQLite database through ODBC: the table selector and the
// proposed date, the user check, edits saved, refused and rolled back, cells painted red where
// they differ from the loaded values, and the remote road through the host's edit callback to
// the server's WebFunc.
#include "reporthelpers/recordeditor/FormMain.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Graphics.h"
#include "reporthelpers/recordeditor/tests/EditorDatabase.h"
#include "shared/services/db/tests/PostgresServer.h"

#include <QFontMetrics>
#include <QImage>

#include <fstream>

using namespace recordeditor;

namespace {

// GoogleTest takes ownership of this object and runs SetUp once, before the first test. The
// library path has to be set before a form loads the user check, and Qt needs its application
// object before the first widget is created.
class TFormEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The user check finds the recording stand-in first.
        setenv("KORVANE_LIB_PATH", (std::string(KV_FAKE_GUARD_DIR) + ":" + KV_BIN_DIR).c_str(), 1);
        TApplication::Ensure();
    }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TFormEnvironment);

std::string Document(const std::string &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KorvaneReportAssistant>" + body + "</KorvaneReportAssistant>";
}

// EXPECT is used because a function that returns a value cannot use ASSERT; after a failed parse
// the test goes on with whatever rep then holds.
TRepSetting Setting(const std::string &body) {
    TRepSetting rep;
    EXPECT_TRUE(ParseRepSetting(Document(body), rep));
    return rep;
}

// Each entry is the shown name and the slot number stored with it, such as "流量=3".
std::vector<std::string> Entries(const TFormMain &form) {
    std::vector<std::string> out;
    for (int i = 0; i < form.cmbTable->count(); ++i)
        out.push_back(form.cmbTable->itemText(i).toStdString() + "=" +
                      form.cmbTable->itemData(i).toString().toStdString());
    return out;
}

// The stored number is the setting's table slot, not the position in the list: TableName is 0 and
// TableName3 is 3, with nothing listed for the gap between. An aggregate yearly setting lists only
// AggrTableName, and a daily aggregate setting without one still opens, with an empty selector.
// The copy-type yearly setting does not open at all.
TEST(FormMain, SelectorAndDateFollowTheSetting) {
    // Opened on 2015/01/15: the month and the year before lie in the year before.
    const TDateTime opened = EncodeDate(2015, 1, 15);
    struct TCase {
        std::string body;
        bool opens;
        std::vector<std::string> entries;
        TDateTime date;
    } cases[] = {
        {"<TableName>A</TableName><TableName3>B</TableName3><TableDispName3>流量</TableDispName3>",
         true,
         {"A=0", "流量=3"},
         EncodeDate(2015, 1, 14)},
        {"<ReportType>1</ReportType><TableName>A</TableName>",
         true,
         {"A=0"},
         EncodeDate(2014, 12, 1)},
        {"<ReportType>2</ReportType><CollectType>1</CollectType><AggrTableName>M</AggrTableName>"
         "<TableName5>X</TableName5>",
         true,
         {"M=0"},
         EncodeDate(2014, 1, 1)},
        {"<CollectType>1</CollectType><TableName>X</TableName>", true, {}, EncodeDate(2015, 1, 14)},
        {"<ReportType>2</ReportType><TableName>A</TableName>", false, {}, 0},
    };
    for (const TCase &c : cases) {
        TFormMain form;
        // Today must be replaced before DoEdit, which proposes the date from it: the day before
        // for a daily report, the first of the month before for a monthly one, and January 1 of
        // the year before for a yearly one.
        form.Today = [&] { return opened; };
        ASSERT_EQ(form.DoEdit(Setting(c.body), false), c.opens) << c.body;
        if (!c.opens)
            continue;
        EXPECT_EQ(Entries(form), c.entries) << c.body;
        EXPECT_EQ(DateTimeToText(form.TargetDate()), DateTimeToText(c.date)) << c.body;
        EXPECT_FALSE(form.EditMode());
        // isHidden reads the button's own flag. isVisible would be false for every button here,
        // because the form is never shown.
        EXPECT_EQ(form.btnAggrgate->isHidden(), form.fEdit.fRep.CollectType != ckAggregate);
    }
}

// Each test gets a fixture of its own and so a new database file. Its two rows, at 09:00 and
// 10:00, are what the grid positions in the tests refer to: row 0 holds the captions and hour h
// sits in row h + 1, so they appear in rows 10 and 11.
class FormMainDb : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        Db.Sql("CREATE TABLE HOURLY (TIME timestamp, FLOW varchar(20), NOTE varchar(40))");
        Db.Sql("INSERT INTO HOURLY VALUES (#2015/03/10 09:00:00#, '9', 'a')");
        Db.Sql("INSERT INTO HOURLY VALUES (#2015/03/10 10:00:00#, '10', 'b')");
        Db.CreateHistory();
        // TableCol and ColDispName are matched by position, so FLOW is shown as 流量. A test may
        // append more elements, because Document adds the closing root tag later.
        Body = "<ODBCName>" + Db.Dsn +
               "</ODBCName><TableName>HOURLY</TableName><TableCol>TIME,FLOW,NOTE</TableCol>"
               "<ColDispName>時刻,流量,備考</ColDispName><SaveType>5</SaveType><HistTable>EDITS</HistTable>"
               "<DialogCaption>データ修正</DialogCaption>";
    }
    // DoEdit proposes a date of its own, so the target date is set after it and before the search;
    // otherwise the search would miss the rows of 2015/03/10.
    void Open(TFormMain &form, const std::string &extra = {}) {
        ASSERT_TRUE(form.DoEdit(Setting(Body + extra), false));
        form.SetTargetDate(EncodeDate(2015, 3, 10));
        form.btnSearchClick();
    }
    // The colour in the middle of a grid cell as the window shows it.
    static QRgb CellColour(TFormMain &form, int col, int row) {
        // The form is shown first so that the grid has its real layout when it is drawn and
        // measured.
        form.show();
        const QImage image = form.MOStringGridData->grab().toImage();
        const TRect r = form.MOStringGridData->CellRect(col, row);
        // The point is centred across the cell but only 3 pixels above its bottom edge, where text
        // is less likely to cover the background. It must lie inside the picture, so the cell has
        // to be in the visible part of the grid.
        return image.pixel((r.Left + r.Right) / 2, r.Bottom - 3);
    }
    TEditorDatabase Db;
    std::string Body;
};

TEST_F(FormMainDb, SearchFillsTheSlotsAndSaveWritesTheEdits) {
    TFormMain form;
    Open(form);
    ASSERT_TRUE(form.EditMode());
    TMOStringGrid &g = *form.MOStringGridData;
    EXPECT_EQ(form.Caption(), "データ修正");
    // One caption row and 24 hourly slots, although the table has only two rows for the day.
    EXPECT_EQ(g.RowCount(), 25);
    EXPECT_EQ(g.Cells(1, 0), "流量");
    EXPECT_EQ(g.Cells(0, 11), "2015/03/10 10:00:00");
    EXPECT_EQ(g.Cells(1, 11), "10");
    // "10.0" equals the loaded "10" as a number, so the cell is not marked; "11" differs and turns
    // red.
    g.SetCells(1, 11, "10.0");
    EXPECT_NE(CellColour(form, 1, 11), qRgb(255, 0, 0));
    g.SetCells(1, 11, "11");
    EXPECT_EQ(CellColour(form, 1, 11), qRgb(255, 0, 0));
    form.MOStringGridData->grab().save(QString::fromStdString(Db.Temp.File("grid.png")));
    // The picture of the whole window is written only when the variable names a folder, so a
    // normal run leaves nothing outside its temporary folder.
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        form.grab().save(QString(keep) + "/record-editor.png");
    // Row 13 is the 12:00 slot, which has no record yet, so the save must insert one there, while
    // the edit in row 11 updates a record.
    g.SetCells(1, 13, "12.5");
    // These values go into the history rows, so they must be set before the save.
    form.SetHistInfo("pc1", "tanaka", "計器交換");
    form.btnSaveClick();
    EXPECT_TRUE(RecordedMessages().empty()) << RecordedMessages().front().Text;
    EXPECT_EQ(Db.Rows("SELECT TIME, FLOW, NOTE FROM HOURLY ORDER BY TIME"),
              "2015/03/10 09:00:00|9|a;2015/03/10 10:00:00|11|b;2015/03/10 12:00:00|12.5|;");
    // The history gets one row for each changed column: FLOW from 10 to 11 as UPDATE, and FLOW
    // from nothing to 12.5 as INSERT. The NOTE left empty in the new record gets none, nor does
    // the passing "10.0".
    EXPECT_EQ(Db.Rows("SELECT KvDBEDIT_CLIENT, KvDBEDIT_USERNAME, KvDBEDIT_KIND, KvDBEDIT_COLUMN, KvDBEDIT_OLDVALUE, "
                      "KvDBEDIT_NEWVALUE, KvDBEDIT_REASON FROM EDITS ORDER BY KvDBEDIT_TDATE"),
              "pc1|tanaka|UPDATE|FLOW|10|11|計器交換;pc1|tanaka|INSERT|FLOW||12.5|計器交換;");
    // The save searched again: the new values are the loaded ones and nothing is red.
    EXPECT_TRUE(form.EditMode());
    EXPECT_EQ(g.Cells(1, 11), "11");
    EXPECT_NE(CellColour(form, 1, 11), qRgb(255, 0, 0));
}

// The stored 1.25 is shown as "1.2" with one decimal digit. Comparing that shown text with the
// stored value would paint an untouched cell red, so a cell counts as changed only when it departs
// from what was shown.
TEST_F(FormMainDb, AValueShownRoundedIsNotMarkedChanged) {
    Db.Sql("UPDATE HOURLY SET FLOW = '1.25' WHERE FLOW = '9'");
    TFormMain form;
    Open(form, "<DecimalDigits>1</DecimalDigits>");
    ASSERT_EQ(form.MOStringGridData->Cells(1, 10), "1.2");
    EXPECT_NE(CellColour(form, 1, 10), qRgb(255, 0, 0));
    form.MOStringGridData->SetCells(1, 10, "1.3");
    EXPECT_EQ(CellColour(form, 1, 10), qRgb(255, 0, 0));
}

// The replacement caption has spaces and parentheses but no comma, because a comma would split it
// into two captions and shift those after it. The width is measured with the grid's own font.
TEST_F(FormMainDb, ColumnsAreAsWideAsTheirCaptions) {
    const std::string longCaption = "流量 (m3/h) 第二計測系統の積算値";
    const std::size_t at = Body.find("流量");
    Body.replace(at, std::string("流量").size(), longCaption);
    TFormMain form;
    Open(form);
    TMOStringGrid &g = *form.MOStringGridData;
    ASSERT_EQ(g.Cells(1, 0), longCaption);
    const QFontMetrics metrics(ToQFont(g.Font()));
    EXPECT_GE(g.ColWidths(1), metrics.horizontalAdvance(QString::fromStdString(longCaption)));
}

TEST_F(FormMainDb, ResetAndCancelBringTheLoadedValuesBack) {
    TFormMain form;
    Open(form);
    form.MOStringGridData->SetCells(2, 10, "changed");
    // Reset restores the loaded values and stays in edit mode. Cancel, below, restores them too
    // but goes back to search mode. Neither writes to the database.
    form.btnResetClick();
    EXPECT_EQ(form.MOStringGridData->Cells(2, 10), "a");
    EXPECT_TRUE(form.EditMode());
    form.MOStringGridData->SetCells(2, 10, "changed");
    form.btnCancelClick();
    EXPECT_EQ(form.MOStringGridData->Cells(2, 10), "a");
    EXPECT_FALSE(form.EditMode());
    EXPECT_TRUE(form.btnSearch->isEnabled());
    EXPECT_EQ(Db.Rows("SELECT NOTE FROM HOURLY ORDER BY TIME"), "a;b;");
}

TEST_F(FormMainDb, AMissingHistoryTableIsAskedForAndNoSavesNothing) {
    Db.Sql("DROP TABLE EDITS");
    // IDNO has to come first: both rounds share one database, and the IDYES round changes it.
    // After IDNO the value is still 9; after IDYES it is 99, saved without a history.
    for (int answer : {IDNO, IDYES}) {
        TFormMain form;
        Open(form);
        form.MOStringGridData->SetCells(1, 10, "99");
        ClearRecordedMessages();
        // The answer is queued before the click, because the question is asked and answered inside
        // btnSaveClick.
        PushMessageBoxAnswer(answer);
        form.btnSaveClick();
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_EQ(RecordedMessages()[0].Text, "修正履歴テーブル EDITS が存在しませんが宜しいですか？");
        EXPECT_EQ(Db.Rows("SELECT FLOW FROM HOURLY ORDER BY TIME"), answer == IDNO ? "9;10;" : "99;10;");
    }
}

// The history table is rebuilt with KvDBEDIT_REASON as NOT NULL. No reason is set here, and an
// empty one is stored as NULL, so the history insert fails after the table itself was found.
TEST_F(FormMainDb, AFailedSaveRollsBackAndShowsTheCause) {
    Db.Sql("DROP TABLE EDITS");
    Db.Sql("CREATE TABLE EDITS (KvDBEDIT_DATE timestamp, KvDBEDIT_CLIENT text, KvDBEDIT_USERNAME text, "
           "KvDBEDIT_TABLE text, KvDBEDIT_KIND text, KvDBEDIT_TDATE timestamp, KvDBEDIT_COLUMN text, "
           "KvDBEDIT_OLDVALUE text, KvDBEDIT_NEWVALUE text, KvDBEDIT_REASON text NOT NULL)");
    TFormMain form;
    Open(form);
    // One edit updates the 09:00 record and the other would insert one at 14:00. Both must be gone
    // afterwards, which shows that the data and the history share one transaction.
    form.MOStringGridData->SetCells(1, 10, "90");
    form.MOStringGridData->SetCells(1, 15, "14");
    ClearRecordedMessages();
    form.btnSaveClick();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("NOT NULL"), std::string::npos) << RecordedMessages()[0].Text;
    EXPECT_EQ(Db.Rows("SELECT FLOW FROM HOURLY ORDER BY TIME"), "9;10;");
    EXPECT_EQ(Db.Rows("SELECT COUNT(*) FROM EDITS"), "0;");
    // The edits stay on the grid for another try.
    EXPECT_EQ(form.MOStringGridData->Cells(1, 10), "90");
}

// The setting is written out instead of using Body, and it has no SaveType. The grid then ends
// with two rows, where Body gives 25, and with nothing found there is nothing to edit.
TEST_F(FormMainDb, ASearchWithoutRowsStaysInSearchMode) {
    TFormMain form;
    ASSERT_TRUE(form.DoEdit(Setting("<ODBCName>" + Db.Dsn +
                                    "</ODBCName><TableName>HOURLY</TableName>"
                                    "<TableCol>TIME,FLOW</TableCol>"),
                            false));
    form.SetTargetDate(EncodeDate(2016, 1, 1));
    form.btnSearchClick();
    EXPECT_FALSE(form.EditMode());
    EXPECT_EQ(form.MOStringGridData->RowCount(), 2);
}

// The user check is steered through environment variables, which must be set before DoEdit because
// the check runs inside it. An answer of 0 makes DoEdit return false, so the editor never opens.
TEST_F(FormMainDb, TheUserCheckGuardsTheEditorAndNamesTheEditor) {
    const std::string log = Db.Temp.File("guard.log");
    setenv("KV_FAKE_GUARD_LOG", log.c_str(), 1);
    setenv("KV_FAKE_GUARD_USER", "suzuki", 1);
    setenv("KV_FAKE_GUARD_COMMENT", "reason7", 1);
    const std::string check = "<SecEnable>true</SecEnable><SecAuth1>12</SecAuth1><SecAuth2>3</SecAuth2>"
                              "<SecDlgType>1</SecDlgType><SecReasonID>4</SecReasonID>";
    setenv("KV_FAKE_GUARD_ANSWER", "0", 1);
    {
        TFormMain form;
        EXPECT_FALSE(form.DoEdit(Setting(Body + check), false));
    }
    setenv("KV_FAKE_GUARD_ANSWER", "1", 1);
    TFormMain form;
    Open(form, check);
    // The name and reason come from the check itself. SetHistInfo is not called in this test, yet
    // the history row carries both.
    EXPECT_EQ(form.fEdit.fstrUser, "suzuki");
    EXPECT_EQ(form.fEdit.fstrReason, "reason7");
    form.MOStringGridData->SetCells(2, 11, "c");
    form.btnSaveClick();
    EXPECT_EQ(Db.Rows("SELECT KvDBEDIT_USERNAME, KvDBEDIT_REASON FROM EDITS"), "suzuki|reason7;");
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    // The log is in the ANSI code page and is converted before the search. The values 12, 3, 1 and
    // 4 are SecAuth1, SecAuth2, SecDlgType and SecReasonID from the setting, and the last text is
    // its DialogCaption.
    EXPECT_NE(AnsiToUtf8(first).find("|12|3|1|0||0|4|認証ダイアログ|データ修正|"), std::string::npos)
        << AnsiToUtf8(first);
    // Environment variables last as long as the process, so they are removed before another test
    // opens a form.
    for (const char *name :
         {"KV_FAKE_GUARD_LOG", "KV_FAKE_GUARD_USER", "KV_FAKE_GUARD_COMMENT", "KV_FAKE_GUARD_ANSWER"})
        unsetenv(name);
}

// The operator panel's edit callback as a host writes it: every request goes to the server's
// WebFunc, whose reply is handed back with the server's own free procedure.
using TWebFunc = int (*)(const void *, std::int32_t, void **, std::int32_t *, void (**)(void *));
// The callback is a plain function pointer and cannot capture anything, so the server function and
// the call counter are globals. The test sets both before it opens the form.
TWebFunc gServer = nullptr;
int gHostCalls = 0;

// The reply is not copied: the server's buffer is passed on together with the procedure that frees
// it, so the memory is released by the side that allocated it.
std::int32_t ForwardToServer(void *, const void *request, std::int32_t length, char16_t **reply,
                             std::int32_t *replyLength, PFreeProc *release) {
    ++gHostCalls;
    // It starts as null so that a request without a reply hands the form a null pointer, not an
    // unset one.
    void *answer = nullptr;
    gServer(request, length, &answer, replyLength, reinterpret_cast<void (**)(void *)>(release));
    *reply = static_cast<char16_t *>(answer);
    return 0xFFFF;
}

TEST_F(FormMainDb, RemoteEditsTravelThroughTheHostToTheServer) {
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(std::string(KV_BIN_DIR) + "/libRecordEditor.so"));
    gServer = library.Bind<TWebFunc>("WebFunc");
    ASSERT_NE(gServer, nullptr);
    gHostCalls = 0;
    int context = 0;
    TFormMain form;
    // The remote fields must be filled before Open, because its search already goes through the
    // callback. The setting travels as a whole document, which the server parses for itself.
    form.fEdit.fbInWeb = true;
    form.fEdit.fsrRepFile = Document(Body);
    form.fEdit.fEditNotify = &ForwardToServer;
    form.fEdit.fpClass = &context;
    Open(form);
    // Only the search reaches the host; opening the editor sends nothing.
    EXPECT_EQ(gHostCalls, 1);
    ASSERT_TRUE(form.EditMode());
    EXPECT_FALSE(form.btnToExcel->isEnabled());
    EXPECT_EQ(form.MOStringGridData->Cells(2, 10), "a");
    // The comma is also the separator of the rows text, so this value arrives whole only if it is
    // quoted on the way. The second edit, in the 15:00 slot, makes the server insert a record.
    form.MOStringGridData->SetCells(2, 10, "with, comma");
    form.MOStringGridData->SetCells(1, 16, "15");
    form.SetHistInfo("panel", "sato", "");
    form.btnSaveClick();
    EXPECT_EQ(gHostCalls, 3); // the save and the search after it
    EXPECT_EQ(Db.Rows("SELECT TIME, FLOW, NOTE FROM HOURLY ORDER BY TIME"),
              "2015/03/10 09:00:00|9|with, comma;2015/03/10 10:00:00|10|b;2015/03/10 15:00:00|15|;");
    // One history row for the update and one for the insert. The empty reason is stored as NULL,
    // not as an empty text, which the filter proves.
    EXPECT_EQ(
        Db.Rows("SELECT KvDBEDIT_CLIENT, KvDBEDIT_USERNAME, KvDBEDIT_REASON FROM EDITS WHERE KvDBEDIT_REASON IS NULL"),
        "panel|sato|;panel|sato|;");
    EXPECT_EQ(form.MOStringGridData->Cells(2, 10), "with, comma");
    // Without a callback the remote search answers no rows.
    form.fEdit.fEditNotify = nullptr;
    form.btnSearchClick();
    EXPECT_EQ(form.MOStringGridData->Cells(2, 10), "");
}

} // namespace

namespace {

// The same window on a PostgreSQL server the test starts, through its ODBC driver.
TEST(FormMainPostgres, EditsAreSavedAndAFailedSaveRollsBack) {
    // The server belongs to this test, and where none can be started the test is skipped, not
    // failed.
    TPostgresServer server;
    if (!server.Started())
        GTEST_SKIP() << "no PostgreSQL server could be started here";
    TTempFolder temp;
    temp.Write("odbc.ini", "[KvFormPg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                               std::to_string(server.Port()) + "\nDatabase=postgres\nUsername=postgres\n");
    // The driver manager looks for the data source when a connection is made, so the variable has
    // to be set before the form connects.
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    auto sql = [&](const std::string &statement) {
        TLocalODBC db;
        db.Connect(server.ConnectionText());
        ASSERT_TRUE(db.Connected());
        db.Exec(statement, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    };
    auto rows = [&](const std::string &statement) {
        TLocalODBC db;
        db.Connect(server.ConnectionText());
        db.Exec(statement, 0);
        std::string out;
        // 0 and 1 are ODBC's success and success with information; any other code, such as 100 for
        // no more data, ends the loop.
        for (int rc = db.FetchNext(); rc == 0 || rc == 1; rc = db.FetchNext())
            out += db.FieldString(0) + ";";
        return out;
    };
    // PostgreSQL folds unquoted names to lower case, so this table answers to the HOURLY of the
    // setting, and edits below to EDITS.
    sql("CREATE TABLE hourly (time timestamp, flow varchar(20))");
    sql("INSERT INTO hourly VALUES (#2015/03/10 10:00:00#, '10')");
    sql("CREATE TABLE edits (KvDBEDIT_DATE timestamp, KvDBEDIT_CLIENT text, KvDBEDIT_USERNAME text, "
        "KvDBEDIT_TABLE text, KvDBEDIT_KIND text, KvDBEDIT_TDATE timestamp, KvDBEDIT_COLUMN text, "
        "KvDBEDIT_OLDVALUE text, KvDBEDIT_NEWVALUE text, KvDBEDIT_REASON text NOT NULL)");
    TFormMain form;
    ASSERT_TRUE(form.DoEdit(Setting("<ODBCName>KvFormPg</ODBCName><ODBCUid>postgres</ODBCUid>"
                                    "<TableName>HOURLY</TableName><TableCol>TIME,FLOW</TableCol>"
                                    "<SaveType>5</SaveType><HistTable>EDITS</HistTable>"),
                            false));
    form.SetTargetDate(EncodeDate(2015, 3, 10));
    form.btnSearchClick();
    ASSERT_TRUE(form.EditMode());
    EXPECT_EQ(form.MOStringGridData->Cells(1, 11), "10");
    // Without a reason the history row is refused: nothing of the save stays.
    form.MOStringGridData->SetCells(1, 11, "11");
    ClearRecordedMessages();
    form.btnSaveClick();
    EXPECT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(rows("SELECT flow FROM hourly"), "10;");
    // The edit is still on the grid, so adding a reason and clicking again is enough. PostgreSQL
    // refuses further statements in a failed transaction until it is rolled back, so this save
    // also shows that the first one was properly ended.
    form.SetHistInfo("pc", "ito", "点検");
    form.btnSaveClick();
    EXPECT_EQ(rows("SELECT flow FROM hourly"), "11;");
    EXPECT_EQ(rows("SELECT KvDBEDIT_REASON FROM edits"), "点検;");
    unsetenv("ODBCINI");
}

} // namespace
