// Where the tests' temporary files go: into the run's own folder (TMPDIR, the folder of its
// settings), which goes when the run ends, and the PostgreSQL ODBC driver's log with them.
#include "testing/TempFolder.h"
#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TempFolder, LivesInTheRunsOwnFolder) {
    const std::filesystem::path run = std::filesystem::temp_directory_path();
    EXPECT_EQ(run.filename().string().rfind("kvhome-", 0), 0u) << run;
    const TTempFolder temp;
    EXPECT_EQ(std::filesystem::path(temp.Path()).parent_path(), run);
    std::string child;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf %s \"$TMPDIR\""}, &child), 0);
    EXPECT_EQ(child, run.string()); // and so do the programs a test starts
}

TEST(TempFolder, ThePostgreSqlDriverLogsIntoTheOdbcFolder) {
    const std::string drivers = OdbcSystemFolder().Read("odbcinst.ini");
    const size_t section = drivers.find("[PostgreSQL Unicode]");
    if (section == std::string::npos)
        GTEST_SKIP() << "no PostgreSQL driver";
    const size_t next = drivers.find("\n[", section + 1);
    EXPECT_NE(drivers.substr(section, next - section).find("\nLogdir=" + OdbcSystemFolder().Path() + "\n"),
              std::string::npos)
        << drivers;
}

} // namespace
