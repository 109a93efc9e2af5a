// Acknowledgement in the event grid against the SQLite event log through ODBC: the update
// template with its column parameters, cancelling, acknowledging all rows, values that cannot
// add to the statement, and the operation right asked of the real user-security library with
// the stand-in security service behind it.
#include "GridFixture.h"

#include "outside/securityservice/SecurityService.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/tests/ScriptedServer.h"
#include "shared/remote/security/KvGuard.h"
#include "web/security/KvGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using TTexts = std::vector<std::string>;

namespace {

const char *const Select = "select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID";

} // namespace

class GridAck : public TGridFixture {
protected:
    void SetUp() override {
        TGridFixture::SetUp();
        ClearRecordedMessages();
        LogColumns();
    }
    void LoadLog() {
        Load(Select);
        // The throttle of the load would defer the refresh the tests look at.
        Grid->Timer()->SetEnabled(false);
    }
    std::string Acks() {
        return ShellValue(Db, "select group_concat(ACK || SACK, ',') from (select * from KvLOG order by ID)");
    }
};

TEST_F(GridAck, ClickOnTheAcknowledgementColumnRunsTheTemplate) {
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1 and NAME = :2";
    LoadLog();
    // Grid row 1 holds ID 17 with ACK 0; column 4 is the numeric check box.
    EXPECT_TRUE(Grid->AckAt(4, 1, true, true));
    EXPECT_EQ(Acks(), "10,11,0,00");
    EXPECT_EQ(Grid->Row(0)[4].dbl, 1);
    // A click on another column writes nothing.
    EXPECT_TRUE(Grid->AckAt(2, 3, true, true));
    EXPECT_EQ(Acks(), "10,11,0,00");
    // An acknowledged cell without AckCancel stays as it is.
    EXPECT_TRUE(Grid->AckAt(4, 2, true, true));
    EXPECT_EQ(Acks(), "10,11,0,00");
    // A parameter ends where its number ends, whatever follows it.
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4+0 where ID = :1;";
    EXPECT_TRUE(Grid->AckAt(4, 3, true, true));
    EXPECT_EQ(Acks(), "10,11,1,00");
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(GridAck, CancellingAnAcknowledgementAsksFirst) {
    Grid->fData.fSQLUp = "update KvLOG set SACK = :T5 where ID = :1";
    Grid->fData.fbAckCancel = true;
    Grid->fData.fiEnableQueryOnACK = 1;
    LoadLog();
    PushMessageBoxAnswer(IDCANCEL);
    Grid->AckAt(5, 2, true, true);
    EXPECT_EQ(Acks(), "00,11,0,00");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "確認を取り消します");
    PushMessageBoxAnswer(IDOK);
    Grid->AckAt(5, 2, true, true);
    EXPECT_EQ(Acks(), "00,10,0,00");
    // The refresh after the acknowledgement read the row back.
    EXPECT_EQ(Grid->CellString(1, *Grid->fDefList[4]), "0");
    // Cancelling is not offered when the caller does not allow it.
    Grid->AckAt(5, 1, false, true);
    EXPECT_EQ(Acks(), "01,10,0,00");
    Grid->Timer()->SetEnabled(false);
    Grid->AckAt(5, 1, false, true);
    EXPECT_EQ(Acks(), "01,10,0,00");
}

TEST_F(GridAck, CellTextsCannotChangeTheStatement) {
    Shell(Db, "update KvLOG set NAME = 'x''; delete from KvLOG; --' where ID = 17;");
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where NAME = :2 and ID = :1";
    LoadLog();
    Grid->AckAt(4, 1, true, true);
    EXPECT_EQ(ShellValue(Db, "select count(*) from KvLOG"), "4");
    EXPECT_EQ(ShellValue(Db, "select ACK from KvLOG where ID = 17"), "1");
    // Inside the template's own quotes the value's quotes are doubled.
    Grid->fData.fSQLUp = "update KvLOG set SACK = :T5 where NAME = ':2'";
    Grid->AckAt(5, 1, true, true);
    EXPECT_EQ(ShellValue(Db, "select SACK from KvLOG where ID = 17"), "1");
}

