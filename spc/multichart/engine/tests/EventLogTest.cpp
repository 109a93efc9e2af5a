// The multi chart's event log against SQLite over ODBC: IDs by year, texts read back as written,
// rewrites, the error boxes of failed writes, the web load's window, the window's load, the colour table read once, and
// the purge of old rows.
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "spc/controlchart/panel/tests/ChartTestSupport.h"
#include "spc/multichart/engine/MControlChartCalc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The default of ETIME makes it visible when an insert leaves the time out: such a row reads
// 2000-01-01 instead of the event's own time.
constexpr const char *KEventTable = "create table KP_Event_Log (ID integer primary key, ETIME timestamp default "
                                    "'2000-01-01 00:00:00', ESTR text, ETYPE integer, CMT text, SUBCMT text);"
                                    "create table KP_Event_Color (Event_Code text, f_Color text);"
                                    "create table KP_Alarm_Log (ID integer, E_DATE timestamp);";

// Sets up a chart with a single item whose parameters, name and chart data all sit at index 0, the
// index the tests pass to LoadEventLog. The three tables start out empty in a fresh SQLite file
// for each test.
class EventLog : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes the results independent of the day the tests run. It lies in 2031
        // like the events, the year YearBase() stands for.
        Chart.FNow = [] { return EncodeDate(2031, 6, 1) + EncodeTime(12, 0, 0); };
        ClearRecordedMessages();
        Source.Shell(KEventTable);
        PParamRec &p = *Chart.FParams.Add();
        Chart.FComboItems = Chart.FParamNameList = {"a"};
        Chart.FComboIndex = 0;
        Chart.FChartDataArray.Add();
        p.eDSN = Source.Dsn();
        p.eTable = "KP_Event_Log";
        p.ecolTable = "KP_Event_Color";
        p.aTable = "KP_Alarm_Log";
        // Item points at the parameters inside the chart's own list, so a test can change a
        // setting through it and the chart sees the change at its next call.
        Item = &p;
    }
    // The comment texts are derived from the event text, so a mix-up of columns shows. An idx of
    // -1 stands for an event without a row; a successful insert replaces it with the new ID, a
    // failed one leaves it.
    TEventDataRec Event(const std::string &text) const {
        TEventDataRec d;
        d.dt = At2031(10, 30);
        d.eStr = text;
        d.cmttype = 2;
        d.cmt = "cmt " + text;
        d.subcmt = "sub " + text;
        d.idx = -1;
        return d;
    }
    // The order of these members matters: Source is built from Temp, and members are destroyed in
    // reverse, so the folder outlives both the data source and the chart.
    TTempFolder Temp;
    TSqliteDataSource Source{Temp};
    TMControlChartCalc Chart;
    PParamRec *Item = nullptr;
};

// The two-digit year times ten million, here 310000000. IDs of the year run from 310000001 to
// 319999999, which a double holds exactly.
double YearBase() {
    return 31 * 10000000.0; // IDs of 2031
}

} // namespace

