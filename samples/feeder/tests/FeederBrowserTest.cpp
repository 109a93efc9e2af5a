// The feeder's browser: started as a child on the address, ended by Quit; one that has ended on
// its own leaves Quit nothing to do.
#include "samples/feeder/FeederBrowser.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Gives an empty string for a missing file, so the polling below can treat not yet written and
// empty alike.
std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An ended child keeps its /proc entry until its parent collects it, so the entry going away
// proves the reaping.
TEST(FeederBrowser, ABrowserThatEndsByItselfLeavesNoZombie) {
    // The reaping hangs on a QTimer, which needs an application to deliver its events.
    TApplication::Ensure();
    TTempFolder temp;
    temp.Write("browser", "#!/bin/sh\nexit 0\n");
    ::chmod(temp.File("browser").c_str(), 0755);
    ::setenv("BROWSER", temp.File("browser").c_str(), 1);
    TDesktopBrowser browser;
    // BROWSER is read during this call, so it can be unset right after.
    browser.Open("http://localhost:81/");
    ::unsetenv("BROWSER");
    ASSERT_GT(browser.Pid(), 0);
    // Built before any event runs, so the loop watches this one process.
    const std::string entry = "/proc/" + std::to_string(browser.Pid());
    // The feeder's loop runs on without anyone asking after the browser.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::access(entry.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline) {
        // Lets the 500 ms timer fire. The test must not call Running itself, since that would do
        // the collecting it wants to see.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(::access(entry.c_str(), F_OK), 0) << Slurp(entry + "/stat");
}

// Covers both states Quit can meet: a browser that still sleeps, and one that may already have
// ended.
TEST(FeederBrowser, QuitEndsTheBrowserItStarted) {
    TTempFolder temp;
    for (const char *ending : {"exec sleep 60", "exit 0"}) {
        // The script writes its first argument to a file without a newline, so the text can be
        // compared exactly. The file is removed before each round, or the first round's text would
        // satisfy the second.
        temp.Write("browser",
                   "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n" + std::string(ending) + "\n");
        ::chmod(temp.File("browser").c_str(), 0755);
        ::unlink(temp.File("opened").c_str());
        ::setenv("BROWSER", temp.File("browser").c_str(), 1);
        TDesktopBrowser browser;
        browser.Open("http://localhost:81/");
        ::unsetenv("BROWSER");
        ASSERT_GT(browser.Pid(), 0) << ending;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Quit must wait for the write, as its signal could otherwise end the script before the
        // address is stored.
        while (Slurp(temp.File("opened")).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Slurp(temp.File("opened")), "http://localhost:81/") << ending;
        browser.Quit();
        EXPECT_FALSE(browser.Running()) << ending;
    }
}

} // namespace
