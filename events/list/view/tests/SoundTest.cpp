// The alarm sound of the event grid: the level table, the most urgent new unacknowledged level
// played through the silent sink, auto-stop, silence, and the alarm panel's layouts.
#include "GridFixture.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Snapshot.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>

namespace {

const char *const Select = "select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID";

} // namespace

class GridSound : public TGridFixture {
protected:
    void SetUp() override {
        TGridFixture::SetUp();
        // Levels 3, 1, 2 in order of urgency, each with a sound of its own.
        for (int i = 0; i < 3; ++i)
            Temp.Write("lev" + std::to_string(i) + ".wav", WaveImage(static_cast<unsigned char>(0x40 + i), 400));
        Shell(Db, "insert into KvSOUND values (1, '3', '" + Temp.File("lev0.wav") + "', ''), (2, '1', '" +
                      Temp.File("lev1.wav") + "', ''), (3, '2', '" + Temp.File("lev2.wav") +
                      "', ''), (4, '', 'x', 'y'), (5, 'ALM', '" + Temp.File("missing.wav") + "', '');");
        LogColumns();
        Grid->fData.fbASTable = true;
        Grid->fData.fASTable = "KvSOUND";
        Grid->fData.fiHeaderMode = 1;
        Grid->fData.fiASPID = 1; // key: ID
        Grid->fData.fiASLev = 3; // level: LEV
        Grid->fData.fSQL = Select;
    }
    // Which level file the sink plays.
    int PlayingLevel() {
        if (!WaitFor([&] { return !Sound->Played().empty(); }))
            return -1;
        return static_cast<unsigned char>(Sound->Played()[0]) - 0x40;
    }
    void Refresh() {
        Grid->Timer()->SetEnabled(false);
        Grid->LoadData(true);
    }
};

TEST_F(GridSound, LevelTableAndLookup) {
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fslAsLev, (std::vector<std::string>{"3", "1", "2", "ALM"}));
    EXPECT_EQ(TEvGrid::DoLevel("1", Grid->fslAsLev), 1);
    EXPECT_EQ(TEvGrid::DoLevel("01", Grid->fslAsLev), -1); // not a canonical integer, compared as text
    EXPECT_EQ(TEvGrid::DoLevel("alm", Grid->fslAsLev), 3);
    EXPECT_EQ(TEvGrid::DoLevel("2", {"x", "2.0"}), 1);
    EXPECT_EQ(TEvGrid::DoLevel("2.0", {"2"}), -1); // a float shown with a decimal is compared as text
    EXPECT_EQ(TEvGrid::DoLevel("2.0", {"2.0"}), 0);
    EXPECT_EQ(TEvGrid::DoLevel("9", Grid->fslAsLev), -1);
}

TEST_F(GridSound, MostUrgentNewLevelSounds) {
    // Unacknowledged: 17 (level 1, index 1), 19 (level 3, index 0), 20 (level 1).
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fiAsLev, 0);
    EXPECT_EQ(PlayingLevel(), 0);
    EXPECT_EQ(Grid->fButtonColor, clRed);
    EXPECT_TRUE(Grid->flbButton->isEnabled());
    // The summary grid lists the rows under the visible, non-check-box columns.
    EXPECT_EQ(Grid->fSumGrid->ColCount(), 7);
    EXPECT_EQ(Grid->fSumGrid->Cells(2, 0), "名前");
    EXPECT_EQ(Grid->fSumGrid->Cells(2, 1), "ABC");
    EXPECT_EQ(Grid->fSumGrid->Cells(4, 0), "発生日時");
}

// The sound table and the levels read through the remote SQLite server sound as over ODBC.
TEST_F(GridSound, TheRemoteServersRowsSoundTheSameLevel) {
    TSqliteServer server(Db);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    Grid->fData.fDBDsn = "*127.0.0.1:" + std::to_string(server.Port());
    Grid->LoadData(false);
    ASSERT_TRUE(Grid->fErrorMsg.empty()) << Grid->fErrorMsg;
    EXPECT_EQ(Grid->fslAsLev, (std::vector<std::string>{"3", "1", "2", "ALM"}));
    EXPECT_EQ(Grid->fiAsLev, 0);
    EXPECT_EQ(PlayingLevel(), 0);
}

