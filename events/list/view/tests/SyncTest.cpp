// Refresh of the event grid through the core API stand-in: two stations with the same sync
// tag, the alarm stream, the initial notification, the sound tag silencing every station, and
// the writes of both tags the tag server refuses.
#include "GridFixture.h"

#include "platform/system/ProblemReport.h"
#include "shared/services/coreapi/KorCoreApiD.h"

#include <QCoreApplication>

#include <cstring>

using namespace KorCoreApiD;

namespace {

const char *const Select = "select ID, NAME, LEV, ACK, SACK, DT, VAL, NOTE from KvLOG order by ID";

double TagValue(int32_t id) {
    TCoreTagValue record{};
    record.Id = id;
    KvRead(0, "", 1, &record);
    double value = 0;
    std::memcpy(&value, record.Value, sizeof value);
    return value;
}

void WriteTag(int32_t id, double value) {
    KvWrite(0, "", 0, 1, 8, &id, &value);
}

// Counts the refreshes that fired the new-alarm event.
struct TLoadCounter {
    int Loads = 0;
    void Attach(TEvGrid &g) {
        g.fData.fiEnableEvent = 1;
        g.fOnNewAlarm = [this](TEvGrid *) { ++Loads; };
    }
};

} // namespace

class GridSync : public TGridFixture {
protected:
    void Station(TEvGrid &g) {
        if (g.fDefList.empty()) {
            for (const auto &d : Grid->fDefList) {
                auto copy = std::make_unique<TColDef1>();
                copy->Assign(*d, false);
                g.fDefList.push_back(std::move(copy));
            }
        }
        g.fData.fiKvTag = 1;
        g.fData.fKvTag = "SYNC.TAG";
        g.fData.fSQLUp = "update KvLOG set ACK = :T4 where ID = :1";
        g.fData.fiEnableQueryOnACK = 1;
        g.fData.fSQL = Select;
        g.LoadData(false);
        ASSERT_TRUE(g.fDB);
    }
    void SetUp() override {
        TGridFixture::SetUp();
        LogColumns();
    }
};

TEST_F(GridSync, AcknowledgementOnOneStationRefreshesTheOther) {
    Station(*Grid);
    auto other = MakeGrid();
    Station(*other);
    ASSERT_TRUE(Grid->fbConnect);
    ASSERT_NE(Grid->fiTagID, -1);
    EXPECT_EQ(Grid->fiTagID, other->fiTagID);
    EXPECT_EQ(Grid->fiSync, 1);
    TLoadCounter mine, theirs;
    mine.Attach(*Grid);
    theirs.Attach(*other);
    // The first delivery after subscribing (the initial value) refreshes nothing.
    ASSERT_TRUE(WaitFor([&] { return !Grid->fbFirstSync && !other->fbFirstSync; }));
    EXPECT_EQ(mine.Loads + theirs.Loads, 0);

    const double before = TagValue(Grid->fiTagID);
    Grid->AckAt(4, 1, true, true);
    EXPECT_EQ(TagValue(Grid->fiTagID), before + 1);
    EXPECT_EQ(mine.Loads, 1); // once, when the bracket closed
    ASSERT_TRUE(WaitFor([&] { return theirs.Loads == 1; }));
    // The other station's refresh waits for its throttle; when it fires the row is read anew.
    other->Timer()->SetEnabled(false);
    other->LoadData(true);
    EXPECT_EQ(other->Row(0)[4].dbl, 1);
    // Its own write comes back without a second refresh here.
    QCoreApplication::processEvents();
    EXPECT_EQ(mine.Loads, 1);
}

TEST_F(GridSync, SyncTagWrapsAfterTenThousand) {
    Station(*Grid);
    WriteTag(Grid->fiTagID, 9999);
    Grid->BumpSyncTag();
    EXPECT_EQ(TagValue(Grid->fiTagID), 10000); // 10000 itself is still a count
    Grid->BumpSyncTag();
    EXPECT_EQ(TagValue(Grid->fiTagID), 0);
    Grid->BumpSyncTag();
    EXPECT_EQ(TagValue(Grid->fiTagID), 1);
}