TEST_F(GridAck, AcknowledgeAllBySqlOrRowByRow) {
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
    Grid->fData.fSQLUpAll = "update KvLOG set ACK = 1, SACK = '1'";
    LoadLog();
    Grid->AckAt(1, -1, true, true);
    EXPECT_EQ(Acks(), "11,11,11,11");
    // A statement beginning with "--" is off: the rows on screen are acknowledged one by one.
    Shell(Db, "update KvLOG set ACK = 0, SACK = '0'");
    Grid->fData.fSQLUpAll = "-- update KvLOG set ACK = 1";
    Grid->LoadData(false);
    Grid->Timer()->SetEnabled(false);
    Host->resize(760, 80); // room for about one data row
    Grid->resize(760, 80);
    const int visible = Grid->VisibleRowCount();
    ASSERT_GE(visible, 1);
    ASSERT_LT(visible, 4);
    Grid->AckAt(1, -1, true, true);
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += std::string(i ? "," : "") + (i < visible ? "10" : "00");
    EXPECT_EQ(Acks(), expected);
}

TEST_F(GridAck, LoadsInsideTheBracketWaitForItsEnd) {
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
    LoadLog();
    int loads = 0;
    Grid->fData.fiEnableEvent = 1;
    Grid->fOnNewAlarm = [&](TEvGrid *) { ++loads; };
    Grid->BeginAck();
    Grid->Requery();
    Grid->Requery();
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(Grid->fbDirtyInAck);
    Grid->EndAck();
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(Grid->fbDirtyInAck);
    EXPECT_EQ(Grid->fiDirtyinACK, 0);
}

TEST_F(GridAck, FailingTemplatesReportAfterTheBracketCloses) {
    Grid->fData.fSQLUp = "update NoSuchTable set ACK = :T4 where ID = :1";
    LoadLog();
    EXPECT_THROW(Grid->AckAt(4, 1, true, true), std::exception);
    EXPECT_EQ(Grid->fiDirtyinACK, 0);
    EXPECT_EQ(Acks(), "00,11,0,00");
}

// The operation right through libKvGuard.so and the stand-in service.
class GridAckRights : public GridAck {
protected:
    void SetUp() override {
        GridAck::SetUp();
        FStore.Open(Temp.File("security.db"));
        FStore.SetUser("oper", "Secr3t!x", {1, 5});
        FService = std::make_unique<TSecurityService>(FStore);
        ASSERT_TRUE(FService->Start("127.0.0.1", 0));
        TRegistry registry(THive::HKCU);
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\ServerSideServer", true));
        registry.WriteString("DefaultHost", "127.0.0.1");
        registry.WriteInteger("SecurityPort", FService->Port());
        // The service hashes passwords; a loaded machine under the sanitizers needs the time.
        registry.WriteInteger("ReplyTimeout", 120000);
        ASSERT_TRUE(FLibrary.Load("KvGuard.DLL")) << FLibrary.LastError();
        FHandle = FLibrary.Bind<decltype(&KvSecInitServer)>("KvSecInitServer")(nullptr, 0);
        ASSERT_NE(FHandle, 0);
        ASSERT_EQ(FLibrary.Bind<decltype(&KvSecLogin)>("KvSecLogin")(1, &FHandle, "oper", "Secr3t!x", 0, 0), 1);
        LoadKvGuard();
        ASSERT_TRUE(KvGuard().Present());
        Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
    }
    void TearDown() override {
        if (FHandle) {
            FLibrary.Bind<decltype(&KvSecLogout)>("KvSecLogout")(&FHandle);
            FLibrary.Bind<decltype(&KvSecClose)>("KvSecClose")(&FHandle);
        }
        FService.reset();
        GridAck::TearDown();
    }
    TSecurityRow &AckRow() { return Grid->fData.fSecurity[skAck]; }

    TSecurityStore FStore;
    std::unique_ptr<TSecurityService> FService;
    TDynamicLibrary FLibrary;
    intptr_t FHandle = 0;
};

TEST_F(GridAckRights, HeldRightAcknowledgesAndLogs) {
    AckRow() = {1, 1, 5, 0, 0, 7, "制御室", 42};
    LoadLog();
    EXPECT_TRUE(Grid->AckAt(4, 1, true, true));
    EXPECT_EQ(Acks(), "10,11,0,00");
    const auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, 71);
    EXPECT_EQ(rows[0].Text1, Utf8ToAnsi("制御室"));
    EXPECT_EQ(rows[0].Number, 42);
    EXPECT_EQ(rows[0].Text2, "oper");
    EXPECT_EQ(rows[0].Texts3To9[1], "EvGrid");
    EXPECT_EQ(rows[0].Texts3To9[2], Utf8ToAnsi("確認"));
}

TEST_F(GridAckRights, MissingRightWritesNothing) {
    AckRow() = {1, 1, 9, 0, 0, 7, "制御室", 42};
    LoadLog();
    EXPECT_FALSE(Grid->AckAt(4, 1, true, true));
    EXPECT_EQ(Acks(), "00,11,0,00");
    EXPECT_TRUE(FStore.LogRows().empty());
    // Acknowledge-all asks for the same right.
    Grid->fData.fSQLUpAll = "update KvLOG set ACK = 1";
    Grid->AckAt(1, -1, true, true);
    EXPECT_EQ(Acks(), "00,11,0,00");
}

