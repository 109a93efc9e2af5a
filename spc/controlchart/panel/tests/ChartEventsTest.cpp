// The chart's event entry driven headless: the subgroup or time at the click preset in the event
// dialog, the event row written through SQLite over ODBC and read back with the sqlite3 shell,
// the marks kept in order, and the year's IDs used up.
#include "ChartTestSupport.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/EventDlg.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

class ChartEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Chart.Init();
        Chart.FNow = [] { return At2031(12, 0); };
        Source.Shell("create table KP_Event_Log (ID integer, ETIME timestamp, ESTR text, ETYPE integer, CMT text, "
                     "SUBCMT text);");
        Chart.mAlEvDB.DSN = Source.Dsn();
        Chart.mAlEvDB.ecmt_Table.clear(); // the built-in comment types
    }
    // The lots L1..L4 plotted at x 100..400 over an X chart from 100 to 400.
    void FourLots() {
        Chart.FLotType = true;
        int32_t r1 = 0, r2 = 0;
        for (int i = 1; i <= 4; ++i)
            Chart.AddDataRuleCheck(At2031(9, i), "L" + std::to_string(i) + ",1." + std::to_string(i), r1, r2);
        ASSERT_EQ(Chart.FChartData.Count(), 4);
        for (int i = 0; i < 4; ++i)
            Chart.FChartData.Items(i).xx = 100 * (i + 1);
        Chart.FXRect = {100, 0, 400, 100};
    }
    static long long IdBase() { return 31 * 10000000LL; } // IDs of 2031
    std::string Rows() {
        return Source.Shell("select ID, ETIME is null, ESTR, ETYPE, CMT, SUBCMT from KP_Event_Log order by ID;");
    }

    TTempFolder Temp;
    TSqliteDataSource Source{Temp};
    TControlChart Chart;
};

} // namespace

TEST_F(ChartEvents, LotAtTheClickAndMarksInOrder) {
    FourLots();
    Chart.FEventPos = 0.5; // x 250: the first lot at or right of it is L3
    std::string shownKey;
    bool timeChecked = false;
    TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
        shownKey = d.ComboBox2->Text();
        timeChecked = d.CheckBox1->Checked();
        d.CheckBox1->SetChecked(false);
        d.ComboBox1->SetItemIndex(1);
        d.Edit1->SetText("valve closed");
        d.Edit2->SetText("shift B");
        d.Button1->click();
    });
    Chart.InputEventExecute();
    EXPECT_EQ(shownKey, "L3");
    EXPECT_TRUE(timeChecked);
    EXPECT_EQ(Rows(), std::to_string(IdBase() + 1) + "|1|L3|1|valve closed|shift B\n");
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    EXPECT_DOUBLE_EQ(Chart.FEventData.Items(0)->id, static_cast<double>(IdBase() + 1));

    // A lot changed in the dialog takes that lot's position; the marks stay ordered by it. (The
    // repaint placed the subgroups and marks; place them again.)
    for (int i = 0; i < 4; ++i)
        Chart.FChartData.Items(i).xx = 100 * (i + 1);
    Chart.FXRect = {100, 0, 400, 100};
    Chart.FEventData.Items(0)->ex = 300;
    Chart.FEventPos = 0.9;
    TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
        shownKey = d.ComboBox2->Text();
        d.ComboBox2->SetText("L1");
        d.Edit1->SetText("start-up");
        d.Button1->click();
    });
    Chart.InputEventExecute();
    EXPECT_EQ(shownKey, "L4");
    ASSERT_EQ(Chart.FEventData.Count(), 2);
    EXPECT_EQ(Chart.FEventData.Items(0)->eStr, "L1");
    EXPECT_EQ(Chart.FEventData.Items(1)->eStr, "L3");
    EXPECT_EQ(Chart.FeCmtList[Chart.FEventData.Items(0)->eCmt], "start-up");
    EXPECT_EQ(Chart.FsubCmtList[Chart.FEventData.Items(1)->subCmt], "shift B");
    EXPECT_EQ(Source.Shell("select ESTR, ETIME is null from KP_Event_Log where ID = " +
                           std::to_string(IdBase() + 2) + ";"),
              "L1|0\n");
}