TEST_F(EventLog, InsertsReadBackAndUpdates) {
    // Quotes and a semicolon in the text must arrive as plain data: the text has to come back
    // unchanged and the statement inside it must not run.
    TEventDataRec a = Event("it's \"quoted\"; drop table x");
    Chart.InsertEventLog(a, true);
    EXPECT_EQ(a.idx, YearBase() + 1);
    TEventDataRec b = Event("second");
    // With false the event's time is not written, so the row gets the default of the table.
    Chart.InsertEventLog(b, false);
    EXPECT_EQ(b.idx, YearBase() + 2);
    // The IDs go through long long because to_string of a double would add decimals,
    // "310000001.000000". The shell puts "|" between columns.
    EXPECT_EQ(Source.Shell("select ID, ETIME, ESTR, ETYPE, CMT, SUBCMT from KP_Event_Log order by ID;"),
              std::to_string(static_cast<long long>(YearBase() + 1)) +
                  "|2031-01-05 10:30:00.000|it's \"quoted\"; drop table x|2|cmt it's \"quoted\"; drop table x|sub it's "
                  "\"quoted\"; drop table x\n" +
                  std::to_string(static_cast<long long>(YearBase() + 2)) +
                  "|2000-01-01 00:00:00|second|2|cmt second|sub second\n");

    // The window's events, oldest first, with their texts.
    Chart.FMaxTime = At2031(12, 0);
    // Three hours back from 12:00 is 09:00. The first event, at 10:30, is inside; the second,
    // stored with the year 2000, is not.
    Chart.FTimeWidth = 3 * 3600;
    Chart.LoadEventLog(0);
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    const TEventRec &e = *Chart.FEventData.Items(0);
    EXPECT_EQ(e.eStr, a.eStr);
    EXPECT_EQ(e.id, a.idx);
    EXPECT_EQ(e.eType, 2);
    // A loaded event does not carry its comments itself: eCmt and subCmt are indexes into the
    // chart's two text lists.
    EXPECT_EQ(Chart.FeCmtList[static_cast<size_t>(e.eCmt)], a.cmt);
    EXPECT_EQ(Chart.FsubCmtList[static_cast<size_t>(e.subCmt)], a.subcmt);
    // On the lot axis every event is loaded.
    Chart.FLotType = true;
    // This load uses no time window, so the event from the year 2000 comes in as well.
    Chart.LoadEventLog(0);
    EXPECT_EQ(Chart.FEventData.Count(), 2);
    Chart.FLotType = false;

    // A rewrite keeps the time when it is not to be written.
    a.eStr = "fixed";
    // The new time is set before both updates. The first call must leave 10:30 in the table while
    // changing the text, and the second must write 11:00.
    a.dt = At2031(11, 0);
    Chart.UpdateEventLog(a, false);
    EXPECT_EQ(Source.Shell("select ETIME, ESTR from KP_Event_Log where ESTR = 'fixed';"), "2031-01-05 10:30:00.000|fixed\n");
    Chart.UpdateEventLog(a, true);
    EXPECT_EQ(Source.Shell("select ETIME from KP_Event_Log where ESTR = 'fixed';"), "2031-01-05 11:00:00.000\n");
    EXPECT_TRUE(RecordedMessages().empty());
}

// The same writes and reads through the remote server ("*" data source): texts as literals with
// their quotes doubled, times as the server's day numbers, the window and the purge by dates.
TEST_F(EventLog, TheRemoteServerTakesTheSameEvents) {
    TTempFolder remote;
    const std::string file = remote.File("remote.db");
    // The time columns are real here because the server keeps times as day numbers. The file is
    // prepared with the sqlite3 program, which has to be installed at this path.
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", file,
                    "create table KP_Event_Log (ID real, ETIME real, ESTR text, ETYPE integer, CMT text, "
                    "SUBCMT text); create table KP_Event_Color (Event_Code text, f_Color text);"
                    "create table KP_Alarm_Log (ID real, E_DATE real);"
                          "insert into KP_Event_Color values ('2', 'FF00');"}),
              0);
    TSqliteServer server(file);
    // Port 0 lets the system choose a free port, so the chart can be given the number only after
    // the start.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Chart.FRemotePort = server.Port();
    Item->eDSN = "*127.0.0.1";
    // Reads the database file directly, past the server and the chart, so the checks do not depend
    // on the code under test.
    auto shell = [&](const std::string &sql) {
        std::string out;
        RunProgram({"/usr/bin/sqlite3", file, sql}, &out);
        return out;
    };

    TEventDataRec a = Event("it's here");
    Chart.InsertEventLog(a, true);
    EXPECT_EQ(a.idx, YearBase() + 1);
    TEventDataRec b = Event("later");
    // 14:00 lies after the window's end at 12:00, so this event is stored but must not be loaded.
    b.dt = At2031(14, 0);
    Chart.InsertEventLog(b, true);
    EXPECT_EQ(b.idx, YearBase() + 2);
    EXPECT_EQ(shell("select ESTR, CMT from KP_Event_Log order by ID;"), "it's here|cmt it's here\nlater|cmt later\n");

    Chart.FMaxTime = At2031(12, 0);
    Chart.FTimeWidth = 3 * 3600;
    Chart.LoadEventLog(0);
    ASSERT_EQ(Chart.FEventData.Count(), 1) << "the window holds the first event only";
    EXPECT_EQ(Chart.FEventData.Items(0)->eStr, "it's here");
    // The tolerance is a millionth of a day, about 0.09 seconds.
    EXPECT_NEAR(Chart.FEventData.Items(0)->eTime, At2031(10, 30), 1e-6);
    // The colour text is read as a hexadecimal number and filed under the event code, which is
    // kept as text.
    EXPECT_EQ(Chart.FEventColorList["2"], 0xFF00);

    a.eStr = "it's fixed";
    a.dt = At2031(11, 0);
    Chart.UpdateEventLog(a, true);
    // Loading again replaces the list; the count stays 1 instead of growing to 2.
    Chart.LoadEventLog(0);
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    EXPECT_EQ(Chart.FEventData.Items(0)->eStr, "it's fixed");
    EXPECT_NEAR(Chart.FEventData.Items(0)->eTime, At2031(11, 0), 1e-6);

    // Rows before the given time are deleted. The rewritten event at 11:00 goes and the one at
    // 14:00 stays.
    Chart.DeleteDBLog(*Item, "KP_Event_Log", 1, At2031(12, 0));
    EXPECT_EQ(shell("select ESTR from KP_Event_Log;"), "later\n");
    EXPECT_TRUE(RecordedMessages().empty());
}

