// The flat exports of libKvHttpGate.so loaded by name as its front end loads it, the password
// digest and the host program's ".ini" settings.
#include "GateTestSupport.h"

#include "web/server/gate/CoreBinding.h"
#include "web/server/gate/DbRelayWatchdog.h"
#include "web/server/gate/GateRoutines.h"
#include "web/server/gate/KvHttpGate.h"

#include <gtest/gtest.h>

#include "platform/system/DynamicLibrary.h"
#include "testing/OdbcFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

struct TExports {
    TDynamicLibrary Library;
    decltype(&StartWeb) Start = nullptr;
    decltype(&StopWeb) Stop = nullptr;
    decltype(&SetREPDir) SetReportDir = nullptr;
    decltype(&TestODBCConnection) TestOdbc = nullptr;
    TExports() {
        if (Library.Load(std::string(KV_BIN_DIR) + "/libKvHttpGate.so")) {
            Start = Library.Bind<decltype(Start)>("StartWeb");
            Stop = Library.Bind<decltype(Stop)>("StopWeb");
            SetReportDir = Library.Bind<decltype(SetReportDir)>("SetREPDir");
            TestOdbc = Library.Bind<decltype(TestOdbc)>("TestODBCConnection");
        }
    }
};

// Loaded once and kept, as a front end keeps it: the library's threads must not outlive its code.
TExports &Exports() {
    static TExports &exports = *new TExports;
    return exports;
}

int CountLog(void *context, int code, int, void *, const char *) {
    if (code == 2)
        ++*static_cast<int *>(context);
    return 0;
}

TEST(Exports, StartServeAndStopThroughTheLibrary) {
    TExports &gate = Exports();
    ASSERT_TRUE(gate.Start && gate.Stop && gate.SetReportDir && gate.TestOdbc) << gate.Library.LastError();
    TTempFolder folder;
    folder.Write("a.htm", "hello");
    int port = FreeLoopbackPort();
    int closed = 0;
    std::string root = folder.Path() + "\\";
    ASSERT_EQ(gate.Start(port, &CountLog, &closed, root.c_str(), "index.htm", "", "r", "w", 1, "", "", "", "", "", "",
                         "", "", "", ""),
              1);
    std::string out;
    RunProgram({"curl", "-s", "--max-time", "5", "http://127.0.0.1:" + std::to_string(port) + "/a.htm"}, &out);
    EXPECT_EQ(out, "hello");
    EXPECT_TRUE(WaitUntil([&] { return closed >= 1; }));
    // A second start on a port in use fails; a restart after stop works.
    gate.Stop();
    ASSERT_EQ(
        gate.Start(port, nullptr, nullptr, root.c_str(), "", "", "", "", 0, "", "", "", "", "", "", "", "", "", ""), 1);
    gate.Stop();
    gate.Stop();
}

