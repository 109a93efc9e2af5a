// The event comment dialog driven headless: comment types from the table or the built-in ones,
// the texts of a stored event, the checks of OK, the picked date and time, and the read-only
// view of a browser page.
#include "ChartTestSupport.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/EventDlg.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Data, Btime and Site outlive a single Run, so a second Run in the same test starts from what the
// first one stored in them.
class EventDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages and queued dialog handlers are kept outside the fixture, so leftovers of an
        // earlier test would upset the message counts and the Pending check.
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Chart.Init();
        // Type 2 is inserted before type 1 so that the list order proves the sorting. Only type 1
        // has default texts. The logged event is at 10:00, while Data starts at 9:00.
        Source.Shell("create table KP_Event_Cmt (ETYPE integer, ENAME text, Cmt text, SubCmt text);"
                     "insert into KP_Event_Cmt values (2, '処置', '', ''), (1, '異常', '圧力上昇', '確認中');"
                     "create table KP_Event_Log (ID integer, ETIME timestamp, ESTR text, ETYPE integer, CMT text, "
                     "SUBCMT text);"
                     "insert into KP_Event_Log values (7, '2031-01-05 10:00:00', 'L1', 1, 'stored', 'remark');");
        Data.dsn = Source.Dsn();
        Data.dt = At2031(9, 0);
        Data.elog_Table = "KP_Event_Log";
    }
    // Queues the handler first, because SetEventCmt opens the dialog and answers only once it has
    // closed. The result is true when OK was accepted.
    bool Run(const std::function<void(TEventDlg &)> &act, int mode = 0, bool lot = false) {
        TDialogDriver::Expect<TEventDlg>([&](TEventDlg &d) {
            // Taken before act changes anything, so Seen holds what the dialog opened with. The
            // values must keep the order of Seen's members.
            Seen = {d.ComboBox1->ItemIndex(), d.ComboBox1->Items(),     d.Edit1->Text(),
                    d.Edit2->Text(),          d.ComboBox2->isVisible(), d.windowTitle().toStdString()};
            act(d);
        });
        return TEventDlg::SetEventCmt(Data, Chart.FChartData, lot, Btime, Site, mode);
    }
    struct {
        // -1 already means that no item is selected, so -2 marks a handler that never ran.
        int Index = -2;
        std::vector<std::string> Items;
        std::string Cmt, SubCmt;
        bool KeyShown = false;
        std::string Caption;
    } Seen;
    TTempFolder Temp;
    // Must stay declared after Temp: it is built from the folder and has to be destroyed before
    // it.
    TSqliteDataSource Source{Temp};
    TControlChart Chart;
    TEventDataRec Data;
    TEventDlgSite Site;
    bool Btime = false;
};

} // namespace

TEST_F(EventDialog, CommentTypesOfTheTable) {
    Data.ecmt_Table = "KP_Event_Cmt";
    Data.cmttype = 2;
    ASSERT_TRUE(Run([](TEventDlg &d) {
        d.Edit1->SetText("弁を閉じた");
        d.Button1->click();
    }));
    EXPECT_EQ(Seen.Items, (std::vector<std::string>{"異常", "処置"})); // ordered by ETYPE
    // ETYPE 2 is the second row once sorted, hence index 1: the index is a list position, not the
    // type number.
    EXPECT_EQ(Seen.Index, 1);
    EXPECT_EQ(Seen.Cmt, "");
    EXPECT_EQ(Data.cmttype, 2);
    EXPECT_EQ(Data.cmt, "弁を閉じた");
    // Choosing a type fills in its default texts.
    ASSERT_TRUE(Run([](TEventDlg &d) {
        // The dialog opens with type 2 and the comment typed in the first run; selecting type 1
        // replaces that comment with the type's own.
        d.ComboBox1->SetItemIndex(0);
        d.Button1->click();
    }));
    EXPECT_EQ(Data.cmttype, 1);
    EXPECT_EQ(Data.cmt, "圧力上昇");
    EXPECT_EQ(Data.subcmt, "確認中");
}

