// The main of every test executable: headless Qt, and the suite's libraries found in the build
// folder, unless the caller's environment already says otherwise.
#include <gmock/gmock.h>

#include <cstdlib>

// Under the leak checker: fontconfig and the ODBC driver libraries keep allocations for the life
// of the process; they are theirs, not ours (tests over ODBC also link testing_slow_unwind).
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libodbc.so\n"
           "leak:libodbcinst.so\n"
           "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n";
}

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
