// The flat exports of libKorCoreApi.so in embedded mode: ids, reads, writes, subscriptions,
// alarms, the picker and the text helpers, as the suite's callers use them.
#include "CoreApiLibrary.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace {

constexpr const char *Tags = "name,type,value\n"
                             "Flow,double,1.5\n"
                             "Run,byte,1\n"
                             "Mode,text,Automatic-Mode-Long-Text\n"
                             "Level,double,50\n"
                             "HiAlarm,alarm,0\n";

struct TReadLSCalls {
    int Count = 0;
    static int32_t Callback(void *context, int32_t, int32_t, int32_t, TCoreTagValue *) {
        ++static_cast<TReadLSCalls *>(context)->Count;
        return 0;
    }
};

class CoreApi : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Api.Complete());
        unsetenv("KORVANE_TAGSERVER");
        Connect(Tags);
    }
    void TearDown() override {
        while (Connections-- > 0)
            Api.DisconnectNet();
        unsetenv("KORVANE_TAGSEL_ANSWER");
        unsetenv("KORVANE_EXPBUILDER_ANSWER");
    }
    void Connect(const std::string &tags) {
        Folder.Write("tags.csv", tags);
        setenv("KORVANE_TAGFILE", Folder.File("tags.csv").c_str(), 1);
        ASSERT_EQ(Api.ConnectNet(), 1);
        ++Connections;
    }
    TCoreApi &Api = TCoreApi::Get();
    TTempFolder Folder;
    int Connections = 0;
};

TEST_F(CoreApi, ConnectionsCountAndCallsWithoutOneFail) {
    ASSERT_EQ(Api.ConnectNet(), 1); // the settings dialogs connect once more around the picker
    Api.DisconnectNet();
    EXPECT_EQ(Api.GetTagCount(), 5);
    Api.DisconnectNet();
    Connections = 0;
    EXPECT_EQ(Api.GetTagCount(), 0);
    int32_t id = 7;
    char slot[256] = "Flow";
    EXPECT_EQ(Api.KvGetTagIDS2(1, slot, 256, 0, &id, 4, 0, -1, -1), 0);
    EXPECT_EQ(id, -1);
    TCoreTagValue r{};
    r.id = 1;
    EXPECT_EQ(Api.KvRead(0, "", 1, &r), 0);
    EXPECT_EQ(Api.KvAsyncSelect(0, "", 4, TCollector::Callback, nullptr, 0, 1, &id), -1);
    TReadLSCalls calls;
    EXPECT_EQ(Api.KvRead_LS(0, "", 1, &r, TReadLSCalls::Callback, &calls, 0), 0);
    EXPECT_EQ(calls.Count, 0);
    EXPECT_FALSE(Api.WriteNumber(1, 2));
    Api.DisconnectNet(); // one too many is harmless
}

TEST_F(CoreApi, AMalformedTagFileRefusesTheConnectionWithTheLine) {
    Api.DisconnectNet();
    Connections = 0;
    Folder.Write("bad.csv", "name,type\nA,double\nB,flaot\n");
    setenv("KORVANE_TAGFILE", Folder.File("bad.csv").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Api.ConnectNet(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.csv line 3: unknown type \"flaot\""), std::string::npos) << err;
    EXPECT_EQ(Api.GetTagCount(), 0);
}

TEST_F(CoreApi, TagIdsInEveryRecordLayout) {
    char names[3][256] = {"Flow", "nope", "MODE"};
    int32_t ids[3] = {0, 0, 0};
    EXPECT_EQ(Api.KvGetTagIDS2(3, names[0], 256, 0, ids, 4, 0, -1, -1), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], -1);
    EXPECT_EQ(ids[2], 3); // names compare ignoring case

    TCoreTagValue records[3] = {};
    for (auto &r : records)
        r.type = 99;
    Api.KvGetTagIDS2(3, names[0], 256, 0, records, 32, 0, 24, 0);
    EXPECT_EQ(records[0].id, 1);
    EXPECT_EQ(records[0].type, 0);
    EXPECT_EQ(records[1].id, -1);
    EXPECT_EQ(records[1].type, 99);
    EXPECT_EQ(records[2].type, 5);

    // The grid's 261-byte records: id at 0, type at 4, name at 5.
    unsigned char grid[2][261] = {};
    std::strcpy(reinterpret_cast<char *>(grid[0] + 5), "Run");
    std::strcpy(reinterpret_cast<char *>(grid[1] + 5), "Level");
    Api.KvGetTagIDS2(2, reinterpret_cast<char *>(grid[0]), 261, 5, grid[0], 261, 0, 4, -1);
    int32_t id;
    std::memcpy(&id, grid[0], 4);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(grid[0][4], 4);
    std::memcpy(&id, grid[1], 4);
    EXPECT_EQ(id, 4);

    // The web server's records hold a pointer to a holder of the name pointer.
    struct TRecord {
        const char *const *Name;
        int32_t Id;
        uint8_t Type;
    };
    const char *level = "Level";
    const char *none = "None";
    TRecord web[2] = {{&level, 0, 9}, {&none, 0, 9}};
    EXPECT_EQ(Api.KvGetTagIDS(2, web, sizeof(TRecord), offsetof(TRecord, Name), offsetof(TRecord, Id),
                              offsetof(TRecord, Type), -1),
              1);
    EXPECT_EQ(web[0].Id, 4);
    EXPECT_EQ(web[0].Type, 0);
    EXPECT_EQ(web[1].Id, -1);
}

