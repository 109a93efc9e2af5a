// A stand-in BA server with a small plant and client masters on either road to it.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "outside/baserver/BaServer.h"
#include "platform/ui/Application.h"
#include "web/server/gate/WebServer.h"

#include "testing/TempFolder.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

inline const char BaTestModel[] = "[points]\n"
                                  "AHU-01\t空調機1\tAHU1\t1F\t0\t1\t1\t0\n"
                                  "AHU-02\t空調機2\tAHU2\t1F\t0\t1\t0\t0\n"
                                  "FAN-01\t送風機\tFAN1\t2F\t5\t2\t0\t3\n"
                                  "[groups]\n"
                                  "C_0001\t1F空調\t1F\t1\t0\t0\tAHU-01,AHU-02\n"
                                  "C_0002\t2F\t2F\t2\t0\t0\tGONE,FAN-01\n"
                                  "[mgroups]\n"
                                  "Building/1F\t2\tAHU-01,AHU-02\n"
                                  "Building/2F\t2\tFAN-01\n"
                                  "[usertree]\n"
                                  "Screens\t3\tplan.kda\\Arg\n"
                                  "[screens]\n"
                                  "Plan\tplan.kda\tc2\tc3\t7x\tc5\tc6\tc7\tsay \"hi\"\n"
                                  "Short\tshort.kda\tc2\tc3\t1\tc5\tc6\tc7\n"
                                  "[settings]\n"
                                  "[SERVER]\n"
                                  "ONOFF_MESSAGE=0\n"
                                  "ON_STR=入\n";

// Runs the event loop until the condition holds (false after the bound).
inline bool WaitFor(const std::function<bool()> &condition, int boundMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

enum class TRoad { Raw, Http };

class TBaFixture {
public:
    explicit TBaFixture(TRoad road, const std::string &model = BaTestModel)
        : Server((TApplication::Ensure(), ParseBaServerModel(model))), Road(road) {
        Server.SetHeartbeatMs(0);
        Started = Server.Start(0);
        if (road == TRoad::Http) {
            TGateConfig config;
            config.ListenAddress = "127.0.0.1";
            config.Port = 0;
            config.DocumentRoot = Folder.Path() + "/";
            config.BaHost = "127.0.0.1:" + std::to_string(Server.Port());
            Gate = TWebServer::Create(config);
            Started = Started && Gate->Start();
        }
    }
    ~TBaFixture() {
        if (Gate)
            Gate->Stop();
    }
    std::unique_ptr<TKClientMas> Master() {
        if (Road == TRoad::Raw)
            return std::make_unique<TKClientMas>(TBaLink::TMode::Raw, "127.0.0.1", Server.Port());
        return std::make_unique<TKClientMas>(TBaLink::TMode::Http, "127.0.0.1:" + std::to_string(Gate->Port()));
    }
    size_t Count(int32_t code) {
        auto codes = Server.RequestCodes();
        return size_t(std::count(codes.begin(), codes.end(), code));
    }

    TTempFolder Folder;
    TBaServer Server;
    TRoad Road;
    std::shared_ptr<TWebServer> Gate;
    bool Started = false;
};
