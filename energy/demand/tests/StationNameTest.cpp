// The station name the demand form reports: the session's name, else the computer's.
#include "energy/demand/FormDemand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using Demand::GetClientStationName;

TEST(StationName, TheSessionNameCutAtItsCharactersElseTheComputerName) {
    setenv("SESSIONNAME", "RDP-Tcp#2", 1);
    EXPECT_EQ(GetClientStationName(), "RDP-Tcp#2");
    // 256 characters of a Japanese name are 768 bytes of UTF-8.
    std::string japanese;
    for (int i = 0; i < 300; ++i)
        japanese += "端";
    setenv("SESSIONNAME", japanese.c_str(), 1);
    EXPECT_EQ(GetClientStationName(), japanese.substr(0, 256 * 3));
    setenv("SESSIONNAME", "Console", 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetClientStationName(), host);
    unsetenv("SESSIONNAME");
    EXPECT_EQ(GetClientStationName(), host);
}
