// WebFunc of libRecordEditor.so, loaded as the web server loads it: a LOAD answers the rows of
// the server's database, a SAVE of edited rows writes them with their history.
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "reporthelpers/editrequest/EditRequest.h"
#include "reporthelpers/recordeditor/RecordEdit.h"
#include "shared/services/db/LocalODBC.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace recordeditor;

namespace {

using TWebFunc = int (*)(const void *, std::int32_t, void **, std::int32_t *, void (**)(void *));

// Each test runs against a SQLite file, an ODBC data source and a report setting of its own.
// WebFunc reaches the file through the data source named in the setting, while Sql and Column open
// it directly by driver and path. What a test prepares or checks therefore does not pass through
// the code under test.
class WebFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Library.Load(std::string(KV_BIN_DIR) + "/libRecordEditor.so"));
        WebFunc = Library.Bind<TWebFunc>("WebFunc");
        ASSERT_NE(WebFunc, nullptr);
        // The driver manager keeps what it read of a data source: every database gets a name of its own.
        static int next = 0;
        const std::string dsn = "KvWebEdit" + std::to_string(++next);
        Temp.Write("odbc.ini", "[" + dsn + "]\nDriver=SQLite3\nDatabase=" + Temp.File("web.db") + "\n");
        // The data source exists just in this test's odbc.ini, so the variable has to be set
        // before WebFunc connects by name.
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
        // SQLite does not enforce the length in varchar(5). The CHECK is what makes a
        // six-character value fail, which the refusal test needs.
        Sql("CREATE TABLE DAILY (TIME timestamp, FLOW varchar(5) CHECK (length(FLOW) <= 5))");
        Sql("CREATE TABLE EDITS (KvDBEDIT_DATE timestamp, KvDBEDIT_CLIENT text, KvDBEDIT_USERNAME text, "
            "KvDBEDIT_TABLE text, KvDBEDIT_KIND text, KvDBEDIT_TDATE timestamp, KvDBEDIT_COLUMN text, "
            "KvDBEDIT_OLDVALUE text, KvDBEDIT_NEWVALUE text, KvDBEDIT_REASON text)");
        Sql("INSERT INTO DAILY VALUES (#2015/03/02 00:00:00#, '10')");
        // March 3 is left free between the two records, so saving it is an insert while saving
        // March 2 is an update.
        Sql("INSERT INTO DAILY VALUES (#2015/03/04 00:00:00#, '30')");
        // Tables 0 and 1 are unused: the request names table 2 by its number.
        Setting = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><KorvaneReportAssistant><ReportType>1</ReportType>"
                  "<ODBCName>" +
                  dsn +
                  "</ODBCName><TableName2>DAILY</TableName2><TableCol2>TIME,FLOW</TableCol2>"
                  "<SaveType2>9</SaveType2><HistTable>EDITS</HistTable></KorvaneReportAssistant>";
    }
    void TearDown() override { unsetenv("ODBCINI"); }

    // The ASSERT leaves this helper alone: a failed statement marks the test as failed, but the
    // test body goes on after the call.
    void Sql(const std::string &sql) {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + Temp.File("web.db"));
        db.Exec(sql, 0);
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    }
    // Joins the first field of the rows, each followed by ";", so three rows read "11;20;30;" and
    // no rows read "". Expected texts need an ORDER BY when more than one row can come back.
    std::string Column(const std::string &sql) {
        TLocalODBC db;
        db.Connect("DRIVER=SQLite3;Database=" + Temp.File("web.db"));
        db.Exec(sql, 0);
        std::string out;
        for (int rc = db.FetchNext(); rc == 0 || rc == 1; rc = db.FetchNext())
            out += db.FieldString(0) + ";";
        return out;
    }
    // The reply as text; "false" when WebFunc answered false, followed by its reply when it gave one.
    std::string Call(const TEditRequest &request) {
        const std::string bytes = WriteEditRequest(request);
        void *reply = nullptr;
        // A value WebFunc would not give as a length: finding it unchanged later proves that a
        // call without a reply left the size alone.
        std::int32_t size = -7;
        void (*release)(void *) = nullptr;
        const int result = WebFunc(bytes.data(), std::int32_t(bytes.size()), &reply, &size, &release);
        // The release function is expected on failure too, since a refusal can also bring a reply
        // that has to be given back.
        EXPECT_NE(release, nullptr);
        std::string text;
        if (reply) {
            // The size counts bytes and includes the terminator, hence the halving and the
            // pop_back. An empty answer is 2 bytes: one unit, which is removed, leaving "".
            std::u16string units(static_cast<const char16_t *>(reply), size_t(size) / 2);
            EXPECT_EQ(units.back(), u'\0');
            units.pop_back();
            // The reply is the library's memory and goes back through the library's own function.
            // The units were copied before, so the text can still be converted afterwards.
            release(reply);
            text = Utf16ToUtf8(units);
        }
        // 0xFFFF is success, and the one other result accepted is 0. A failure without a reply
        // must not have touched the size.
        if (result != 0xFFFF) {
            EXPECT_EQ(result, 0);
            if (!reply) {
                EXPECT_EQ(size, -7);
            }
            return reply ? "false: " + text : "false";
        }
        return text;
    }
    TTempFolder Temp;
    TDynamicLibrary Library;
    // Bound anew in SetUp for each test, because the library is loaded per fixture object.
    TWebFunc WebFunc = nullptr;
    std::string Setting;
};

} // namespace