TEST_F(ChartEvents, TimeAtTheClickCancelAndNoEventTable) {
    Chart.FMaxTime = At2031(10, 0);
    Chart.FTimeWidth = 3600;
    Chart.FEventPos = 0.25;
    QTime shown;
    TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
        shown = d.DateTimePicker2->time();
        EXPECT_FALSE(d.ComboBox2->isVisible());
        d.Edit1->SetText("x");
        d.Button2->click();
    });
    Chart.InputEventExecute();
    EXPECT_EQ(shown, QTime(9, 15));
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(Chart.FEventData.Count() == 0);

    TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
        d.Edit1->SetText("pressure high");
        d.Button1->click();
    });
    Chart.InputEventExecute();
    EXPECT_EQ(Source.Shell("select substr(ETIME, 1, 16), CMT from KP_Event_Log;"), "2031-01-05 09:15|pressure high\n");
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    EXPECT_DOUBLE_EQ(Chart.FEventData.Items(0)->eTime, At2031(9, 15));

    // Without an event table there is no event entry.
    Chart.mAlEvDB.elog_Table.clear();
    Chart.InputEventExecute();
    EXPECT_EQ(TDialogDriver::Pending(), 0);
    EXPECT_EQ(Chart.FEventData.Count(), 1);
}

TEST_F(ChartEvents, TheYearsIdsUsedUp) {
    Source.Shell("insert into KP_Event_Log (ID) values (" + std::to_string(IdBase() + 9999999) + ");");
    Chart.FMaxTime = At2031(10, 0);
    Chart.FTimeWidth = 3600;
    TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
        d.Edit1->SetText("one too many");
        d.Button1->click();
    });
    Chart.InputEventExecute();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "EventTable Over Frow : ");
    EXPECT_EQ(Source.Shell("select count(*) from KP_Event_Log;"), "1\n");
    // The mark is drawn, without a stored row.
    ASSERT_EQ(Chart.FEventData.Count(), 1);
    EXPECT_DOUBLE_EQ(Chart.FEventData.Items(0)->id, -1);
}

TEST_F(ChartEvents, LoadedEventsAreCutToWhatTheViewCanPlace) {
    Source.Shell("insert into KP_Event_Log values (1, '2031-01-05 09:10:00', 'L2', 1, 'a', ''), "
                 "(2, '2031-01-05 09:20:00', '', 2, 'no lot', ''), (3, '2031-01-05 09:05:00', 'L1', 3, 'b', '');");
    Chart.FLotType = true;
    Chart.LoadEventLog();
    ASSERT_EQ(Chart.FEventData.Count(), 2) << "an event without a lot has no place on a lot axis";
    EXPECT_EQ(Chart.FEventData.Items(0)->eStr, "L2") << "no marks drawn yet: the table's order";
    EXPECT_EQ(Chart.FEventData.Items(1)->eStr, "L1");
    EXPECT_EQ(Chart.FeCmtList[Chart.FEventData.Items(1)->eCmt], "b");

    Chart.FLotType = false;
    Chart.FMaxTime = At2031(9, 30);
    Chart.FTimeWidth = 1800;
    Chart.LoadEventLog();
    EXPECT_EQ(Chart.FEventData.Count(), 3) << "time axis: every event of the window";
}

// A click on an event mark whose comment types or stored row cannot be read, through ODBC and
// through the remote SQLite server: the error in a box, no dialog, the mark as it was.
TEST_F(ChartEvents, AMarkClickedOverATableThatCannotBeReadSaysTheError) {
    TSqliteServer server(Source.File());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    struct TRow {
        const char *Name;
        std::string Dsn, CommentTable, LogTable, Said;
    };
    const TRow rows[] = {
        {"ODBC, no comment-type table", Source.Dsn(), "KP_Event_Cmt", "KP_Event_Log", "no table KP_Event_Cmt"},
        {"remote, no comment-type table", "*127.0.0.1", "KP_Event_Cmt", "KP_Event_Log", "no table KP_Event_Cmt"},
        {"ODBC, no event table", Source.Dsn(), "", "KP_Gone", "no table KP_Gone"},
        {"remote, no event table", "*127.0.0.1", "", "KP_Gone", "no table KP_Gone"},
    };
    Chart.FRemotePort = server.Port();
    Chart.FXRect = {100, 0, 400, 100};
    Chart.FXGrapDrow = true;
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        ClearRecordedMessages();
        Chart.mAlEvDB.DSN = row.Dsn;
        Chart.mAlEvDB.ecmt_Table = row.CommentTable;
        Chart.mAlEvDB.elog_Table = row.LogTable;
        Chart.FEventData.Clear();
        TEventRec mark;
        mark.ex = 200;
        mark.id = 7;
        *Chart.FEventData.AddRec() = mark;
        Chart.PaintBox1->OnMouseUp(mbLeft, 0, 201, 95); // on the event strip at the chart's bottom
        EXPECT_EQ(TDialogDriver::Pending(), 0);
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_NE(RecordedMessages()[0].Text.find(row.Said), std::string::npos) << RecordedMessages()[0].Text;
        EXPECT_DOUBLE_EQ(Chart.FEventData.Items(0)->id, 7);
    }
}
