// The viewer window reading the summary table a server keeps, from SQLite through the SQLite3
// ODBC driver: rows by position with their texts, rows of unknown points ignored, the order and
// header clicks, acknowledgement from the window and from the tag, the summary bar, and reading
// again when the summary-change tag moves.
#include "events/manager/engine/tests/EngineFixture.h"
#include "events/manager/view/FormVSumm.h"
#include "events/manager/view/tests/SummFixture.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/sound/WaveOut.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <thread>

namespace {

// Tests the condition before the deadline, so one that already holds returns at once without
// processing events. A timeout returns false and leaves the failure to the caller's ASSERT, which
// can then end the test itself.
bool WaitFor(const std::function<bool()> &done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Each point covers a different case: Pump 1 has a live expression and a file, Pump 2 an
// acknowledgement tag, and Pump 3 neither. Levels 1 and 3 have captions and level 0 has none.
// ServerID 7 selects which rows of the shared table belong to this viewer.
TKevDocument Viewer() {
    TKevDocument doc;
    doc.DB = {{"DSN", "KvEvents"},    {"SumTable", "EVSUM"}, {"ServerID", "7"},
              {"SumTag", "SumCount"}, {"ClientMode", "1"},   {"DoEventV", "1"}};
    doc.Points = {{{"ID", "1"}, {"Enabled", "1"}, {"COMMENT", "Pump 1"}, {"CV", "[Flow]*2"}, {"PRECISION", "1"},
                   {"FilePath", "C:/docs/pump 1.pdf"}},
                  {{"ID", "2"}, {"Enabled", "1"}, {"COMMENT", "Pump 2"}, {"ACK_TAG", "Ack2"}},
                  {{"ID", "3"}, {"Enabled", "1"}, {"COMMENT", "Pump 3"}}};
    doc.Root = {{"DblClickWindow", "3"}};
    doc.Levels[1] = {{"CAPTION", "Minor"}, {"COLOR", "65280"}};
    doc.Levels[3] = {{"CAPTION", "Major"}, {"COLOR", "255"}};
    return doc;
}

} // namespace

// The fixture has no server window: SQL statements fill the summary table in the server's place,
// and tests then change rows or tags by hand to see how the viewer reacts.
class VSumm : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine.reset();
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1);
        Tags("SumCount,double,4\nFlow,double,12.5\nAck2,double,0\n");
        // The values are positional, so they must follow the column order of SummarySchema. The
        // second one, ev_id, is the point's position from 0, which makes 5 fall outside the three
        // points. The Ghost and Foreign rows carry level 9, so taking in either by mistake would
        // lift the highest level above the 3 that the tests expect.
        OdbcDatabase(std::string(SummarySchema) + R"(
insert into EVSUM values (7, 0, 3, 'Pump 1', '1', 'Overload', 3, '2026-12-19 08:00:00', null, 12.5, null, 1);
insert into EVSUM values (7, 1, 2, 'Pump 2', '3', 'Dry run', 1, '2026-12-19 07:00:00', '2026-12-19 07:30:00',
    4, 9, null);
insert into EVSUM values (7, 5, 1, 'gone', '1', 'Ghost', 9, '2026-12-19 06:00:00', null, 1, null, 1);
insert into EVSUM values (8, 2, 1, 'other server', '1', 'Foreign', 9, '2026-12-19 06:00:00', null, 1, null, 1);
)");
    }
    void TearDown() override {
        // The window was started on the base fixture's Doc, so it is destroyed before that fixture
        // is taken down.
        Window.reset();
        EngineTest::TearDown();
    }
    void StartViewer() {
        Doc->LoadFromStream(Viewer().Xml(), nullptr);
        Window = std::make_unique<TFormVSumm>(nullptr, Sound);
        // Hooked up before DoStart so that the read made during the start is counted too.
        Window->fDoSummChange00 = [this] { ++Changes; };
        std::string message;
        int page = 0, line = 0;
        ASSERT_TRUE(Window->DoStart(Doc.get(), message, page, line)) << message;
    }
    // Row 0 is the header, so the three points are in rows 1 to 3. The texts come in display
    // order, which changes with sorting.
    std::vector<std::string> Column(int id) {
        std::vector<std::string> texts;
        for (int r = 1; r <= 3; ++r)
            texts.push_back(Window->GetInternalText(id, r));
        return texts;
    }
    // Shared with the window, so a test can still ask how often the output was opened.
    std::shared_ptr<TSilentWaveOut> Sound = std::make_shared<TSilentWaveOut>();
    std::unique_ptr<TFormVSumm> Window;
    int Changes = 0;
};