TEST_F(EventDialog, BuiltInTypesStoredTextsAndTheChecksOfOK) {
    Data.cmttype = 7;
    Data.cmt = "c";
    EXPECT_FALSE(Run([](TEventDlg &) {}));
    EXPECT_EQ(Seen.Items, (std::vector<std::string>{"異常", "処置", "その他"}));
    EXPECT_EQ(Seen.Index, 2);
    EXPECT_EQ(Seen.Cmt, "c");

    // With mode 1 this idx selects log row 7, whose texts appear instead of the "c" still in Data.
    Data.idx = 7;
    ASSERT_TRUE(Run(
        [](TEventDlg &d) {
            d.Edit1->SetText("");
            d.Button1->click(); // stays open with a message
            d.Edit1->SetText("ok now");
            d.DateTimePicker1->setDate(QDate(2031, 1, 5));
            // The date and time pickers are joined into one value. 10:15 differs from both the
            // stored 10:00 and the initial 9:00, so only the picked time can pass.
            d.DateTimePicker2->setTime(QTime(10, 15, 0));
            d.Button1->click();
        },
        1));
    EXPECT_EQ(Seen.Cmt, "stored");
    EXPECT_EQ(Seen.SubCmt, "remark");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "コメントを入力して下さい");
    EXPECT_DOUBLE_EQ(Data.dt, At2031(10, 15));
    EXPECT_EQ(Data.cmt, "ok now");
}

// Without a type table the record's type picks the built-in item: 0..2 themselves, 3 none (so OK
// asks for one), anything above the last item.
TEST_F(EventDialog, TheRecordsTypePicksABuiltInItem) {
    const struct { int Type, Index; } cases[] = {{0, 0}, {2, 2}, {3, -1}, {4, 2}};
    for (const auto &c : cases) {
        ClearRecordedMessages();
        // Set again on each pass because an accepted OK overwrites it: type 4 selects item 2 and
        // comes back as 2.
        Data.cmttype = c.Type;
        Data.cmt = "c";
        const bool ok = Run([](TEventDlg &d) {
            d.Button1->click();
            // Still visible means OK was refused; Button2 then closes the dialog and Run answers
            // false.
            if (d.isVisible())
                d.Button2->click();
        });
        EXPECT_EQ(Seen.Index, c.Index) << c.Type;
        EXPECT_EQ(ok, c.Index >= 0) << c.Type;
        if (c.Index < 0) {
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].Text, "コメント種別を入力して下さい");
        } else {
            EXPECT_EQ(Data.cmttype, c.Index);
        }
    }
}

// In a browser page the event is shown, not edited: the only button reads OK and closes it
// without taking anything.
TEST_F(EventDialog, ABrowserPageShowsTheEventReadOnly) {
    Site.InWeb = true;
    Site.DataHttpServer = "http://127.0.0.1:1/";
    Data.cmt = "shown";
    // Both start as true so that the checks below fail if the handler never runs.
    bool enabled = true, okShown = true;
    std::string button;
    EXPECT_FALSE(Run(
        [&](TEventDlg &d) {
            enabled = d.Edit1->isEnabled() || d.ComboBox1->isEnabled() || d.ComboBox2->isEnabled() ||
                      d.CheckBox1->isEnabled() || d.DateTimePicker1->isEnabled() || d.Edit2->isEnabled();
            okShown = d.Button1->isVisible();
            button = d.Button2->text().toStdString();
            EXPECT_TRUE(d.Button2->isEnabled());
            d.Button2->click();
        },
        0, true));
    EXPECT_EQ(Seen.Caption, "イベント詳細");
    EXPECT_EQ(Seen.Cmt, "shown");
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(okShown);
    EXPECT_EQ(button, "OK");
    EXPECT_EQ(Data.cmt, "shown");
}

TEST_F(EventDialog, LotKeysAndNoDatabase) {
    Chart.FLotType = true;
    int32_t r1 = 0, r2 = 0;
    // For a lot chart the text before the comma is the lot key, which the dialog then offers in
    // ComboBox2.
    Chart.AddData(At2031(9, 0), "L1,1", r1, r2);
    Chart.AddData(At2031(9, 1), "L2,2", r1, r2);
    ASSERT_TRUE(Run(
        [](TEventDlg &d) {
            EXPECT_EQ(d.ComboBox2->Items(), (std::vector<std::string>{"L1", "L2"}));
            d.ComboBox2->SetText("L2");
            d.CheckBox1->SetChecked(true);
            // OK refuses an empty comment, so one is needed here.
            d.Edit1->SetText("lot event");
            d.Button1->click();
        },
        0, true));
    EXPECT_TRUE(Seen.KeyShown);
    EXPECT_EQ(Data.eStr, "L2");
    EXPECT_TRUE(Btime);

    Data.dsn.clear();
    // Called directly, since Run would queue a handler and Pending would count it if no dialog
    // opened.
    EXPECT_FALSE(TEventDlg::SetEventCmt(Data, Chart.FChartData, false, Btime, Site, 0));
    EXPECT_EQ(TDialogDriver::Pending(), 0);
}