TEST_F(CoreApi, ReadFillsTypesAndLeavesUnknownRecordsAlone) {
    TCoreTagValue r[4] = {};
    int32_t ids[4] = {1, 2, 3, 99};
    for (int i = 0; i < 4; ++i) {
        r[i].id = ids[i];
        double preset = 1.2e300;
        std::memcpy(r[i].value, &preset, 8);
    }
    EXPECT_EQ(Api.KvRead(0, "", 4, r), 3);
    double v;
    std::memcpy(&v, r[0].value, 8);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(r[0].type, 0);
    EXPECT_EQ(r[1].type, 4);
    EXPECT_EQ(r[1].value[0], 1);
    EXPECT_EQ(r[2].type, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r[2].value), 16), "Automatic-Mode-L");
    std::memcpy(&v, r[3].value, 8);
    EXPECT_EQ(v, 1.2e300);
    EXPECT_EQ(r[3].id, 99);
}

struct TReadLS {
    void *Context = nullptr;
    int32_t Count = 0;
    std::string Text;
    uint8_t Type = 0;
    static int32_t Callback(void *context, int32_t, int32_t, int32_t count, TCoreTagValue *records) {
        auto *self = static_cast<TReadLS *>(context);
        self->Context = context;
        self->Count = count;
        self->Type = records[0].type;
        const char *text;
        std::memcpy(&text, records[0].value, sizeof text);
        self->Text = text;
        return 0;
    }
};

TEST_F(CoreApi, ReadLSHandsLongTextsByPointer) {
    TCoreTagValue r[2] = {};
    r[0].id = 3;
    r[1].id = 1;
    TReadLS seen;
    EXPECT_EQ(Api.KvRead_LS(0, "", 2, r, TReadLS::Callback, &seen, 88), 2);
    EXPECT_EQ(seen.Context, &seen);
    EXPECT_EQ(seen.Count, 2);
    EXPECT_EQ(seen.Type, 8);
    EXPECT_EQ(seen.Text, "Automatic-Mode-Long-Text");
}

TEST_F(CoreApi, WritesAreAllOrNothing) {
    EXPECT_TRUE(Api.WriteNumber(1, 2.25));
    EXPECT_EQ(Api.ReadNumber(1), 2.25);

    int32_t ids[2] = {1, 42};
    double values[2] = {7, 8};
    EXPECT_EQ(Api.KvWrite(0, "", 0, 2, 16, ids, values), -1);
    EXPECT_EQ(Api.ReadNumber(1), 2.25);
    EXPECT_FALSE(Api.WriteNumber(2, 256)); // a byte tag takes 0..255
    EXPECT_FALSE(Api.WriteNumber(1, NAN));
    EXPECT_EQ(Api.KvWrite(0, "", 0, 1, 7, ids, values), -1); // 7 bytes is no value size
    EXPECT_TRUE(Api.WriteNumber(2, 0));                     // the demand form's type 4, 8 bytes
    int32_t run = 2;
    double one = 1;
    EXPECT_EQ(Api.KvWrite(0, "", 4, 1, 8, &run, &one), 0);
    EXPECT_EQ(Api.ReadNumber(2), 1);
    int32_t mode = 3;
    char text[16] = "Manual";
    EXPECT_EQ(Api.KvWrite(0, "", 5, 1, 16, &mode, text), 0);

    // A batch of a double and a text.
    unsigned char block[8 + 2 + 4];
    double level = 61.5;
    std::memcpy(block, &level, 8);
    int16_t n = 4;
    std::memcpy(block + 8, &n, 2);
    std::memcpy(block + 10, "Off", 4);
    int32_t batch[2] = {4, 3};
    EXPECT_EQ(Api.KvWrite_LS(0, "", 0, 2, sizeof block, batch, block), 0);
    EXPECT_EQ(Api.ReadNumber(4), 61.5);
    TCoreTagValue r{};
    r.id = 3;
    Api.KvRead(0, "", 1, &r);
    EXPECT_STREQ(reinterpret_cast<char *>(r.value), "Off");
    // A block cut short, or an unknown id, writes nothing.
    level = 1;
    std::memcpy(block, &level, 8);
    EXPECT_EQ(Api.KvWrite_LS(0, "", 0, 2, sizeof block - 1, batch, block), -1);
    int32_t unknown[2] = {4, 77};
    EXPECT_EQ(Api.KvWrite_LS(0, "", 0, 2, sizeof block, unknown, block), -1);
    EXPECT_EQ(Api.ReadNumber(4), 61.5);
}