TEST_F(VSumm, ReadsTheServersRowsByPosition) {
    StartViewer();
    ASSERT_TRUE(Window->fDB);
    // Status ascending (a point without a row has none and comes first), unacknowledged first,
    // level descending, raise time descending.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Pump 3", "Pump 1", "Pump 2"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"", "発生中", "復旧済"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"", "Overload", "Dry run"}));
    // Pump 3 has no row and so stays at level 0, which has no caption in the document and shows as
    // LEVEL0.
    EXPECT_EQ(Column(4), (std::vector<std::string>{"LEVEL0", "Major", "Minor"}));
    EXPECT_EQ(Column(6)[1], "2026/12/19 08:00:00");
    EXPECT_EQ(Column(7), (std::vector<std::string>{"", "", "2026/12/19 07:30:00"}));
    EXPECT_EQ(Column(8), (std::vector<std::string>{"", "12.5", "4"}));
    EXPECT_EQ(Column(9)[1], ""); // empty in the table
    // Flow starts at 12.5 and the expression doubles it; PRECISION 1 gives the one decimal.
    EXPECT_EQ(Column(10)[1], "25.0");
    EXPECT_EQ(Column(10)[2], ""); // no current-value expression
    // fSummArray keeps the document's order whatever the grid shows: index 0 is Pump 1, with the 3
    // from its row, and index 2 is Pump 3, which has no row and holds -1.
    EXPECT_EQ(Window->fSummArray[0]->fiRev, 3);
    EXPECT_EQ(Window->fSummArray[2]->fiRev, -1);
    EXPECT_EQ(Window->MOStringGrid1->RowCount(), 4);
    EXPECT_EQ(Window->fLevelNACK, 3);
    EXPECT_EQ(Window->fLevel0, 3);
    EXPECT_EQ(Window->fShapeColor, TColor(255));
    EXPECT_GE(Changes, 1);
    // The bar describes the first displayed row, here Pump 3, not the most severe event.
    const std::string bar = Window->Edit1->Text();
    EXPECT_EQ(bar.find(Window->MOStringGrid1->GridColumns()->GetItems(1)->Caption() + ": Pump 3   "), 0u) << bar;
    EXPECT_NE(bar.find(": 未   "), std::string::npos) << bar;
}

// The same summary through the remote SQLite server (a data source "*host") as through ODBC.
TEST_F(VSumm, ReadsTheSameRowsThroughTheRemoteServer) {
    TSqliteServer server(DbFile);
    // Port 0 lets the system pick a free port, so the window has to be told the actual one before
    // it starts.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TKevDocument doc = Viewer();
    for (auto &[name, value] : doc.DB)
        if (name == "DSN")
            value = "*127.0.0.1";
    Doc->LoadFromStream(doc.Xml(), nullptr);
    Window = std::make_unique<TFormVSumm>(nullptr, Sound);
    Window->fRemotePort = server.Port();
    std::string message;
    int page = 0, line = 0;
    ASSERT_TRUE(Window->DoStart(Doc.get(), message, page, line)) << message;
    ASSERT_TRUE(Window->fDB);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Pump 3", "Pump 1", "Pump 2"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"", "Overload", "Dry run"}));
    EXPECT_EQ(Column(8), (std::vector<std::string>{"", "12.5", "4"}));
    EXPECT_EQ(Window->fLevelNACK, 3);
    // The server is a local and would be gone before TearDown runs, so the window using it is
    // closed here first.
    Window.reset();
}