// Follows one month through load, save and a repeated save, checking the table and the history
// after the first save and the history again after the second.
TEST_F(WebFuncTest, LoadThenSaveOnTheServersDatabase) {
    TEditRequest load;
    load.Command = "load";
    load.Setting = Setting;
    load.Table = 2;
    // A day in the middle of the month stands for the whole month: 31 rows come back, with March 1
    // at index 0 and so March 2 at index 1.
    load.Date = EncodeDate(2015, 3, 15);
    const std::string rows = Call(load);
    const auto lines = SplitRowsText(rows);
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[1], (std::vector<std::string>{"2015/03/02 00:00:00", "10"}));
    EXPECT_EQ(lines[2], (std::vector<std::string>{"2015/03/03 00:00:00"})) << "a day without a record: its key alone";

    TEditRequest save = load;
    save.Command = "SAVE";
    // The rows are out of date order and mix three cases: March 3 is new, March 2 changes from 10
    // to 11, and March 4 repeats the stored 30, which must leave no history.
    save.Rows = RowsText({{"2015/03/03 00:00:00", "20"}, {"2015/03/02 00:00:00", "11"}, {"2015/03/04 00:00:00", "30"}});
    save.Client = "panel-1";
    save.User = "operator";
    save.Reason = "meter swap";
    EXPECT_EQ(Call(save), "");
    EXPECT_EQ(Column("SELECT FLOW FROM DAILY ORDER BY TIME"), "11;20;30;");
    // In SQLite, joining with NULL gives NULL. "INSERT >20" thus also shows that the old value of
    // a new record is stored as empty text.
    EXPECT_EQ(Column("SELECT KvDBEDIT_KIND || ' ' || KvDBEDIT_OLDVALUE || '>' || KvDBEDIT_NEWVALUE || ' ' || "
                     "KvDBEDIT_USERNAME FROM EDITS ORDER BY KvDBEDIT_KIND"),
              "INSERT >20 operator;UPDATE 10>11 operator;");
    // The same rows again write nothing.
    EXPECT_EQ(Call(save), "");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM EDITS"), "2;");
}

// A setting that is no report setting and a request cut short both answer false, whereas a month
// without records is a successful load.
TEST_F(WebFuncTest, RequestsThatCannotBeReadAnswerFalse) {
    TEditRequest bad;
    bad.Command = "LOAD";
    bad.Setting = "<NotASetting/>";
    EXPECT_EQ(Call(bad), "false");
    // Call would write a complete request, so the shortened bytes go to WebFunc directly.
    const std::string cut = WriteEditRequest(bad).substr(0, 10);
    void *reply = nullptr;
    std::int32_t size = 0;
    void (*release)(void *) = nullptr;
    EXPECT_EQ(WebFunc(cut.data(), std::int32_t(cut.size()), &reply, &size, &release), 0);
    EXPECT_NE(release, nullptr);
    // Nothing found: only the terminator.
    TEditRequest none;
    none.Command = "LOAD";
    none.Setting = Setting;
    none.Table = 2;
    none.Date = EncodeDate(2016, 1, 1);
    const std::string rows = Call(none);
    EXPECT_EQ(SplitRowsText(rows).size(), 31u) << "the month's empty slots";
}