// A new ID is one above the largest in the table, but at least the first of the year. An empty
// table gives 310000001, and so does a largest ID of 309999995 from the year before; 310000041
// gives 310000042. After 319999999 the block is full and nothing is written.
TEST_F(EventLog, IdsFollowTheYearBlock) {
    struct TCase {
        double Largest; // 0: empty table
        double Expected; // 0: nothing written
    } cases[] = {{0, YearBase() + 1},
                 {YearBase() - 5, YearBase() + 1},
                 {YearBase() + 41, YearBase() + 42},
                 {YearBase() + 9999999, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Largest);
        ClearRecordedMessages();
        // Removes the rows of the previous case, which would otherwise decide the largest ID.
        Source.Shell("delete from KP_Event_Log;");
        if (c.Largest != 0)
            Source.Shell("insert into KP_Event_Log (ID, ESTR) values (" +
                         std::to_string(static_cast<long long>(c.Largest)) + ", 'old');");
        TEventDataRec d = Event("new");
        Chart.InsertEventLog(d, true);
        if (c.Expected == 0) {
            EXPECT_EQ(d.idx, -1);
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].Text, "EventTable Over Frow : ");
            // The one row left is the 'old' one put in by the test.
            EXPECT_EQ(Source.Shell("select count(*) from KP_Event_Log;"), "1\n");
        } else {
            EXPECT_EQ(d.idx, c.Expected);
        }
    }
}