TEST_F(GridAckRights, LogWithoutCheckNamesNoUser) {
    AckRow() = {0, 1, 9, 0, 0, 7, "制御室", 42};
    Grid->fData.fSQLUpAll = "update KvLOG set ACK = 1";
    LoadLog();
    Grid->AckAt(1, -1, true, true);
    EXPECT_EQ(Acks(), "10,11,1,10");
    const auto rows = FStore.LogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text2, "");
    EXPECT_EQ(rows[0].Texts3To9[2], Utf8ToAnsi("全確認"));
}

namespace {

void Mouse(QWidget *w, QEvent::Type type, const TRect &cell) {
    const QPointF at(cell.Left + 3, cell.Top + 3);
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

TEST_F(GridAck, ClicksAndTheSpaceKeyAcknowledge) {
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
    LoadLog();
    QWidget *view = Grid->viewport();
    // Pressed on one row, released on another: nothing.
    Mouse(view, QEvent::MouseButtonPress, Grid->CellRect(4, 1));
    Mouse(view, QEvent::MouseButtonRelease, Grid->CellRect(4, 3));
    EXPECT_EQ(Acks(), "00,11,0,00");
    Mouse(view, QEvent::MouseButtonPress, Grid->CellRect(4, 1));
    Mouse(view, QEvent::MouseButtonRelease, Grid->CellRect(4, 1));
    EXPECT_EQ(Acks(), "10,11,0,00");
    // The space key acknowledges the current cell.
    Grid->FocusCell(4, 3);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(Grid, &space);
    EXPECT_EQ(Acks(), "10,11,1,00");
}

TEST_F(GridAck, RefusedStatementsOfTheOperatorAreSaidAndNotShownAsDone) {
    Grid->fData.fSQLUp = "update NoSuchTable set ACK = :T4 where ID = :1";
    Grid->fData.fSQLUpAll = "update NoSuchTable set ACK = 1";
    LoadLog();
    QWidget *view = Grid->viewport();
    Mouse(view, QEvent::MouseButtonPress, Grid->CellRect(4, 1));
    Mouse(view, QEvent::MouseButtonRelease, Grid->CellRect(4, 1));
    Grid->FocusCell(4, 1);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(Grid, &space);
    Grid->DoSubClick(0);
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 3u);
    for (const auto &m : messages) {
        EXPECT_EQ(m.Caption, "ERROR");
        EXPECT_TRUE(m.Text.starts_with("data source \"" + Dsn + "\": the acknowledgement was not written: ")) << m.Text;
        EXPECT_NE(m.Text.find("NoSuchTable"), std::string::npos) << m.Text;
    }
    EXPECT_EQ(Acks(), "00,11,0,00");
    EXPECT_EQ(Grid->Row(0)[4].dbl, 0);
    // The bracket of the menu is closed again: the grid still loads.
    EXPECT_EQ(Grid->fiDirtyinACK, 0);
}

// The remote SQLite server answers the update with a status line that does not read: the cell is
// not shown as acknowledged, and the operator is told.
TEST_F(GridAck, AnUnreadableReplyOfTheRemoteServerIsNoAcknowledgement) {
    Grid->fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
    LoadLog();
    for (const char *reply : {"0\n", "0\t0\tdone\n", "OK\n"}) {
        TScriptedServer server([&](const std::string &request, bool &) -> std::string {
            return request == "1.UTF8?" ? "0\t0\n" : reply;
        });
        auto remote = std::make_unique<TRemoteSQLite3>();
        remote->fTimeOutSec = 2;
        remote->fServerPort = server.Port();
        remote->Connect("127.0.0.1");
        ASSERT_TRUE(remote->Connected());
        Grid->fDB = std::move(remote);
        ClearRecordedMessages();
        Grid->AckByOperator(4, 1);
        EXPECT_EQ(Grid->Row(0)[4].dbl, 0) << reply;
        ASSERT_EQ(RecordedMessages().size(), 1u) << reply;
        EXPECT_TRUE(RecordedMessages()[0].Text.starts_with(
            "data source \"" + Dsn + "\": the acknowledgement was not written: Bad reply from server: "))
            << RecordedMessages()[0].Text;
        ASSERT_GE(server.Requests().size(), 2u);
        EXPECT_EQ(server.Requests()[1], "UTF8::update KvLOG set ACK = 1 where ID = 17");
        Grid->fDB.reset();
    }
}