TEST_F(VSumm, HeaderClicksAndAcknowledgement) {
    StartViewer();
    const auto click = [&](int col) {
        const TRect r = Window->MOStringGrid1->CellRect(col, 0);
        Window->HeaderClick(r.Left + 4, r.Top + 4);
    };
    click(1);
    EXPECT_EQ(Window->fSortList, std::vector<int32_t>{1});
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Pump 1", "Pump 2", "Pump 3"}));
    click(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Pump 3", "Pump 2", "Pump 1"}));
    const TRect corner = Window->MOStringGrid1->CellRect(0, 0);
    Window->HeaderClick(corner.Left + 4, corner.Top + 4);
    // Each key is a column number, negative for descending: status and acknowledgement ascending,
    // then level and raise time descending.
    EXPECT_EQ(Window->fSortList, (std::vector<int32_t>{2, 5, -4, -6}));
    // Acknowledged here only (row 2, Pump 1): the highest unacknowledged level falls to Pump 2's.
    Window->CheckCellClick(2);
    // Pump 1 keeps its row although it is now acknowledged, because status is compared first and
    // its "1" still sorts before Pump 2's "3".
    EXPECT_EQ(Window->GetInternalText(1, 2), "Pump 1");
    EXPECT_EQ(Window->GetInternalText(5, 2), "1");
    EXPECT_EQ(Window->fLevelNACK, 1);
    // Pump 2 follows its acknowledgement tag.
    Write("Ack2", 1);
    // The tag's new value arrives through the event loop, so the test has to wait for it. Row 3 is
    // Pump 2.
    ASSERT_TRUE(WaitFor([&] { return Window->GetInternalText(5, 3) == "1"; }));
    EXPECT_EQ(Window->fLevelNACK, 0);
}

// An event whose acknowledgement tag is already set when the window starts sounds nothing: the
// first summary bar knows what the tags acknowledge.
TEST_F(VSumm, AnEventAcknowledgedByItsTagAtTheStartSoundsNothing) {
    // Leaves Pump 2 as the only event of this server, raised and at level 3, the level that is
    // given a sound below.
    Shell(DbFile,
          "delete from EVSUM where ev_id = 0; update EVSUM set EV_STATUS1 = '1', EV_LEVEL = 3 where ev_id = 1;");
    // The pass with "0" is the counter-check: the same event unacknowledged must open the output
    // once, which shows that the silence of the first pass comes from the tag.
    for (const char *ack : {"1", "0"}) {
        SCOPED_TRACE(ack);
        Write("Ack2", std::atof(ack));
        TKevDocument doc = Viewer();
        doc.Levels[3].emplace_back("SOUND1", WriteWaveFile(Temp, "major.wav", 200, '\x44'));
        Doc->LoadFromStream(doc.Xml(), nullptr);
        // A new output for each pass makes Opens count that pass alone.
        Sound = std::make_shared<TSilentWaveOut>();
        Window = std::make_unique<TFormVSumm>(nullptr, Sound);
        std::string message;
        int page = 0, line = 0;
        ASSERT_TRUE(Window->DoStart(Doc.get(), message, page, line)) << message;
        EXPECT_EQ(Window->fLevelNACK, *ack == '1' ? 0 : 3);
        EXPECT_EQ(Sound->Opens(), *ack == '1' ? 0 : 1);
        // Closed before the next pass loads Doc again, since the window was started on it.
        Window.reset();
    }
}

TEST_F(VSumm, DoubleClickingARowWithAFileAsksTheHostToShowIt) {
    StartViewer();
    std::vector<std::pair<std::string, std::string>> events;
    Window->fDoEvent = [&](const std::string &ev, const std::string &user) { events.emplace_back(ev, user); };
    const auto dblClick = [&](int col, int row) {
        const TRect r = Window->MOStringGrid1->CellRect(col, row);
        Window->DblClick(r.Left + 4, r.Top + 4);
    };
    // In the starting order row 1 is Pump 3 and row 2 is Pump 1. The second click hits a row that
    // does have a file, so only its column can be the reason that no event is sent.
    dblClick(1, 1); // Pump 3: no file
    dblClick(0, 2); // the row-number column
    EXPECT_TRUE(events.empty());
    dblClick(3, 2); // Pump 1
    ASSERT_EQ(events.size(), 1u);
    // The 3 in the event name matches DblClickWindow in the document; the path travels separately
    // as the second argument.
    EXPECT_EQ(events[0].first, "ShowFile3 \"\",,,,,\"\"");
    EXPECT_EQ(events[0].second, "C:/docs/pump 1.pdf");
}

TEST_F(VSumm, TheSummaryTagTriggersANewRead) {
    StartViewer();
    EXPECT_EQ(Window->fvChange, 4);
    EXPECT_EQ(Changes, 1); // the read at start
    // The table changes while SumCount stays at 4, so the timer call that follows must leave the
    // old status in place.
    Shell(DbFile, "update EVSUM set EV_STATUS1 = '3', ev_rdate = '2026-12-19 09:00:00' where ev_id = 0;");
    Window->Timer1Timer();
    EXPECT_EQ(Window->fSummArray[0]->fStatus1, "1"); // the tag did not move
    // A live value refreshes the rows but is no change of the summary.
    Write("Flow", 20);
    ASSERT_TRUE(WaitFor([&] { return Window->GetInternalText(10, 2) == "40.0"; }));
    EXPECT_EQ(Changes, 1);
    Write("SumCount", 5);
    // The timer compares the value the window has received, so calling it before the 5 arrives
    // would find nothing new.
    ASSERT_TRUE(WaitFor([&] { return Window->fpTagValues[Window->fiChange].val0 == 5; }));
    Window->Timer1Timer();
    EXPECT_EQ(Window->fvChange, 5);
    EXPECT_EQ(Window->fSummArray[0]->fStatus1, "3");
    EXPECT_EQ(Changes, 2);
}

TEST_F(VSumm, WithoutADatabaseThePointsShowEmpty) {
    Doc->LoadFromStream(Viewer().Xml(), nullptr);
    // Overwritten after the load, so the rest of the document stays as in the other tests.
    Doc->fDbDef->FStrDB = "NoSuchSource";
    Window = std::make_unique<TFormVSumm>(nullptr, Sound);
    std::string message;
    int page = 0, line = 0;
    // A failed connection does not fail the start: DoStart returns true, fDB stays empty and the
    // points are listed in document order with blank event texts.
    ASSERT_TRUE(Window->DoStart(Doc.get(), message, page, line));
    EXPECT_FALSE(Window->fDB);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Pump 1", "Pump 2", "Pump 3"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"", "", ""}));
}

TEST_F(VSumm, TheHeaderShowsTheSortResetImageAndTheKeys) {
    StartViewer();
    Window->resize(900, 200);
    Window->show();
    const QImage image = Window->MOStringGrid1->viewport()->grab().toImage();
    // Counts the pixels of exactly this gray inside a cell, each match adding 1. Right and Bottom
    // are exclusive, so neighbouring cells are not counted.
    const auto grayIn = [&](const TRect &r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += image.pixelColor(x, y) == QColor(128, 128, 128);
        return n;
    };
    EXPECT_GT(grayIn(Window->MOStringGrid1->CellRect(0, 0)), 0);
    // Column 2 (status) is the first sort key; column 3 (event text) is none.
    const int status = static_cast<int>(std::find(Window->fColIndex.begin(), Window->fColIndex.end(), 2) -
                                        Window->fColIndex.begin()) + 1;
    // fColIndex lists the shown column ids from 0, while grid column 0 holds the row numbers,
    // hence the 1 added to the position found.
    EXPECT_GT(grayIn(Window->MOStringGrid1->CellRect(status, 0)), 0);
    EXPECT_EQ(grayIn(Window->MOStringGrid1->CellRect(status + 1, 0)), 0);
}
