/*
 * Points unixODBC at a temporary folder, so that tests neither read nor change the data sources of
 * the machine or the user. The folder is filled and the environment variables are set on the first
 * call of OdbcSystemFolder, which the test environment makes before the tests run. Sources added
 * later are appended to user.ini in that folder, and the caller connects by the name it gets back.
 */
#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {

// The machine's driver list with the PostgreSQL driver's log folder (Debian's entry logs every
// connection to /tmp) set to ours.
std::string DriversLoggingInto(const std::string &folder) {
    // If the machine has no such file, the loop reads nothing and the list comes out empty.
    std::ifstream drivers("/etc/odbcinst.ini", std::ios::binary);
    std::string text;
    for (std::string line; std::getline(drivers, line);) {
        // Old log folders are dropped in all sections, so the PostgreSQL section ends up with just
        // the one added after its Driver line.
        if (line.rfind("Logdir", 0) == 0)
            continue;
        text += line + "\n";
        if (line.rfind("Driver", 0) == 0 && line.find("psqlodbc") != std::string::npos)
            text += "Logdir=" + folder + "\n";
    }
    return text;
}

} // namespace

const TTempFolder &OdbcSystemFolder() {
    static const TTempFolder folder;
    // A static's initializer runs once, even with several threads calling, so the files are
    // written and the variables set a single time. It uses folder, which must therefore stand
    // before it.
    static const bool named = [] {
        folder.Write("odbcinst.ini", DriversLoggingInto(folder.Path()));
        folder.Write("odbc.ini", "");
        folder.Write("user.ini", "");
        return setenv("ODBCSYSINI", folder.Path().c_str(), 1) == 0 &&
               setenv("ODBCINI", folder.File("user.ini").c_str(), 1) == 0;
    }();
    (void)named;
    return folder;
}

std::string UniqueDataSourceName(const std::string &base) {
    static std::atomic<int> serial{0};
    return base + std::to_string(++serial);
}

std::string SqliteOdbcSource(const std::string &name, const std::string &database) {
    return "[" + name + "]\nDriver=SQLite3\nDatabase=" + database + "\n";
}

std::string AddUserOdbcSource(const std::string &stem, const std::string &attributes) {
    // The lock covers both the number and the append, so names stay unique and sections from
    // different threads do not mix. The attributes should end with a newline, or the next
    // section's header would join their last line.
    static std::mutex lock;
    static int sources = 0;
    const std::lock_guard<std::mutex> hold(lock);
    const std::string name = stem + "_" + std::to_string(++sources);
    std::ofstream(OdbcSystemFolder().File("user.ini"), std::ios::binary | std::ios::app)
        << "[" << name << "]\n"
        << attributes;
    return name;
}

std::string AddSqliteUserSource(const std::string &stem, const std::string &database) {
    return AddUserOdbcSource(stem, "Driver=SQLite3\nDatabase=" + database + "\n");
}

namespace {

class TOdbcFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { OdbcSystemFolder(); }
};

::testing::Environment *const gOdbcFolder = ::testing::AddGlobalTestEnvironment(new TOdbcFolderEnvironment);

} // namespace
