// The core API binding against the stand-in library, a counting fake and no library at all.
// Cases that need another library, or none, run in a child process: the binding's state is
// process-wide and a loaded library stays loaded.
#include "shared/services/coreapi/KorCoreApiD.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <thread>

using namespace KorCoreApiD;

namespace {

struct TSplitCase {
    std::string Text;
    bool Keep;
    std::string First;
    std::string Rest;
};

void PrintTo(const TSplitCase &c, std::ostream *os) {
    *os << testing::PrintToString(c.Text) << (c.Keep ? " kept" : "");
}

class SplitFirstLineTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitFirstLineTest, SplitsAtTheFirstCr) {
    const TSplitCase &c = GetParam();
    std::string text = c.Text;
    std::string first = "untouched";
    SplitFirstLine(text, c.Keep, first);
    EXPECT_EQ(first, c.First);
    EXPECT_EQ(text, c.Rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitFirstLineTest,
                         testing::Values(TSplitCase{"A\r\nB", false, "A", "B"}, TSplitCase{"A", false, "A", ""},
                                         TSplitCase{"A\r\nB", true, "untouched", "A\r\nB"},
                                         TSplitCase{"A\r\nB\r\nC", false, "A", "B\r\nC"},
                                         TSplitCase{"\r\nB", false, "", "B"}, TSplitCase{"A\rB", false, "A", "B"},
                                         TSplitCase{"A\r", false, "A", ""}, TSplitCase{"", false, "", ""},
                                         TSplitCase{"タグ1\r\nタグ2", false, "タグ1", "タグ2"}),
                         [](const testing::TestParamInfo<TSplitCase> &info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(SplitFirstLine, KeepsAtMost9999CharactersAfterTheLineBreak) {
    std::string rest;
    for (int i = 0; i < 10005; ++i)
        rest += "あ";
    std::string text = "A\r\n" + rest;
    std::string first;
    SplitFirstLine(text, false, first);
    EXPECT_EQ(first, "A");
    EXPECT_EQ(text.size(), 9999u * 3);
}

std::string FakeFolder() {
    return KV_FAKE_DIR;
}

// Runs body in a child with KORVANE_LIB_PATH set to folder; the child exits 0 when body does.
#define EXPECT_IN_CHILD(folder, body)                                                                                  \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            setenv("KORVANE_LIB_PATH", (folder).c_str(), 1);                                                           \
            std::exit((body) ? 0 : 1);                                                                                 \
        },                                                                                                             \
        testing::ExitedWithCode(0), "")

TEST(KorCoreApiDAbsent, EverythingAnswersFalseAndNothingIsCalled) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TTempFolder empty;
    EXPECT_IN_CHILD(empty.Path(), [] {
        LoadKorCoreApi();
        if (KorCoreApiLoaded() || ConnectNet || KvRead || TagSel2 || KvFreePStr)
            return false;
        if (CoreApiConnect() || CoreApiConnected)
            return false;
        std::string name = "Tank1.Level";
        if (CoreApiSelectTag(name) || name != "Tank1.Level")
            return false;
        CoreApiDisconnect();
        return !CoreApiConnect();
    }());
}