TEST_F(CoreApi, SubscriptionsDeliverFromTheLibrarysThread) {
    TCollector c;
    int32_t ids[4] = {1, -1, 3, 1};
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 1234, 4, ids);
    ASSERT_GT(sub, 0);
    // First the current values, at the caller's positions, skipping the -1.
    ASSERT_TRUE(c.WaitFor([](auto &e) { return e.size() >= 3; }));
    std::vector<TEntry> first = c.Entries();
    EXPECT_TRUE(HasNumber(first, 0, 1.5));
    EXPECT_TRUE(HasNumber(first, 3, 1.5));
    bool text = false;
    for (const TEntry &e : first) {
        EXPECT_NE(e.Index, 1);
        if (e.Text) {
            text = true;
            EXPECT_EQ(e.Index, 2);
            EXPECT_EQ(e.Size, 20u);
            EXPECT_EQ(e.Chars, "Automatic-Mode-L");
        } else {
            EXPECT_EQ(e.Size, 12u);
        }
    }
    EXPECT_TRUE(text);

    EXPECT_TRUE(Api.WriteNumber(1, 3.5));
    ASSERT_TRUE(c.WaitFor([](auto &e) { return HasNumber(e, 0, 3.5) && HasNumber(e, 3, 3.5); }));
    for (std::thread::id t : c.Threads())
        EXPECT_NE(t, std::this_thread::get_id());
    for (int32_t v : c.Values())
        EXPECT_EQ(v, 1234);

    EXPECT_EQ(Api.KvRemoveAsync(sub), 1);
    EXPECT_EQ(Api.KvRemoveAsync(sub), 0);
    int calls = c.Calls();
    TCollector other;
    int32_t flow = 1;
    ASSERT_GT(Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &other, 0, 1, &flow), 0);
    EXPECT_TRUE(Api.WriteNumber(1, 4.5));
    ASSERT_TRUE(other.WaitFor([](auto &e) { return HasNumber(e, 0, 4.5); }));
    EXPECT_EQ(c.Calls(), calls);

    int32_t unknown[2] = {-1, 500};
    EXPECT_EQ(Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 2, unknown), -1);
}

TEST_F(CoreApi, ModeSixCarriesWholeTexts) {
    TCollector c(6);
    int32_t mode = 3;
    ASSERT_GT(Api.KvAsyncSelect(0, "", 6, TCollector::Callback, &c, 0, 1, &mode), 0);
    ASSERT_TRUE(c.WaitFor([](auto &e) { return !e.empty(); }));
    TEntry e = c.Entries()[0];
    EXPECT_TRUE(e.Text);
    EXPECT_EQ(e.Chars, "Automatic-Mode-Long-Text");
    EXPECT_EQ(e.Size, 6u + 25u);
}

TEST_F(CoreApi, ACallbackMayReadAndUnsubscribeItself) {
    TCollector c;
    int32_t flow = 1;
    std::atomic<int32_t> sub = 0;
    std::atomic<double> readBack = 0;
    std::atomic<bool> done = false;
    c.OnDelivery = [&](TCollector &) {
        // The first delivery can start before KvAsyncSelect has handed back the id.
        while (sub.load() == 0)
            std::this_thread::yield();
        readBack = Api.ReadNumber(4);
        Api.KvRemoveAsync(sub);
        done = true;
    };
    sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 1, &flow);
    ASSERT_GT(sub.load(), 0);
    for (int i = 0; i < 5000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(done);
    EXPECT_EQ(readBack.load(), 50);
    EXPECT_EQ(Api.KvRemoveAsync(sub), 0); // already gone
}

struct TAlarms {
    std::mutex Mutex;
    std::condition_variable Seen;
    std::vector<int32_t> Tags;
    void *Context2 = nullptr;
    static void Callback(void *context, void *context2, int32_t tag, double) {
        auto *self = static_cast<TAlarms *>(context);
        std::lock_guard lock(self->Mutex);
        self->Tags.push_back(tag);
        self->Context2 = context2;
        self->Seen.notify_all();
    }
    bool WaitFor(size_t n) {
        std::unique_lock lock(Mutex);
        return Seen.wait_for(lock, std::chrono::seconds(5), [&] { return Tags.size() >= n; });
    }
};

