// Every document in samples/ opened the way the README says, after scripts/register-controls:
// each renders offscreen to a picture with a drawing in it, unlike the same control without it.
#include "platform/registry/Registry.h"
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Host = KV_BIN_DIR "/KvControlHost";

struct TSample {
    const char *Name;
    const char *ProgId;
    // The host's arguments from the checkout folder, as the README lists them.
    std::vector<std::string> Args;
};

const TSample Samples[] = {
    {"trend", "KvPlotControl.KvTrend", {"samples/trend/TankLevels.kdt"}},
    {"event manager", "KvEventDesk.KvEvMan", {"samples/events/PlantAlarms.kev2"}},
    {"event list", "KvAlarmBoard.KvEvGrid", {"samples/eventlist/PlantEvents.kgr"}},
    {"gantt", "KvTimeline.KvGantt", {"KvTimeline.KvGantt", "SRC=samples/gantt/PlantDay.xml"}},
    {"pareto", "KspcParetoControl.KSPaChartX", {"KspcParetoControl.KSPaChartX", "SRC=samples/pareto/Defects.xml"}},
    {"energy", "KvEnergyBoard.KvEmsControl", {"samples/energy/PlantEnergy.kems"}},
    {"demand", "KvDemandMeter.KvDemand", {"samples/demand/PlantDemand.kdm"}},
    {"control chart",
     "KspcShewhartControl.KSPCCChartX",
     {"KspcShewhartControl.KSPCCChartX", "SRC=samples/controlchart/BoilerPressure.xml"}},
    {"live control chart",
     "KspcShewhartControl.KSPCCChartX",
     {"KspcShewhartControl.KSPCCChartX", "SRC=samples/controlchart/BoilerLive.xml", "--settle-ms", "3500"}},
};

class SampleDocuments : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Temp = new TTempFolder;
        setenv("KORVANE_REGISTRY_DIR", Temp->File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp->File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Temp->File("config").c_str(), 1);
        setenv("ODBCINI", Temp->File("odbc.ini").c_str(), 1);
        // Live values from the embedded demo plant beside the core API library.
        unsetenv("KORVANE_TAGSERVER");
        unsetenv("KORVANE_TAGFILE");
        ASSERT_EQ(chdir(KV_SOURCE_DIR), 0);
        std::string output;
        ASSERT_EQ(RunProgram({KV_SOURCE_DIR "/scripts/register-controls", KV_BUILD_DIR}, &output), 0) << output;
        // The demand and scheduler samples come from the scheduler service, which holds copies of them.
        const std::string service = Temp->File("service");
        std::filesystem::create_directories(service);
        std::filesystem::copy_file(KV_SOURCE_DIR "/samples/demand/PlantDemand.kdm", service + "/PlantDemand.kdm");
        std::filesystem::copy_file(KV_SOURCE_DIR "/samples/scheduler/PlantWeek.KVSC2", service + "/PlantWeek.KVSC2");
        SchedulerPort = FreeLoopbackPort();
        Scheduler = fork();
        if (Scheduler == 0) {
            execl(KV_BIN_DIR "/KvSchedulerService", "KvSchedulerService", "--folder", service.c_str(), "--port",
                  std::to_string(SchedulerPort).c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && !std::filesystem::exists(service + "/requests"); ++i)
            usleep(20000);
        usleep(100000);
        TRegistry reg(THive::HKCU);
        ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\Scheduler\\Client", true));
        reg.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(SchedulerPort));
    }
    static void TearDownTestSuite() {
        if (Scheduler > 0) {
            kill(Scheduler, SIGTERM);
            waitpid(Scheduler, nullptr, 0);
        }
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "ODBCINI"})
            unsetenv(name);
        delete Temp;
    }

    static QImage Render(std::vector<std::string> args, const std::string &name) {
        const std::string png = Temp->File(name + ".png");
        args.insert(args.begin(), Host);
        for (const char *extra : {"--size", "900x560", "--snapshot"})
            args.push_back(extra);
        args.push_back(png);
        std::string output;
        EXPECT_EQ(RunProgram(args, &output), 0) << output;
        return QImage(QString::fromStdString(png));
    }

    static TTempFolder *Temp;
    static pid_t Scheduler;
    static int SchedulerPort;
};

pid_t SampleDocuments::Scheduler = -1;
int SampleDocuments::SchedulerPort = 0;

TTempFolder *SampleDocuments::Temp = nullptr;

TEST_F(SampleDocuments, EachDrawsItsData) {
    for (const TSample &sample : Samples) {
        SCOPED_TRACE(sample.Name);
        const QImage picture = Render(sample.Args, sample.Name);
        const QImage blank = Render({sample.ProgId}, std::string(sample.Name) + "-blank");
        ASSERT_EQ(picture.size(), QSize(900, 560));
        ASSERT_EQ(blank.size(), picture.size());
        std::set<QRgb> colours;
        long differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                colours.insert(picture.pixel(x, y));
                differing += picture.pixel(x, y) != blank.pixel(x, y);
            }
        EXPECT_GE(colours.size(), 8u);
        // Text, lines and bars of the data: more than a title's worth of pixels.
        EXPECT_GT(differing, picture.width() * picture.height() / 50) << differing << " pixels differ";
    }
}

// The scheduler's sample week comes from the scheduler service on the free port that the user's
// service host names.
TEST_F(SampleDocuments, SchedulerWeekFromTheService) {
    const std::string docs = Temp->File("service");
    auto loads = [&] {
        int n = 0;
        for (const auto &item : std::filesystem::directory_iterator(docs + "/requests"))
            n += item.path().filename().string().ends_with("-LOAD_FILE.bin");
        return n;
    };
    const int before = loads();
    const QImage picture = Render({"KvPlanner.KvScheduler", "SRC=" + docs + "/PlantWeek.KVSC2"}, "scheduler");
    ASSERT_EQ(picture.size(), QSize(900, 560));
    EXPECT_EQ(loads(), before + 1);
    // The green badges of the ventilation group, whose expressions say automatic and running.
    int green = 0;
    for (int y = 32; y < picture.height(); ++y)
        for (int x = 0; x < 150; ++x)
            green += QColor(picture.pixel(x, y)) == QColor(0, 0xA0, 0);
    EXPECT_GT(green, 200);
}

} // namespace