namespace {

// Bridge is a plain function without access to the fixture, so it finds WebFunc here. A test that
// uses Bridge must set this from its own fixture before the editor loads or saves.
TWebFunc gServer = nullptr;

// The host's edit callback as the web server bridges it: the request to WebFunc, its reply back.
std::int32_t Bridge(void *, const void *request, std::int32_t length, char16_t **reply, std::int32_t *replyLength,
                    PFreeProc *release) {
    // WebFunc's result is dropped and 0xFFFF is returned whatever happened, so the editor can tell
    // a refusal just by the reply, or by its absence.
    gServer(request, length, reinterpret_cast<void **>(reply), replyLength, release);
    return 0xFFFF;
}

} // namespace

// Checks the refusal twice: first in WebFunc's raw reply, then through TRecordEdit, which must
// pass the database's message on to OnError.
TEST_F(WebFuncTest, ARefusedSaveAndAFailedSearchAreSaidToTheEditor) {
    TEditRequest save;
    save.Command = "SAVE";
    save.Setting = Setting;
    save.Table = 2;
    save.Date = EncodeDate(2015, 3, 15);
    // At the column's limit and one past it: the database refuses the second and keeps neither.
    save.Rows = RowsText({{"2015/03/02 00:00:00", "12345"}, {"2015/03/03 00:00:00", "123456"}});
    const std::string refusal = Call(save);
    EXPECT_EQ(refusal.rfind("false: ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("CHECK constraint failed"), std::string::npos) << refusal;
    // The first row was valid on its own, yet March 2 still reads 10: the rows of a save are
    // written together or not at all, and the history with them.
    EXPECT_EQ(Column("SELECT FLOW FROM DAILY ORDER BY TIME"), "10;30;");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM EDITS"), "0;");

    gServer = WebFunc;
    int context = 0;
    recordeditor::TRecordEdit edit;
    edit.fbInWeb = true;
    // In this mode the field takes the setting's text itself, not a file name. The same text is
    // also parsed into fRep below.
    edit.fsrRepFile = Setting;
    edit.fEditNotify = &Bridge;
    edit.fpClass = &context;
    edit.fTable = 2;
    edit.fDate = save.Date;
    ASSERT_TRUE(ParseRepSetting(Setting, edit.fRep));
    std::vector<std::string> errors;
    edit.OnError = [&](const std::string &m) { errors.push_back(m); };
    ASSERT_TRUE(edit.LoadTableData());
    edit.Grid[1][1] = "12345";
    // Row 2 is March 3, for which the server sends the key alone. Writing cell 1 relies on
    // LoadTableData having widened the row to the column count.
    edit.Grid[2][1] = "123456";
    EXPECT_FALSE(edit.SaveData());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CHECK constraint failed"), std::string::npos) << errors[0];
    // Emptying the cell brings March 3 back to what was loaded, so no record is made for it. The
    // 12345 typed before the refusal is still in the grid and is saved now.
    edit.Grid[2][1] = "";
    EXPECT_TRUE(edit.SaveData());
    EXPECT_EQ(Column("SELECT FLOW FROM DAILY ORDER BY TIME"), "12345;30;");
    // A search the server's database cannot answer is said, not shown as no rows.
    Sql("DROP TABLE DAILY");
    EXPECT_FALSE(edit.LoadTableData());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "サーバーから検索結果が返りませんでした");
    EXPECT_TRUE(edit.Grid.empty());
}

// Needs two value columns: one is changed by another writer, the other by the user, and both
// changes must survive.
TEST_F(WebFuncTest, AValueChangedOnTheServerSinceTheSearchIsKept) {
    Sql("CREATE TABLE TWO (TIME timestamp, A text, B text)");
    Sql("INSERT INTO TWO VALUES ('2015-03-02 00:00:00', '1', 'x')");
    std::string setting = Setting;
    setting.replace(setting.find("DAILY"), 5, "TWO");
    setting.replace(setting.find("TIME,FLOW"), 9, "TIME,A,B");
    gServer = WebFunc;
    int context = 0;
    recordeditor::TRecordEdit edit;
    edit.fbInWeb = true;
    edit.fsrRepFile = setting;
    edit.fEditNotify = &Bridge;
    edit.fpClass = &context;
    edit.fTable = 2;
    edit.fDate = EncodeDate(2015, 3, 15);
    ASSERT_TRUE(ParseRepSetting(setting, edit.fRep));
    ASSERT_TRUE(edit.LoadTableData());
    ASSERT_EQ(edit.Grid[1], (std::vector<std::string>{"2015/03/02 00:00:00", "1", "x"}));
    Sql("UPDATE TWO SET A = '2'"); // another writer, between the search and the save
    edit.Grid[1][2] = "y";
    ASSERT_TRUE(edit.SaveData()) << edit.LastError;
    // Writing the whole row would have put A back to the loaded 1 and given "1y". Just the edited
    // column is written, and the history names B alone.
    EXPECT_EQ(Column("SELECT A || B FROM TWO"), "2y;");
    EXPECT_EQ(Column("SELECT KvDBEDIT_COLUMN || ':' || KvDBEDIT_OLDVALUE || '>' || KvDBEDIT_NEWVALUE FROM EDITS"),
              "B:x>y;");
}

// The time is the key of a record, so an update for a time that two records share would hit both.
// The save must be refused with neither changed.
TEST_F(WebFuncTest, RecordsThatShareTheirTimeAreRefusedNotLost) {
    Sql("CREATE TABLE TWO (TIME timestamp, A text, B text)");
    Sql("INSERT INTO TWO VALUES ('2015-03-02 00:00:00', '1', 'x')");
    Sql("INSERT INTO TWO VALUES ('2015-03-02 00:00:00', '2', 'x')");
    std::string setting = Setting;
    setting.replace(setting.find("DAILY"), 5, "TWO");
    setting.replace(setting.find("TIME,FLOW"), 9, "TIME,A,B");
    // With this value the grid is expected to hold the two records alone, without slots for empty
    // days, so the first record is row 0 here and not row 1.
    setting.replace(setting.find("<SaveType2>9"), 12, "<SaveType2>0");
    gServer = WebFunc;
    int context = 0;
    recordeditor::TRecordEdit edit;
    edit.fbInWeb = true;
    edit.fsrRepFile = setting;
    edit.fEditNotify = &Bridge;
    edit.fpClass = &context;
    edit.fTable = 2;
    edit.fDate = EncodeDate(2015, 3, 15);
    ASSERT_TRUE(ParseRepSetting(setting, edit.fRep));
    ASSERT_TRUE(edit.LoadTableData());
    ASSERT_EQ(edit.Grid.size(), 2u);
    edit.Grid[0][2] = "changed";
    EXPECT_FALSE(edit.SaveData());
    EXPECT_EQ(edit.LastError, "日時 2015/03/02 00:00:00 のレコードが複数あるため更新できません");
    EXPECT_EQ(Column("SELECT A || B FROM TWO ORDER BY A"), "1x;2x;");
}

// Covers both ways the server can move on after a search: a record appears in a slot that was
// empty, and a loaded record disappears.
TEST_F(WebFuncTest, RowsThatChangedOnTheServerSinceTheSearchAreSaidAndNothingIsSaved) {
    Sql("INSERT INTO DAILY VALUES ('2015-03-05 06:00:00', '50')");
    gServer = WebFunc;
    int context = 0;
    recordeditor::TRecordEdit edit;
    edit.fbInWeb = true;
    edit.fsrRepFile = Setting;
    edit.fEditNotify = &Bridge;
    edit.fpClass = &context;
    edit.fTable = 2;
    edit.fDate = EncodeDate(2015, 3, 15);
    ASSERT_TRUE(ParseRepSetting(Setting, edit.fRep));
    ASSERT_TRUE(edit.LoadTableData());
    // The record keeps its own time of 06:00 and takes the place of the midnight slot of March 5.
    ASSERT_EQ(edit.Grid[4], (std::vector<std::string>{"2015/03/05 06:00:00", "50"}));
    // Another writer fills an empty day and removes a record the user edits.
    Sql("INSERT INTO DAILY VALUES (#2015/03/06 00:00:00#, '60')");
    edit.Grid[5][1] = "61";
    // A valid edit beside the conflicting one: it must not be written either, as the final check
    // shows with March 2 still at 10.
    edit.Grid[1][1] = "11";
    EXPECT_FALSE(edit.SaveData());
    EXPECT_EQ(edit.LastError, "検索後にレコードが追加されている為、保存しませんでした\r\n2015/03/06 00:00:00");
    Sql("DELETE FROM DAILY WHERE FLOW = '50'");
    // 60 is what the other writer stored, so this slot no longer conflicts and the deleted record
    // of March 5 is the one left to be reported.
    edit.Grid[5][1] = "60";
    edit.Grid[4][1] = "51";
    EXPECT_FALSE(edit.SaveData());
    EXPECT_EQ(edit.LastError, "検索後にレコードが変更されている為、保存しませんでした\r\n2015/03/05 06:00:00");
    EXPECT_EQ(Column("SELECT FLOW FROM DAILY ORDER BY TIME"), "10;30;60;");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM EDITS"), "0;");
}
