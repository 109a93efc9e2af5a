// The KvLOG layout through the remote SQLite stand-in: the start-up close and the deletion of
// old rows touch only the engine's own server, ids continue from the largest of the whole table,
// AppendRecover adds a recovery row, and a lost database is reconnected through the dialog.
#include "events/manager/engine/tests/EngineFixture.h"

#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TKevDocument KvLogDocument(const std::string &dsn) {
    TKevDocument doc;
    doc.DB = {{"DSN", dsn},      {"LogTable", "KvLOG"},  {"SumTable", "EVSUM"},    {"ServerID", "7"},
              {"UseKvLOG", "1"}, {"AppendRecover", "1"}, {"InitUpdateForce", "1"}, {"DeletePriod", "30"}};
    doc.Rules = {{{"ID", "1"},
                  {"Enabled", "1"},
                  {"RuleID", "1"},
                  {"RuleID2", "1"},
                  {"LogCaption", "$[Txt]"},
                  {"Rule", "[T1] > 50"},
                  {"EnableRep", "1"},
                  {"DbLevel", "3"},
                  {"DbCode", "K'1"},
                  {"DbExp1", "[T1]"},
                  {"UserStr", "a'b"}}};
    doc.Points = {{{"ID", "2"},
                   {"Enabled", "1"},
                   {"EnableLog", "1"},
                   {"EnableSum", "1"},
                   {"COMMENT", "Pump 'A'"},
                   {"RuleID", "1"},
                   {"DES1S", ""},
                   {"PRECISION", "2"}}};
    return doc;
}

// Rows of two servers: an open event and a once-event of server 7, an open event of server 9,
// and rows of both older than 30 days.
const char *const OtherRows = R"(
insert into KvLOG (Kv_LOGTYPE, Kv_SID, Kv_ID, Kv_STATUS, Kv_DATE) values
    ('E', 7, 5, 'E', julianday('now') - 2415018.5 - 1),
    ('E', 7, 3, 'C', julianday('now') - 2415018.5 - 1),
    ('E', 9, 12, 'E', julianday('now') - 2415018.5 - 1),
    ('E', 7, 2, 'R', julianday('now') - 2415018.5 - 40),
    ('E', 9, 1, 'R', julianday('now') - 2415018.5 - 40);
)";

} // namespace

TEST_F(EngineTest, KvLogRowsThroughTheRemoteServer) {
    Tags("T1,double,0\nTxt,text,\"Hot \"\"pump\"\"\"\n");
    const std::string dsn = RemoteDatabase(std::string(KvLogSchema) + SummarySchema + OtherRows);
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(KvLogDocument(dsn)));
    // Start-up close and deletion: only the rows of server 7.
    EXPECT_EQ(Rows("select Kv_SID, Kv_ID, Kv_STATUS from KvLOG order by Kv_ID"),
              (std::vector<std::string>{"9|1|R", "7|3|C", "7|5|R", "9|12|E"}));

    Write("T1", 61.256);
    WaitSeen("T1", 61.256);
    ScanAt(2000);
    Write("T1", 3);
    WaitSeen("T1", 3);
    ScanAt(3000);
    EXPECT_EQ(Rows("select Kv_LOGTYPE, Kv_SID, Kv_ID, Kv_TARGET, Kv_STATUS, Kv_ACK, Kv_LEVEL, Kv_CODE, Kv_Description, "
                   "Kv_VALUE, Kv_VALUE2, Kv_INT_CMT, Kv_STR_CMT, Kv_DATE2 >= Kv_DATE from KvLOG where Kv_ID > 12 "
                   "order by Kv_ID"),
              (std::vector<std::string>{"E|7|13|Pump 'A'|R|0|3|K'1|Hot \"pump\"|61.26|3.00|0|a'b|1",
                                        "E|7|14|Pump 'A'|B|0|3|K'1|Hot \"pump\"|3.00||0|a'b|"}));
    EXPECT_EQ(Rows("select count(*) from KvLOG where Kv_ID = 14 and Kv_DATE = (select Kv_DATE2 from KvLOG where "
                   "Kv_ID = 13)"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Rows("select ev_id, ev_point, EV_STATUS1, EV_EVAL, EV_RVAL from EVSUM"),
              std::vector<std::string>{"0|Pump 'A'|3|61.256|3.0"});
}

TEST_F(EngineTest, LostDatabaseIsReconnectedThroughTheDialog) {
    Tags("T1,double,0\nTxt,text,x\n");
    TKevDocument doc = KvLogDocument(RemoteDatabase(KvLogSchema));
    Engine->fbDoLog = true;
    ASSERT_TRUE(Start(doc));
    StopRemote();
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const std::string &text, const std::string &caption, unsigned) {
        boxes.push_back(caption + ": " + text);
        if (boxes.size() == 1)
            return IDOK; // the server is still away: asked again
        RestartRemote();
        return IDOK;
    });
    Write("T1", 60);
    WaitSeen("T1", 60);
    ScanAt(2000);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "EVMAN ERROR: DB DISCONNECTED \n" + Engine->fFilename + "\nRetry Connect? ");
    EXPECT_EQ(Rows("select Kv_ID, Kv_STATUS, Kv_VALUE from KvLOG"), std::vector<std::string>{"1|E|60.00"});

    // Cancelled: the engine runs on without the log.
    StopRemote();
    SetMessageBoxHandler([&](const std::string &, const std::string &, unsigned) { return IDCANCEL; });
    Write("T1", 0);
    WaitSeen("T1", 0);
    ScanAt(3000);
    EXPECT_EQ(Engine->fDB, nullptr);
    RestartRemote();
    Write("T1", 70);
    WaitSeen("T1", 70);
    ScanAt(4000);
    EXPECT_EQ(State(0, 0).fStatus, RuleState::Raised);
    EXPECT_EQ(Rows("select count(*) from KvLOG"), std::vector<std::string>{"1"});
    auto log = Temp.Read("common/RyxLOG/RqUpdateLog.Log");
    EXPECT_NE(log.find("DB DISCONNECTED"), std::string::npos);
}