TEST_F(GridSound, LessUrgentNewAlarmsChangeNothingMoreUrgentOnesSwitch) {
    Shell(Db, "update KvLOG set ACK = 1 where LEV <> 2");
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fiAsLev, -1); // every row acknowledged
    Shell(Db, "update KvLOG set ACK = 0 where ID = 18");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, -1); // 18 was seen before: no sound for it
    Shell(Db, "insert into KvLOG (ID, LEV, ACK) values (30, 2, 0)");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, 2);
    Shell(Db, "insert into KvLOG (ID, LEV, ACK) values (31, 1, 0)");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, 1);
    Shell(Db, "insert into KvLOG (ID, LEV, ACK) values (32, 2, 0)");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, 1);
    Shell(Db, "insert into KvLOG (ID, LEV, ACK) values (33, 3, 0)");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, 0);
    // Acknowledging every row silences.
    Shell(Db, "update KvLOG set ACK = 1");
    Refresh();
    EXPECT_EQ(Grid->fiAsLev, -1);
    EXPECT_EQ(Grid->fButtonColor, clAqua);
}

TEST_F(GridSound, AutoStopAndSilenceButton) {
    Grid->fData.fiAsSec = 10;
    Grid->LoadData(false);
    ASSERT_EQ(Grid->fiAsLev, 0);
    ASSERT_TRUE(Grid->fTimerAS);
    Grid->fdwAsTick = TickCount() - 9000;
    Grid->DoAsTimer();
    EXPECT_EQ(Grid->fiAsLev, 0);
    Grid->fdwAsTick = TickCount() - 10000;
    Grid->DoAsTimer();
    EXPECT_EQ(Grid->fiAsLev, -1);
    EXPECT_FALSE(Grid->flbButton->isEnabled());
    EXPECT_EQ(Grid->fButtonColor, 15780518);
    // A new urgent alarm sounds again; the button silences it.
    Shell(Db, "insert into KvLOG (ID, LEV, ACK) values (40, 3, 0)");
    Refresh();
    ASSERT_EQ(Grid->fiAsLev, 0);
    Grid->flbButton->click();
    EXPECT_EQ(Grid->fiAsLev, -1);
    EXPECT_TRUE(Grid->fAsStream.empty());
}

TEST_F(GridSound, UnreadableSoundStillShowsTheSoundingState) {
    Shell(Db, "delete from KvSOUND where C_CODE <> 'ALM'; update KvLOG set NAME = 'ALM';");
    Grid->fData.fiASLev = 2; // level from NAME
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fiAsLev, 0);
    EXPECT_TRUE(Grid->fAsStream.empty());
    EXPECT_EQ(Grid->fButtonColor, clRed);
}

TEST_F(GridSound, HeaderModesPlaceThePanel) {
    const struct {
        int Mode;
        bool Panel, Grid;
    } Cases[] = {{0, false, true}, {1, true, true}, {2, true, false}, {3, false, false}};
    for (const auto &c : Cases) {
        Grid->fData.fiHeaderMode = c.Mode;
        Grid->LoadData(false);
        EXPECT_EQ(Grid->fPanelAlarm->isVisibleTo(Host.get()), c.Panel) << c.Mode;
        EXPECT_EQ(Grid->isVisibleTo(Host.get()), c.Grid) << c.Mode;
    }
    Grid->fData.fiHeaderMode = 1;
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fPanelAlarm->height(), 64);
    EXPECT_EQ(Grid->fSumGrid->RowCount(), 10);
    Grid->fData.fb1LineH = true;
    Grid->LoadData(false);
    EXPECT_EQ(Grid->fSumGrid->RowCount(), 2);
    // Without the alarm sound only the grid shows.
    Grid->fData.fbASTable = false;
    Grid->LoadData(false);
    EXPECT_FALSE(Grid->fPanelAlarm->isVisibleTo(Host.get()));
    EXPECT_TRUE(Grid->isVisibleTo(Host.get()));
}

TEST_F(GridSound, PictureOfThePanelAboveTheList) {
    Grid->LoadData(false);
    ASSERT_EQ(Grid->fiAsLev, 0);
    const QImage image = RenderWidget(Host.get());
    if (const char *folder = std::getenv("KV_UI_SNAPSHOTS"))
        image.save(QString::fromStdString(std::string(folder) + "/EvGridPanel.png"));
    // The sounding button is red; the list starts below the 64-pixel panel.
    const QPoint button = Grid->flbButton->mapTo(Host.get(), QPoint(50, 32));
    EXPECT_EQ(FromQColor(image.pixelColor(button)), clRed);
    EXPECT_EQ(Grid->y(), 64);
}