// A host that ends without StopWeb: the library stops its server while the process still has
// everything the server's threads use.
TEST(Exports, AProgramEndingWhileTheServerServesExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TTempFolder folder;
    folder.Write("a.htm", "hello");
    const std::string root = folder.Path() + "/";
    EXPECT_EXIT(
        {
            TExports &gate = Exports();
            int port = FreeLoopbackPort();
            static int closed = 0;
            if (gate.Start(port, &CountLog, &closed, root.c_str(), "index.htm", "", "r", "w", 1, "", "", "", "", "",
                           "", "", "", "", "") != 1)
                std::_Exit(3);
            std::string out;
            RunProgram({"curl", "-s", "--max-time", "5", "http://127.0.0.1:" + std::to_string(port) + "/a.htm"}, &out);
            std::exit(out == "hello" ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

// The core API alone does not make the binding usable: the alarm-log column names belong to it.
// Live values need the core; the alarm-log column names only cost their headings when missing,
// and the binding says which is missing.
TEST(CoreBinding, IsUsableWithoutTheAlarmLogColumnNamesAndSaysWhatIsMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TTempFolder folder;
    const std::string core = std::string(KV_BIN_DIR) + "/libKorCoreApi.so";
    ::mkdir(folder.File("core").c_str(), 0755);
    ::mkdir(folder.File("none").c_str(), 0755);
    ASSERT_EQ(::symlink(core.c_str(), folder.File("core/libKorCoreApi.so").c_str()), 0);
    // A KvCommon that loads but has no GetAlarmLogInfo.
    ASSERT_EQ(::symlink(core.c_str(), folder.File("core/libKvCommon.so").c_str()), 0);
    auto usableWith = [&](const std::string &path) {
        setenv("KORVANE_LIB_PATH", path.c_str(), 1);
        bool usable = CoreBindingUsable();
        std::fprintf(stderr, "gaps: [%s]\n", CoreBindingGaps().c_str());
        std::_Exit(usable ? 0 : 1);
    };
    EXPECT_EXIT(usableWith(folder.File("core")), ::testing::ExitedWithCode(0),
                "gaps: \\[the alarm-log column names are empty: KvCommon lacks GetAlarmLogInfo\\]");
    EXPECT_EXIT(usableWith(KV_BIN_DIR), ::testing::ExitedWithCode(0), "gaps: \\[\\]");
    EXPECT_EXIT(usableWith(folder.File("none")), ::testing::ExitedWithCode(1), "gaps: \\[no live values are served: ");

    // A core that loads without its functions: every wrapper gives its failure value and touches
    // nothing, while the column names still come from KvCommon.
    ::mkdir(folder.File("hollow").c_str(), 0755);
    const std::string common = std::string(KV_BIN_DIR) + "/libKvCommon.so";
    ASSERT_EQ(::symlink(common.c_str(), folder.File("hollow/libKorCoreApi.so").c_str()), 0);
    ASSERT_EQ(::symlink(common.c_str(), folder.File("hollow/libKvCommon.so").c_str()), 0);
    auto hollow = [&] {
        setenv("KORVANE_LIB_PATH", folder.File("hollow").c_str(), 1);
        unsetenv("KORVANE_ALARMLOG_COLUMNS");
        int32_t ids[1] = {7};
        char records[16] = "unchanged";
        char first[32] = "x", last[32] = "x";
        CommonGetAlarmLogInfo(0, first);
        CommonGetAlarmLogInfo(12, last);
        std::fprintf(stderr, "usable %d connect %d ids %d async %d write %d ls %d alarm %d records %s names %s %s\n",
                     CoreBindingUsable(), CoreConnectNet(), CoreGetTagIds(1, records, 16, 0, 8, 12),
                     CoreAsyncSelect(4, nullptr, nullptr, 0, 1, ids), CoreWrite(1, 8, ids, ids),
                     CoreWriteLs(1, 8, ids, ids), CoreRegisterAlarm(nullptr, nullptr), records, first, last);
        CoreDisconnectNet();
        CoreRemoveAsync(0);
        CoreRemoveAlarm(0);
        std::fprintf(stderr, "gaps: [%s]\n", CoreBindingGaps().c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(
        hollow(), ::testing::ExitedWithCode(0),
        "usable 0 connect 0 ids 0 async -1 write -1 ls -1 alarm -1 records unchanged names ALARM_ID ALM_COMMENT\n"
        "gaps: \\[no live values are served: KorCoreApi lacks ConnectNet, DisconnectNet, KvRemoveAsync, "
        "KvAsyncSelect, KvGetTagIDS, KvWrite, KvWrite_LS\\]");

    // One function short is not usable either, and then neither is the alarm registration it has.
    auto partial = [&] {
        setenv("KORVANE_LIB_PATH", (std::string(KV_BIN_DIR) + "/../tests/partialcore").c_str(), 1);
        std::fprintf(stderr, "usable %d connect %d alarm %d\n", CoreBindingUsable(), CoreConnectNet(),
                     CoreRegisterAlarm(nullptr, nullptr));
        std::fprintf(stderr, "gaps: [%s]\n", CoreBindingGaps().c_str());
        std::_Exit(0);
    };
    EXPECT_EXIT(partial(), ::testing::ExitedWithCode(0),
                "usable 0 connect 0 alarm -1\ngaps: \\[no live values are served: KorCoreApi lacks KvWrite_LS;");
}

TEST(Exports, TestOdbcConnectionWritesBackTheParts) {
    TExports &gate = Exports();
    ASSERT_TRUE(gate.TestOdbc);
    TTempFolder folder;
    const std::string name = AddSqliteUserSource("GateTestDsn", folder.File("t.db"));
    char dsn[257] = {}, uid[257] = "u", pwd[257] = "p", extra[257] = "Timeout=1000;";
    name.copy(dsn, sizeof dsn - 1);
    EXPECT_EQ(gate.TestOdbc(nullptr, dsn, uid, pwd, extra), 1);
    EXPECT_EQ(std::string(dsn), name);
    EXPECT_STREQ(uid, "u");
    EXPECT_NE(std::string(extra).find("Timeout=1000;"), std::string::npos) << extra;
    char badDsn[257] = "NoSuchDsnAnywhere", e2[257] = {};
    EXPECT_EQ(gate.TestOdbc(nullptr, badDsn, uid, pwd, e2), 0);
}

TEST(GateSettings, PasswordDigest) {
    EXPECT_EQ(PasswordDigest(""), 0);
    EXPECT_EQ(PasswordDigest("a"), 97 + 1);
    EXPECT_EQ(PasswordDigest("ab"), 97 * 4 + 98 + 2);
    EXPECT_EQ(PasswordDigest("\xff"), -1 + 1);
}

// A long log path is kept whole: a cut one would name another file, or split a character.
TEST(GateSettings, LongDebugLogPathKeptWhole) {
    TTempFolder folder;
    std::string path = folder.File("");
    for (int i = 0; i < 100; ++i)
        path += "記";
    path += "/debug.log";
    ASSERT_GT(path.size(), 300u);
    folder.Write("host.ini", "[DebugLog]\r\nPath=" + path + "\r\n");
    TGateConfig config;
    config.IniPath = folder.File("host.ini");
    ReadGateIniFile(config);
    EXPECT_EQ(config.DebugLogPath, path);
}

TEST(GateSettings, IniFileSections) {
    TTempFolder folder;
    folder.Write("host.ini", "[DebugLog]\r\nPath=" + folder.File("debug.log") +
                                 "\r\n[DATABASE]\r\nDISCONNECT2=5\r\nDISCONNECT=9\r\n"
                                 "[WaitFile]\r\nEnable=1\r\ninterval=200\r\nExt1=.csv  \r\nExt2=\r\nExt3=.xls\r\n"
                                 "[Limits]\r\nIdleSeconds=7\r\nSlots=2000\r\nHeaderSeconds=3\r\nBodySeconds=0\r\n"
                                 "MaxPendingBodyBytes=1048576\r\nMaxSessionTags=50\r\n");
    TGateConfig config;
    config.IniPath = folder.File("host.ini");
    ReadGateIniFile(config);
    EXPECT_EQ(config.DebugLogPath, folder.File("debug.log"));
    EXPECT_EQ(config.Disconnect2, 5);
    EXPECT_EQ(config.Disconnect, 0);
    EXPECT_TRUE(config.WaitFileEnabled);
    EXPECT_EQ(config.WaitFileExtensions, std::vector<std::string>{".csv"});
    EXPECT_EQ(config.Limits.IdleTimeoutMs, 7000);
    EXPECT_EQ(config.Limits.ConnectionSlots, 2000);
    EXPECT_EQ(config.Limits.HeaderTimeoutMs, 3000);
    EXPECT_EQ(config.Limits.BodyTimeoutMs, 1000); // at least a second
    EXPECT_EQ(config.Limits.MaxPendingBodyBytes, 1048576u);
    EXPECT_EQ(config.Limits.MaxSessionTags, 50);
    EXPECT_EQ(TGateConfig().Limits.ConnectionSlots, 1024);
    folder.Write("off.ini", "[WaitFile]\r\nEnable=1\r\ninterval=0\r\nExt1=.csv\r\n[DATABASE]\r\nDISCONNECT=9\r\n");
    config.IniPath = folder.File("off.ini");
    ReadGateIniFile(config);
    EXPECT_FALSE(config.WaitFileEnabled);
    EXPECT_EQ(config.Disconnect, 9);
}

TEST(GateSettings, ProxyIsStartedAndRestartedByTheWatchdog) {
    TGateFixture gate;
    gate.Folder.Write(
        "KvDbRelay",
        "#!/bin/sh\nprintf '%s|' \"$@\" \"$KV_DBRELAY_PWD\" >> \"$(dirname \"$0\")/relay.log\"\necho >> "
        "\"$(dirname \"$0\")/relay.log\"\n");
    ::chmod(gate.Folder.File("KvDbRelay").c_str(), 0755);
    gate.Config.ProgramFolder = gate.Folder.Path();
    gate.Config.ConnectString = "dsn=*DSN=plant;PWD={se;cr}}et};UID=u;";
    ASSERT_TRUE(gate.Start());
    // The script writes its arguments and the line end apart: wait for the whole line.
    ASSERT_TRUE(WaitUntil([&] { return gate.Folder.Read("relay.log").find('\n') != std::string::npos; }));
    std::string line = gate.Folder.Read("relay.log");
    // The password reaches the proxy through its environment, not its command line.
    EXPECT_EQ(line.substr(0, line.find("/CALLER")), "/DSN|DSN=plant;UID=u;|");
    EXPECT_NE(line.find("/STOPEVENT|KvWEBSTOPEVENT"), std::string::npos);
    EXPECT_NE(line.find("|se;cr}et|\n"), std::string::npos) << line;
    // Ended at once, it is not started again within ten seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    std::string log = gate.Folder.Read("relay.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST(GateSettings, TheWatchdogRestartsTheProxyTenSecondsAfterTheLastStart) {
    TTempFolder folder;
    folder.Write("KvDbRelay", "#!/bin/sh\necho run >> \"$(dirname \"$0\")/relay.log\"\n");
    ::chmod(folder.File("KvDbRelay").c_str(), 0755);
    TDbRelayWatchdog watchdog;
    int64_t now = 1000;
    watchdog.FNowMs = [&] { return now; };
    watchdog.Check(); // not launched: nothing to start
    EXPECT_EQ(watchdog.ProcessId(), -1);
    watchdog.Launch(folder.Path(), "DSN=*DSN=plant");
    watchdog.Check();
    EXPECT_NE(watchdog.ProcessId(), -1);
    // The proxy ended at once; the check forgets it but may not start it again yet.
    now = 5000;
    ASSERT_TRUE(WaitUntil([&] {
        watchdog.Check();
        return watchdog.ProcessId() == -1;
    }));
    now = 10999;
    watchdog.Check();
    EXPECT_EQ(watchdog.ProcessId(), -1);
    now = 11000;
    watchdog.Check();
    EXPECT_NE(watchdog.ProcessId(), -1);
    ASSERT_TRUE(WaitUntil([&] { return folder.Read("relay.log") == "run\nrun\n"; }));
    // Stopped, it holds on to the last proxy and starts none.
    const pid_t last = watchdog.ProcessId();
    watchdog.Stop();
    now = 30000;
    watchdog.Check();
    EXPECT_EQ(watchdog.ProcessId(), last);
}

} // namespace

namespace {

TEST(GateRoutines, TimeOrderDebugTextAndSqlErrors) {
    double a[2] = {1.5, 0}, b[2] = {2.5, 0}, c[2] = {1.5, 9};
    EXPECT_EQ(CompareTimeRecords(a, c), 0);
    EXPECT_EQ(CompareTimeRecords(a, b), -1);
    EXPECT_EQ(CompareTimeRecords(b, a), 1);
    EXPECT_EQ(FormatDebugText("%s", std::string(5000, 'x').c_str()).size(), 4095u);

    TGateFixture gate;
    ASSERT_TRUE(gate.Start());
    size_t before = gate.Logs().size();
    EXPECT_EQ(ReportSqlError(*gate.Server, SQL_SUCCESS_WITH_INFO, "select", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(gate.Logs().size(), before);
    EXPECT_EQ(ReportSqlError(*gate.Server, SQL_ERROR, "select ", nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(gate.Logs().size(), before + 1);
    EXPECT_EQ(gate.Logs().back().Text, "error select ");
}

} // namespace