TEST(KorCoreApiDFake, ConnectTwiceLoadsOnceAndConnectsTwice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_IN_CHILD(FakeFolder(), [] {
        if (!CoreApiConnect() || !CoreApiConnect() || !CoreApiConnected)
            return false;
        // The binding holds one handle; the library's own counters show the calls it got.
        void *self = dlopen((FakeFolder() + "/libKorCoreApi.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto connects = reinterpret_cast<int32_t (*)()>(dlsym(self, "FakeConnects"));
        auto disconnects = reinterpret_cast<int32_t (*)()>(dlsym(self, "FakeDisconnects"));
        if (!connects || connects() != 2)
            return false;
        CoreApiDisconnect();
        CoreApiDisconnect();
        return disconnects() == 1 && !CoreApiConnected;
    }());
}

TEST(KorCoreApiDFake, DisconnectWithoutASuccessfulConnectCallsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_IN_CHILD(FakeFolder(), [] {
        setenv("FAKE_CONNECT_ANSWER", "0", 1);
        if (CoreApiConnect() || CoreApiConnected)
            return false;
        CoreApiDisconnect();
        void *self = dlopen((FakeFolder() + "/libKorCoreApi.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto disconnects = reinterpret_cast<int32_t (*)()>(dlsym(self, "FakeDisconnects"));
        return disconnects && disconnects() == 0;
    }());
}

TEST(KorCoreApiDFake, MissingExportsStayNull) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_IN_CHILD(FakeFolder(), [] {
        LoadKorCoreApi();
        if (!KorCoreApiLoaded() || !ConnectNet || !DisconnectNet || !KvRead)
            return false;
        if (KvRead_LS || TagSel2 || KvAsyncSelect || KvWrite)
            return false;
        // No picker export: the helper answers false instead of calling nothing.
        std::string name = "A";
        return !CoreApiSelectTag(name) && name == "A";
    }());
}

// Against the stand-in in build/bin, embedded, on a tag file of the test's own.
class KorCoreApiDStandIn : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
        FFolder.Write("tags.csv", "name,type,value\nFlow,double,1.5\nRun,byte,1\nMode,text,Auto\n");
        setenv("KORVANE_TAGFILE", FFolder.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        ASSERT_TRUE(CoreApiConnect());
    }
    void TearDown() override {
        CoreApiDisconnect();
        unsetenv("KORVANE_TAGSEL_ANSWER");
    }
    TTempFolder FFolder;
};

TEST_F(KorCoreApiDStandIn, BindsAll22Exports) {
    const void *entries[] = {
        reinterpret_cast<void *>(ConnectNet),
        reinterpret_cast<void *>(KvRaiseAlarm),
        reinterpret_cast<void *>(DisconnectNet),
        reinterpret_cast<void *>(ExpBuilder),
        reinterpret_cast<void *>(TagSel2),
        reinterpret_cast<void *>(KvGetTagIDS2),
        reinterpret_cast<void *>(KvRegisterTrendData),
        reinterpret_cast<void *>(KvAsyncSelect),
        reinterpret_cast<void *>(KvRemoveAsync),
        reinterpret_cast<void *>(TagSelect),
        reinterpret_cast<void *>(KvRemoveAlarm),
        reinterpret_cast<void *>(KvRegisterAlarm),
        reinterpret_cast<void *>(KvRead),
        reinterpret_cast<void *>(KvRead_LS),
        reinterpret_cast<void *>(KvWrite),
        reinterpret_cast<void *>(KvWrite_LS),
        reinterpret_cast<void *>(KvFreeData),
        reinterpret_cast<void *>(GetTagCount),
        reinterpret_cast<void *>(GetTagName),
        reinterpret_cast<void *>(KvPszToPStr),
        reinterpret_cast<void *>(KvPstrToPsz),
        reinterpret_cast<void *>(KvFreePStr),
    };
    for (const void *entry : entries)
        EXPECT_NE(entry, nullptr);
    EXPECT_TRUE(CoreApiConnected);
    EXPECT_EQ(GetTagCount(), 3);
}

TEST_F(KorCoreApiDStandIn, SelectTagTakesTheChoiceOrKeepsTheNameWhenCancelled) {
    std::string name = "Flow";
    setenv("KORVANE_TAGSEL_ANSWER", "", 1);
    EXPECT_FALSE(CoreApiSelectTag(name));
    EXPECT_EQ(name, "Flow");
    setenv("KORVANE_TAGSEL_ANSWER", "Run|Mode", 1);
    EXPECT_TRUE(CoreApiSelectTag(name));
    EXPECT_EQ(name, "Run\r\nMode");
    std::string first;
    SplitFirstLine(name, false, first);
    EXPECT_EQ(first, "Run");
    EXPECT_EQ(name, "Mode");
}

struct TDeliveries {
    std::mutex Mutex;
    std::condition_variable Seen;
    std::vector<std::pair<int32_t, double>> Values; // (index, value)
    std::vector<std::thread::id> Threads;
    int32_t CallerValue = 0;
};

void OnValues(void *context, int32_t value, int32_t count, const void *entries) {
    auto *d = static_cast<TDeliveries *>(context);
    std::lock_guard lock(d->Mutex);
    const unsigned char *p = static_cast<const unsigned char *>(entries);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t index;
        std::memcpy(&index, p, 4);
        double number = 0;
        if (index & ChangeEntryText) {
            p += 20;
        } else {
            std::memcpy(&number, p + 4, 8);
            p += 12;
        }
        d->Values.emplace_back(static_cast<int32_t>(index & ~ChangeEntryText), number);
    }
    d->Threads.push_back(std::this_thread::get_id());
    d->CallerValue = value;
    d->Seen.notify_all();
}

TEST_F(KorCoreApiDStandIn, ReadWriteAndDeliveriesFromTheLibrarysThread) {
    char names[2][256] = {"Flow", "Nope"};
    int32_t ids[2] = {0, 0};
    EXPECT_EQ(KvGetTagIDS2(2, names[0], 256, 0, ids, 4, 0, -1, -1), 1);
    EXPECT_GT(ids[0], 0);
    EXPECT_EQ(ids[1], -1);

    TCoreTagValue record{};
    record.Id = ids[0];
    ASSERT_EQ(KvRead(0, "", 1, &record), 1);
    double value;
    std::memcpy(&value, record.Value, 8);
    EXPECT_EQ(value, 1.5);

    TDeliveries d;
    int32_t sub = KvAsyncSelect(0, "", 4, OnValues, &d, 77, 2, ids);
    ASSERT_GT(sub, 0);
    double v = 9.25;
    EXPECT_EQ(KvWrite(0, "", 0, 1, 8, &ids[0], &v), 0);
    {
        std::unique_lock lock(d.Mutex);
        ASSERT_TRUE(d.Seen.wait_for(lock, std::chrono::seconds(5),
                                    [&] { return !d.Values.empty() && d.Values.back() == std::make_pair(0, 9.25); }));
        EXPECT_EQ(d.CallerValue, 77);
        for (std::thread::id t : d.Threads)
            EXPECT_NE(t, std::this_thread::get_id());
    }
    EXPECT_EQ(KvRemoveAsync(sub), 1);
}

} // namespace
