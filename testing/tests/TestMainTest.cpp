// The test main: whatever places of the user the caller's environment names (the registry, the
// home, settings, data, cache, state and runtime folders, the ODBC sources, the tag server, a
// name space of named objects), a test program and what it writes through them stay in the run's
// own folder, so the user's are never read or written.
#include "platform/registry/Registry.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/NamedObject.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

const char *const Places[] = {"KORVANE_REGISTRY_DIR",
                              "KORVANE_COMMON_APPDATA",
                              "KORVANE_USER_APPDATA",
                              "KORVANE_TAGSERVER",
                              "KORVANE_TAGFILE",
                              "HOME",
                              "XDG_CONFIG_HOME",
                              "XDG_DATA_HOME",
                              "XDG_CACHE_HOME",
                              "XDG_STATE_HOME",
                              "XDG_RUNTIME_DIR",
                              "ODBCINI",
                              "ODBCSYSINI"};

// Run by the test below as a program of its own: writes through the registry and holds a named
// mutex, and tells where each place and the mutex are.
TEST(TestMainChild, WritesThroughThePlacesItWasGiven) {
    if (!std::getenv("KV_TEST_MAIN_CHILD"))
        GTEST_SKIP() << "run by TestMain.EveryPlaceOfTheUserIsTheRunsOwn";
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\TestMain", true));
    registry.WriteString("Written", "by a test");
    TNamedMutex single;
    ASSERT_TRUE(single.Create("RyxKvFTPS"));
    for (const char *name : Places) {
        const char *value = std::getenv(name);
        std::printf("%s=%s\n", name, value ? value : "");
    }
    std::printf("mutex=%s\n", PosixObjectName("RyxKvFTPS").c_str());
}

TEST(TestMain, EveryPlaceOfTheUserIsTheRunsOwn) {
    TTempFolder user;
    std::vector<std::string> argv{"/usr/bin/env", "KV_TEST_MAIN_CHILD=1", "KORVANE_OBJECT_NAMESPACE=users"};
    for (const char *name : Places)
        argv.push_back(std::string(name) + "=" + user.File(name));
    argv.push_back(fs::read_symlink("/proc/self/exe").string());
    argv.push_back("--gtest_filter=TestMainChild.*");
    std::string out;
    ASSERT_EQ(RunProgram(argv, &out), 0) << out;
    std::istringstream lines(out);
    int told = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find('=');
        if (at == std::string::npos || line.substr(0, at).find(' ') != std::string::npos || line.rfind("[", 0) == 0)
            continue;
        ++told;
        const std::string name = line.substr(0, at), value = line.substr(at + 1);
        EXPECT_EQ(value.find(user.Path()), std::string::npos) << line;
        if (name == "mutex")
            EXPECT_EQ(value.find(".users-"), std::string::npos) << "the user's name space is not the run's: " << value;
    }
    EXPECT_EQ(told, static_cast<int>(std::size(Places)) + 1) << out;
    EXPECT_TRUE(fs::is_empty(user.Path())) << "nothing written into the user's places";
}

// Run by the tests below as a program of its own: tells its places in the file
// KV_TEST_MAIN_WAIT names, then waits to be ended.
TEST(TestMainChild, TellsItsPlacesAndWaits) {
    const char *tell = std::getenv("KV_TEST_MAIN_WAIT");
    if (!tell)
        GTEST_SKIP() << "run by TestMain.ARunEndedByASignalLeavesNoFolder";
    {
        std::ofstream out(std::string(tell) + ".part");
        for (const char *name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"})
            out << std::getenv(name) << '\n';
    }
    fs::rename(std::string(tell) + ".part", tell);
    for (int i = 0; i < 600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::string ThisProgram() {
    return fs::read_symlink("/proc/self/exe").string();
}

std::string StartTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat, field;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return field;
}

// Under a deep temporary folder of the user the run's sockets still fit their address: the
// temporary and runtime folders are short ones of the run's own. Ctrl-C, SIGTERM and a hang-up
// end the run without its exit handlers; its folders go all the same.
TEST(TestMain, ARunEndedByASignalLeavesNoFolder) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        TTempFolder user;
        const std::string deep = user.File("a-temporary-folder-of-the-user-deep-below-the-root");
        fs::create_directories(deep);
        const std::string tell = user.File("told");
        TProcess child;
        TProcessOptions options;
        options.Environment = {{"TMPDIR", deep}, {"KV_TEST_MAIN_WAIT", tell}};
        ASSERT_TRUE(child.Start({ThisProgram(), "--gtest_filter=TestMainChild.TellsItsPlacesAndWaits"}, options));
        for (int i = 0; i < 3000 && !fs::exists(tell); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream told(tell);
        std::string home, temporary, runtime;
        ASSERT_TRUE(std::getline(told, home) && std::getline(told, temporary) && std::getline(told, runtime));
        EXPECT_EQ(home.rfind(deep + "/kvhome-", 0), 0u) << home;
        EXPECT_LE(temporary.size(), 32u) << temporary;
        EXPECT_EQ(runtime, temporary + "/run");
        EXPECT_TRUE(fs::is_directory(home) && fs::is_directory(runtime));
        ASSERT_TRUE(child.Kill(signalNumber));
        ASSERT_TRUE(child.Wait(20000));
        EXPECT_EQ(child.TermSignal(), signalNumber);
        EXPECT_FALSE(fs::exists(home)) << signalNumber;
        EXPECT_FALSE(fs::exists(temporary)) << signalNumber;
    }
}

// A run killed outright leaves its home; the next run in the same temporary folder removes the
// homes whose program is gone (the same process id now another process counts as gone), and
// leaves those of programs still running and folders that name no owner.
TEST(TestMain, ANextRunSweepsTheHomesOfRunsThatAreGone) {
    TTempFolder user;
    const std::string self = std::to_string(::getpid());
    struct {
        const char *Name;
        std::string Owner;
        bool Kept;
    } homes[] = {
        {"kvhome-gone01", "4194305 1", false},           // past any process id
        {"kvhome-later1", self + " 1", false},           // the id of another, later process
        {"kvhome-alive1", self + " " + StartTime(::getpid()), true},
        {"kvhome-nolin1", "", true},                     // being made, or no run's
        {"other-gone01", "4194305 1", true},             // not a home of a run
    };
    for (const auto &h : homes) {
        fs::create_directories(user.File(h.Name));
        if (!h.Owner.empty())
            std::ofstream(user.File(std::string(h.Name) + "/.kvowner")) << h.Owner << "\n";
    }
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/env", "TMPDIR=" + user.Path(), ThisProgram(),
                          "--gtest_filter=TestMainChild.WritesThroughThePlacesItWasGiven"},
                         &out),
              0)
        << out;
    for (const auto &h : homes)
        EXPECT_EQ(fs::exists(user.File(h.Name)), h.Kept) << h.Name;
}

} // namespace
