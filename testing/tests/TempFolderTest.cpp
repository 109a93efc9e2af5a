// Where the tests' temporary files go: into the run's own folder (TMPDIR, the folder of its
// settings), which goes when the run ends, and the PostgreSQL ODBC driver's log with them.
#include "testing/TempFolder.h"
#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

TEST(TempFolder, LivesInTheRunsOwnFolder) {
    const std::filesystem::path run = std::filesystem::temp_directory_path();
    // The home, or the short folder of a run whose home lies deep.
    const std::string name = run.filename().string();
    EXPECT_TRUE(name.rfind("kvhome-", 0) == 0 || name.rfind("kvr-", 0) == 0) << run;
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

// A server's port: never one the system may give an outgoing connection in the meantime, never
// the same twice, and one a server can bind on every address.
TEST(FreeLoopbackPort, LiesOutsideTheOutgoingRangeAndIsHandedOutOnce) {
    int low = 0, high = 0;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    ASSERT_GT(high, low);
    std::set<int> ports;
    for (int i = 0; i < 50; ++i) {
        const int port = FreeLoopbackPort();
        EXPECT_TRUE(port < low || port > high) << port;
        EXPECT_TRUE(ports.insert(port).second) << port;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(*ports.begin()));
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 1), 0);
    close(fd);
}

} // namespace