TEST_F(EventLog, FailedWritesShowTheirErrorBox) {
    TEventDataRec d = Event("kept");
    Chart.InsertEventLog(d, true);
    ASSERT_EQ(d.idx, YearBase() + 1);
    // The triggers make the statements fail although connection and table are in order. They come
    // after the first insert, which has to succeed to provide a row for the update.
    Source.Shell("create trigger no_insert before insert on KP_Event_Log begin select raise(abort, 'refused'); end;"
                 "create trigger no_update before update on KP_Event_Log begin select raise(abort, 'refused'); end;");
    struct TCase {
        bool Update;
        const char *Box;
    } cases[] = {{false, "EventTable Insert error : "}, {true, "EventTable UpDate error : "}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Box);
        ClearRecordedMessages();
        TEventDataRec e = Event("changed");
        if (c.Update) {
            // The ID must belong to an existing row: SQLite runs this trigger for each row an
            // update touches, so an update that matched none would raise no error.
            e.idx = d.idx;
            Chart.UpdateEventLog(e, true);
        } else {
            Chart.InsertEventLog(e, true);
            EXPECT_EQ(e.idx, -1);
        }
        const std::vector<TRecordedMessage> boxes = RecordedMessages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.Box);
        EXPECT_EQ(boxes[0].Flags, MB_OK | MB_ICONERROR);
    }
    // Both failed writes carried the text "changed", so finding "kept" alone proves that neither
    // got through.
    EXPECT_EQ(Source.Shell("select ESTR from KP_Event_Log;"), "kept\n");
    // A source that does not connect fails the same way.
    ClearRecordedMessages();
    // The folder "missing" does not exist. A missing file alone would not do, since SQLite creates
    // one when it opens the database.
    Item->eDSN = "DRIVER=SQLite3;Database=" + Temp.File("missing/none.db");
    TEventDataRec e = Event("lost");
    Chart.InsertEventLog(e, true);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "EventTable Insert error : ");
}

