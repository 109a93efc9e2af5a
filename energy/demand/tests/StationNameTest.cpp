// The station name the demand form reports: the session's name, else the computer's.
#include "energy/demand/FormDemand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using Demand::GetClientStationName;

TEST(StationName, TheWholeSessionNameElseTheComputerName) {
    setenv("SESSIONNAME", "RDP-Tcp#2", 1);
    EXPECT_EQ(GetClientStationName(), "RDP-Tcp#2");
    // The name travels as a text of its own length: a long one is not cut.
    std::string japanese;
    for (int i = 0; i < 300; ++i)
        japanese += "端";
    setenv("SESSIONNAME", japanese.c_str(), 1);
    EXPECT_EQ(GetClientStationName(), japanese);
    setenv("SESSIONNAME", "Console", 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetClientStationName(), host);
    unsetenv("SESSIONNAME");
    EXPECT_EQ(GetClientStationName(), host);
}
