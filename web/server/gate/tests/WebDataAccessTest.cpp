// The shared database connection of the data services: connect-string parts, the network
// configuration file and the three roads.
#include "GateTestSupport.h"

#include "web/server/gate/WebDataAccess.h"

#include "platform/registry/Registry.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

TEST(WebDataAccess, ConnectStringPartsAreTakenAsWrittenInUpperCase) {
    TConnectParts p = SplitConnectString("DSN=plant;UID=op;PWD=a=b;Timeout=3");
    EXPECT_EQ(p.Dsn, "plant");
    EXPECT_EQ(p.User, "op");
    EXPECT_EQ(p.Password, "a=b");
    TConnectParts lower = SplitConnectString("dsn=plant;uid=op;DSN=;");
    EXPECT_EQ(lower.Dsn, "");
    EXPECT_EQ(lower.User, "");
}

TEST(WebDataAccess, BackEndHostsComeFromTheNetworkFile) {
    TGateFixture gate;
    gate.Folder.Write("KorNet.cnf", "other,10.0.0.9\nPLANT,127.0.0.2  \r\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", gate.Folder.File(""));
    }
    EXPECT_EQ(LookUpNetHost(NetConfigFile(), "plant"), "127.0.0.2");
    EXPECT_EQ(LookUpNetHost(NetConfigFile(), "plan"), "");

    struct {
        const char *ConnectString;
        const char *Host;
        int Port;
        bool Proxy;
    } cases[] = {
        {"DSN=*plant;UID=a;", "127.0.0.2", BackEndPort, false},
        {"DSN=*unknown;", "127.0.0.1", BackEndPort, false},
        {"DSN=*;", "127.0.0.1", BackEndPort, false},
        {"DSN=*DSN=plant;", "127.0.0.1", ProxyPort, true},
    };
    for (const auto &c : cases) {
        gate.Config.ConnectString = c.ConnectString;
        std::shared_ptr<TWebServer> server = TWebServer::Create(gate.Config);
        TWebDataAccess access(*server);
        EXPECT_EQ(access.OpenDataDatabase(), 1);
        EXPECT_TRUE(access.Open()) << c.ConnectString;
        EXPECT_FALSE(access.OdbcMode());
        EXPECT_EQ(access.ProxyMode(), c.Proxy);
        EXPECT_TRUE(access.Env() == SQL_NULL_HENV);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &access.BackEndAddress().sin_addr, text, sizeof text);
        EXPECT_STREQ(text, c.Host) << c.ConnectString;
        EXPECT_EQ(ntohs(access.BackEndAddress().sin_port), c.Port);
        access.CloseDataDatabase();
        EXPECT_FALSE(access.Open());
    }
    // A listed host that cannot be resolved leaves the database closed; the opening itself is
    // not an ODBC failure.
    gate.Folder.Write("KorNet.cnf", "PLANT,no-such-host.invalid\n");
    gate.Config.ConnectString = "DSN=*plant;";
    std::shared_ptr<TWebServer> server = TWebServer::Create(gate.Config);
    TWebDataAccess access(*server);
    EXPECT_EQ(access.OpenDataDatabase(), 1);
    EXPECT_FALSE(access.Open());
}

TEST(WebDataAccess, AnOdbcSourceBehindTheBackEndMarkCannotOpenAndSaysSo) {
    TGateFixture gate;
    // Begins like a back-end string, but its last DSN part names a plain source.
    gate.Config.ConnectString = "DSN=*plant;DSN=plant;";
    std::shared_ptr<TWebServer> server = TWebServer::Create(gate.Config);
    TWebDataAccess access(*server);
    EXPECT_EQ(access.OpenDataDatabase(), 0);
    EXPECT_FALSE(access.Open());
    EXPECT_TRUE(access.OdbcMode());
    bool logged = false;
    for (const TLogLine &line : gate.Logs())
        logged = logged || line.Text == "DBOpen Faild";
    EXPECT_TRUE(logged);
}

// DISCONNECT2 closes by the timer, DISCONNECT before the next use; each only once the last use is
// more than the limit ago, counted across the wrap of the tick.
TEST(WebDataAccess, AnIdleDatabaseClosesOnlyInItsOwnModeAfterTheLimit) {
    TGateFixture gate;
    gate.Config.ConnectString = "DSN=*;";
    struct {
        int Disconnect2;
        int Disconnect;
        uint32_t LastUse;
        uint32_t Now;
        int Mode;
        bool StaysOpen;
    } cases[] = {
        {30, 0, 1000, 31000, 1, true},          {30, 0, 1000, 31001, 1, false},
        {30, 9, 1000, 99000, 0, true}, // the timer's limit is not checked before use
        {0, 30, 1000, 31000, 0, true},          {0, 30, 1000, 31001, 0, false},
        {0, 30, 1000, 99000, 1, true}, // nor the other way round
        {0, 30, 0xFFFFF000u, 0x6530u, 0, true}, {0, 30, 0xFFFFF000u, 0x6531u, 0, false},
        {0, 0, 1000, 99000, 0, true},
    };
    for (const auto &c : cases) {
        gate.Config.Disconnect2 = c.Disconnect2;
        gate.Config.Disconnect = c.Disconnect;
        std::shared_ptr<TWebServer> server = TWebServer::Create(gate.Config);
        TWebDataAccess access(*server);
        uint32_t now = c.LastUse;
        access.SetTick([&now] { return now; });
        access.PrepareForUse();
        ASSERT_TRUE(access.Open());
        now = c.Now;
        access.CheckIdleClose(c.Mode);
        EXPECT_EQ(access.Open(), c.StaysOpen) << c.Disconnect2 << " " << c.Disconnect << " " << c.Now;
        // Closed by idleness, the next use opens it again and a second check finds it fresh.
        access.PrepareForUse();
        access.CheckIdleClose(c.Mode);
        EXPECT_TRUE(access.Open());
    }
}
