// The test main: whatever places of the user the caller's environment names (the registry, the
// home, settings, data, cache, state and runtime folders, the ODBC sources, the tag server, a
// name space of named objects), a test program and what it writes through them stay in the run's
// own folder, so the user's are never read or written.
#include "platform/registry/Registry.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/NamedObject.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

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

} // namespace