TEST_F(CoreApi, AlarmTagsRiseToTheAlarmRegistrations) {
    TAlarms alarms;
    int marker = 0;
    int32_t reg = Api.KvRegisterAlarm(0, TAlarms::Callback, &alarms, &marker, 0);
    ASSERT_GT(reg, 0);
    EXPECT_TRUE(Api.WriteNumber(5, 1));
    ASSERT_TRUE(alarms.WaitFor(1));
    EXPECT_EQ(alarms.Tags[0], 5);
    EXPECT_EQ(alarms.Context2, &marker);
    EXPECT_TRUE(Api.WriteNumber(5, 1)); // no rise, no alarm
    EXPECT_EQ(Api.KvRaiseAlarm(1), 1);
    ASSERT_TRUE(alarms.WaitFor(2));
    EXPECT_EQ(alarms.Tags, (std::vector<int32_t>{5, 1}));
    EXPECT_EQ(Api.KvRaiseAlarm(0), 0);
    EXPECT_EQ(Api.KvRemoveAlarm(reg), 1);
    EXPECT_EQ(Api.KvRemoveAlarm(reg), 0);
}

TEST_F(CoreApi, SimulatedTagsChangeOnTheirOwn) {
    Api.DisconnectNet();
    Connections = 0;
    Connect("Saw,double,0,ramp,10,0,100,1\nWave,byte,0,square,10,0,1,0.05\n");
    TCollector c;
    int32_t ids[2] = {1, 2};
    int32_t sub = Api.KvAsyncSelect(0, "", 4, TCollector::Callback, &c, 0, 2, ids);
    ASSERT_GT(sub, 0);
    // The simulation goes on delivering: the subscription must end before the collector does.
    struct TRemove {
        TCoreApi &Api;
        int32_t Sub;
        ~TRemove() { Api.KvRemoveAsync(Sub); }
    } remove{Api, sub};
    ASSERT_TRUE(c.WaitFor([](auto &entries) {
        std::set<double> saw, wave;
        for (const TEntry &e : entries)
            (e.Index == 0 ? saw : wave).insert(e.Number);
        return saw.size() >= 5 && wave.size() == 2;
    }));
    for (const TEntry &e : c.Entries()) {
        EXPECT_GE(e.Number, 0);
        EXPECT_LE(e.Number, 100);
    }
}

TEST_F(CoreApi, CatalogPickerAndTextHelpers) {
    EXPECT_EQ(Api.GetTagCount(), 5);
    char name[5];
    EXPECT_EQ(Api.GetTagName(2, name, sizeof name), 4);
    EXPECT_STREQ(name, "Mode");
    EXPECT_EQ(Api.GetTagName(3, name, 3), 5);
    EXPECT_STREQ(name, "Le");
    EXPECT_EQ(Api.GetTagName(5, name, sizeof name), -1);
    EXPECT_EQ(Api.GetTagName(-1, name, sizeof name), -1);

    void *p = Api.KvPszToPStr("abc");
    int32_t length;
    std::memcpy(&length, p, 4);
    EXPECT_EQ(length, 3);
    char *back = Api.KvPstrToPsz(p);
    EXPECT_STREQ(back, "abc");
    Api.KvFreeData(back);
    Api.KvFreePStr(p);
    Api.KvFreeData(nullptr);
    EXPECT_EQ(Api.KvRegisterTrendData(), -1);

    std::vector<char> buffer(65537, 0);
    std::strcpy(buffer.data(), "Flow");
    unsetenv("KORVANE_TAGSEL_ANSWER");
    EXPECT_EQ(Api.TagSel2(buffer.data()), 0); // headless, nothing scripted: cancelled
    EXPECT_STREQ(buffer.data(), "Flow");
    setenv("KORVANE_TAGSEL_ANSWER", "Level|Run", 1);
    EXPECT_EQ(Api.TagSel2(buffer.data()), 1);
    EXPECT_STREQ(buffer.data(), "Level\r\nRun");
    char single[256] = "";
    EXPECT_EQ(Api.TagSelect(single), 1);
    EXPECT_STREQ(single, "Level");
    setenv("KORVANE_EXPBUILDER_ANSWER", "[Flow]*2", 1);
    EXPECT_EQ(Api.ExpBuilder(buffer.data(), "", ""), 1);
    EXPECT_STREQ(buffer.data(), "[Flow]*2");
}

} // namespace
