// The main of every test executable: headless Qt, and the suite's libraries found in the build
// folder, unless the caller's environment already says otherwise. Every place of the user (home,
// settings, data, cache, state and runtime folders, the registry, the ODBC data sources) is the
// process's own, so no test sees what another run (or the user) left there, nor writes there;
// so is the temporary folder (TMPDIR): what a test, a program it starts or a library leaves there
// goes when the run ends, pass or fail. Named objects, one-instance locks and message sockets
// live in a name space of the run, so the programs a test starts never meet the user's own.
#include "AsanOptions.h"
#include "testing/OdbcFolder.h"
#include "testing/PrivatePlaces.h"

#include "platform/system/NamedObject.h"

#include <gmock/gmock.h>

#include <QThreadPool>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Under the leak checker: fontconfig and the ODBC driver libraries keep allocations for the life
// of the process; they are theirs, not ours (tests over ODBC also link testing_slow_unwind).
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libodbc.so\n"
           "leak:libodbcinst.so\n"
           "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n";
}

// Weak: the tests over ODBC link their own, with the slow unwinder added.
extern "C" __attribute__((weak)) const char *__asan_default_options() {
    return KV_TEST_ASAN_OPTIONS;
}

namespace {

// The programs a test starts (built with the checker too) take the same suppressions, and the
// unwinder that reaches the frames in libodbc.
void PassSuppressionsToPrograms(const std::string &home) {
    const std::string file = home + "/lsan.supp";
    std::ofstream(file) << __lsan_default_suppressions();
    setenv("LSAN_OPTIONS", ("suppressions=" + file).c_str(), 0);
    setenv("ASAN_OPTIONS", "fast_unwind_on_malloc=0:" KV_TEST_ASAN_OPTIONS, 0);
}

// Qt's pool threads are detached: when the pool lets them go they are still ending after the
// pool says it is done, and the leak checker's thread tracer crashes if it meets a thread in that
// state at exit. So the tests end only once those threads are gone from the process. (The
// application's end already let the pool go and left no global pool.)
void EndPooledThreads() {
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto pooledLeft = [] {
        std::error_code ignored;
        for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            if (name == "Thread (pooled)")
                return true;
        }
        return false;
    };
    while (pooledLeft() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int main(int argc, char **argv) {
    if (const std::string home = UsePrivatePlaces("kvhome"); !home.empty()) {
        PassSuppressionsToPrograms(home);
        // ODBCSYSINI and ODBCINI: the machine's drivers, and data sources of the run alone.
        OdbcSystemFolder();
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    EndPooledThreads();
    // What the run's programs left behind (a program a test killed cannot remove its names).
    RemoveUnheldNamedObjects();
    return result;
}