// In a browser page the event query goes to the web service with the window in its request.
TEST_F(EventLog, WebLoadSendsTheWindowInTheRequest) {
    auto word = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    // The type byte tells plain numbers (0) from times (1); both are followed by the eight bytes
    // of a double.
    auto number = [](char type, double v) {
        return std::string(1, type) + std::string(reinterpret_cast<const char *>(&v), 8);
    };
    auto text = [](const std::string &t) { return std::string(1, static_cast<char>(16 + t.size())) + t + '\0'; };
    // Six columns and one row, in the order ID, time, text, type, comment, subcomment.
    const std::string reply = "DROP" + word(0) + word(0) + word(6) + word(1) + number(0, 310000001) +
                              number(1, At2031(11, 0)) + text("web event") + number(0, 3) + text("c") + text("s");
    TLoopbackHttp http([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    // Without a colour table there is no colour query, so the event query is the one request
    // counted below.
    Item->ecolTable.clear();
    Chart.FbInWeb = true;
    Chart.FDataHttpServer = http.Base();
    Chart.FClientSite = [] { return std::string("http://127.0.0.1/page.html"); };
    Chart.FMaxTime = At2031(12, 0);
    Chart.FTimeWidth = 3600;
    Chart.LoadEventLog(0);
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    EXPECT_EQ(Chart.FEventData.Items(0)->eStr, "web event");
    EXPECT_EQ(Chart.FEventData.Items(0)->eType, 3);
    // The time travels as the raw bytes of a double, so it can be compared without the tolerance
    // used for the remote server.
    EXPECT_DOUBLE_EQ(Chart.FEventData.Items(0)->eTime, At2031(11, 0));
    const std::vector<THttpSeen> seen = http.Seen(1);
    ASSERT_EQ(seen.size(), 1u);
    const std::string &body = seen[0].Body;
    // Guards the fixed offsets below: the end of the window is at byte 16 and its start at byte
    // 24.
    ASSERT_GE(body.size(), 36u);
    double end = 0, start = 0;
    std::memcpy(&end, body.data() + 16, 8);
    std::memcpy(&start, body.data() + 24, 8);
    EXPECT_DOUBLE_EQ(end, At2031(12, 0));
    EXPECT_DOUBLE_EQ(start, At2031(11, 0));
    // The query keeps its parameter names; the values travel in the two time fields alone.
    EXPECT_NE(body.find("where ETIME >= :tfrom and ETIME <= :tto"), std::string::npos);
    Chart.FbInWeb = false;
}

TEST_F(EventLog, TableNamesAndMissingSettingsWriteNothing) {
    // A table name with more in it than a name is not used. Had the second statement run, the
    // count on KP_Alarm_Log below would fail instead of giving 0.
    Item->eTable = "KP_Event_Log; drop table KP_Alarm_Log";
    TEventDataRec d = Event("x");
    Chart.InsertEventLog(d, true);
    EXPECT_EQ(d.idx, -1);
    Chart.LoadEventLog(0);
    EXPECT_TRUE(Chart.FEventData.Count() == 0);
    EXPECT_EQ(Source.Shell("select count(*) from KP_Alarm_Log;"), "0\n");
    // An item without an event table has no log to write to, so the insert leaves idx at -1.
    Item->eTable.clear();
    Chart.InsertEventLog(d, true);
    EXPECT_EQ(d.idx, -1);
    EXPECT_EQ(Source.Shell("select count(*) from KP_Event_Log;"), "0\n");
}

TEST_F(EventLog, ColoursAreReadOnceAndOldRowsPurged) {
    // 'nonsense' is not a hexadecimal number, so code 3 gets no entry and the list holds one
    // colour.
    Source.Shell("insert into KP_Event_Color values ('2', 'FF00'), ('3', 'nonsense');");
    Chart.FMaxTime = At2031(12, 0);
    Chart.FTimeWidth = 3600;
    Chart.LoadEventLog(0);
    ASSERT_EQ(Chart.FEventColorList.size(), 1u);
    EXPECT_EQ(Chart.FEventColorList["2"], 0xFF00);
    // A colour added after the first load is not picked up by the second.
    Source.Shell("insert into KP_Event_Color values ('4', 'FF');");
    Chart.LoadEventLog(0);
    EXPECT_EQ(Chart.FEventColorList.size(), 1u);

    Source.Shell("insert into KP_Alarm_Log values (1, '2031-01-01 00:00:00'), (2, '2031-01-05 00:00:00');"
                 "insert into KP_Event_Log (ID, ETIME) values (1, '2031-01-01 00:00:00'), (2, '2031-01-05 00:00:00');");
    // Times are counted in days, so the limit is midnight of 4 January. The rows of 1 January go
    // and those of 5 January stay.
    Chart.DeleteDBLog(*Item, "KP_Alarm_Log", 0, At2031(0, 0) - 1);
    Chart.DeleteDBLog(*Item, "KP_Event_Log", 1, At2031(0, 0) - 1);
    EXPECT_EQ(Source.Shell("select ID from KP_Alarm_Log;"), "2\n");
    EXPECT_EQ(Source.Shell("select ID from KP_Event_Log;"), "2\n");
    // The purge timer deletes by the items' keeping days, never in a browser page.
    Item->aTime = 1;
    Item->eTime = 1;
    Chart.FbInWeb = true;
    // The rows left over are moved back to 2020, far beyond a keeping time of one day, so a purge
    // that runs is sure to take them.
    Source.Shell("update KP_Alarm_Log set E_DATE = '2020-01-01 00:00:00';"
                 "update KP_Event_Log set ETIME = '2020-01-01 00:00:00';");
    Chart.DBSavePeriodTimerTimer();
    EXPECT_EQ(Source.Shell("select count(*) from KP_Alarm_Log;"), "1\n");
    Chart.FbInWeb = false;
    // The same call outside a browser page empties both tables, which shows that the web flag
    // alone held it back before.
    Chart.DBSavePeriodTimerTimer();
    EXPECT_EQ(Source.Shell("select count(*) from KP_Alarm_Log;"), "0\n");
    EXPECT_EQ(Source.Shell("select count(*) from KP_Event_Log;"), "0\n");
}

TEST_F(EventLog, AutoUpdateFollowsTheRefreshInterval) {
    struct TCase {
        int Interval;
        bool Toggle;
    } cases[] = {{0, false}, {5, true}};
    // Both cases run on the same chart, so the second also shows the update being switched on
    // again after an interval of 0 had turned it off.
    for (const TCase &c : cases) {
        Item->RefreshInterval = c.Interval;
        Chart.SetRefTimer();
        EXPECT_EQ(Chart.FAutoUpdateToggle, c.Toggle);
        EXPECT_EQ(Chart.FAutoUpdateDown, c.Toggle);
        // A click with the button down stays down only with an interval.
        Chart.SpeedButton9Click(true);
        EXPECT_EQ(Chart.FAutoUpdateDown, c.Toggle);
    }
}