TEST_F(GridSync, AlarmStreamRefreshes) {
    Grid->fData.fiKvEvent = 1;
    Grid->fData.fSQL = Select;
    Grid->LoadData(false);
    ASSERT_GE(Grid->fiAlarmID, 0);
    TLoadCounter counter;
    counter.Attach(*Grid);
    int32_t alarm = -1;
    const std::string name = "ALARM.TAG";
    KvGetTagIDS2(1, name.c_str(), 10, 0, &alarm, 4, 0, -1, 0);
    ASSERT_NE(alarm, -1);
    KvRaiseAlarm(alarm);
    ASSERT_TRUE(WaitFor([&] { return counter.Loads >= 1; }));
    // With the safety timer armed for alarm events.
    EXPECT_TRUE(Grid->TimerRe()->Enabled());
}

TEST_F(GridSync, SoundTagSilencesEveryStation) {
    Grid->fData.fbASTable = true;
    Grid->fData.fASTable = "KvSOUND";
    Grid->fData.fKvSTag = "SOUND.TAG";
    Station(*Grid);
    EXPECT_EQ(Grid->fiSync, 3);
    ASSERT_NE(Grid->fiSTagID, -1);
    ASSERT_TRUE(WaitFor([&] { return !Grid->fbFirstSync; }));
    // This station sounds; another one silences through the tag.
    Grid->fiAsLev = 0;
    Grid->WriteSoundTag(1);
    EXPECT_EQ(TagValue(Grid->fiSTagID), 1);
    WriteTag(Grid->fiSTagID, 0);
    ASSERT_TRUE(WaitFor([&] { return Grid->fiAsLev == -1; }));
    EXPECT_EQ(Grid->fSoundSync, 0);
}

TEST_F(GridSync, BrowserNotificationsFollowTheWatchedBits) {
    Grid->LoadData(false);
    Grid->fiSync = 3;
    TLoadCounter counter;
    counter.Attach(*Grid);
    Grid->fbFirstSync = true;
    Grid->WMSyncNotify(1, 5); // initial
    EXPECT_EQ(counter.Loads, 0);
    Grid->WMSyncNotify(1, 6);
    EXPECT_EQ(counter.Loads, 1);
    EXPECT_EQ(Grid->fdblSync, 6);
    Grid->WMSyncNotify(3, 0); // alarm stream
    EXPECT_EQ(counter.Loads, 2);
    Grid->fiAsLev = 1;
    Grid->WMSyncNotify(2, 1);
    Grid->WMSyncNotify(2, 0);
    EXPECT_EQ(Grid->fiAsLev, -1);
    Grid->fiSync = 0;
    Grid->WMSyncNotify(1, 9);
    EXPECT_EQ(counter.Loads, 2);
}

TEST_F(GridSync, SyncAndSoundWritesTheTagServerRefusesAreSaid) {
    Grid->fData.fbASTable = true;
    Grid->fData.fASTable = "KvSOUND";
    Grid->fData.fKvSTag = "SOUND.TAG";
    Station(*Grid);
    ASSERT_NE(Grid->fiSTagID, -1);
    ASSERT_TRUE(WaitFor([&] { return !Grid->fbFirstSync; }));
    // The tag server has gone (the connections of the test and of the grid are closed).
    KorCoreApiD::DisconnectNet();
    KorCoreApiD::DisconnectNet();
    std::vector<std::string> said;
    SetProblemHandler([&](const std::string &text) { said.push_back(text); });
    Grid->BumpSyncTag();
    Grid->WriteSoundTag(1);
    SetProblemHandler({});
    EXPECT_EQ(said, (std::vector<std::string>{"the tag server did not take the event list's write of its sync tag",
                                               "the tag server did not take the event list's write of its sound tag"}));
    // The sound state is not taken as shared: the next call writes again.
    EXPECT_NE(Grid->fSoundSync, 1);
}
