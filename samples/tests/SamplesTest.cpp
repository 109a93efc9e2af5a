// Every document in samples/ opened the way the README says, after scripts/register-controls:
// each renders offscreen to a picture with a drawing in it, unlike the same control without it.
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/ui/DialogDriver.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Host = KV_BIN_DIR "/KvControlHost";

struct TSample {
    const char *Name;
    const char *ProgId;
    // The host's arguments from the checkout folder, as the README lists them.
    std::vector<std::string> Args;
    // The data's pixels are more than 1/Share of the picture.
    int Share = 50;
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
    {"multi chart", "KspcMultiChartControl.KSPCMCChartX", {"samples/multichart/PlantLines.kmc"}},
    {"pnp chart", "KspcPnpControl.KSPCPnPChartX", {"KspcPnpControl.KSPCPnPChartX", "SRC=samples/pnp/Packaging.xml"}},
    {"scatter chart",
     "KspcScatterControl.KorSPCScatterChartX",
     {"KspcScatterControl.KorSPCScatterChartX", "SRC=samples/scatter/BoilerScatter.xml"},
     100}, // marks and a line over the axes the blank chart draws too
    {"SPC alarm list",
     "KspcAlarmRoll.KorSPCAlarmListX",
     {"KspcAlarmRoll.KorSPCAlarmListX", "SRC=samples/alarmlist/SpcAlarms.xml"}},
    {"grid", "KvSheetGrid.KvGrid", {"KvSheetGrid.KvGrid", "SRC=samples/grid/PlantGrid.kvgr", "--settle-ms", "1500"}},
};

// A server of the samples, started with its standard input kept open (the stand-ins end when it
// ends) and stopped with the test.
class TSampleServer {
public:
    explicit TSampleServer(const std::vector<std::string> &argv) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            dup2(fds[0], 0);
            close(fds[0]);
            close(fds[1]);
            std::vector<char *> args;
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[0]);
        FInput = fds[1];
    }
    ~TSampleServer() {
        if (FInput >= 0)
            close(FInput);
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    TSampleServer(const TSampleServer &) = delete;
    TSampleServer &operator=(const TSampleServer &) = delete;

private:
    pid_t FPid = -1;
    int FInput = -1;
};

// Waits until something listens on the loopback port.
bool Listening(int port) {
    for (int i = 0; i < 250; ++i) {
        if (RunProgram({"/usr/bin/python3", "-c",
                        "import socket, sys; socket.create_connection(('127.0.0.1', int(sys.argv[1])), 1)",
                        std::to_string(port)}) == 0)
            return true;
        usleep(40000);
    }
    return false;
}

std::string ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text with every "from" replaced by "to".
std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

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

    // How many pixels of the picture differ from those of the picture of the blank control.
    static long Differing(const QImage &picture, const QImage &blank) {
        long differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differing += picture.pixel(x, y) != blank.pixel(x, y);
        return differing;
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
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        const long differing = Differing(picture, blank);
        EXPECT_GE(colours.size(), 8u);
        // Text, lines and bars of the data: more than a title's worth of pixels.
        EXPECT_GT(differing, picture.width() * picture.height() / sample.Share) << differing << " pixels differ";
    }
}

// The BA viewer's sample shows the points of the BA server that the host's settings name.
TEST_F(SampleDocuments, BuildingViewerShowsTheServersPoints) {
    const int port = FreeLoopbackPort();
    TSampleServer server(
        {KV_BIN_DIR "/KvBaServer", "--model", "samples/building/Plant.points", "--port", std::to_string(port)});
    ASSERT_TRUE(Listening(port));
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
    reg.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(port));
    const QImage picture = Render({"samples/building/TREE.kvba", "--settle-ms", "2000"}, "building");
    const QImage blank = Render({"KvBuildingView.KvBaViewer"}, "building-blank");
    ASSERT_EQ(picture.size(), QSize(900, 560));
    EXPECT_GT(Differing(picture, blank), picture.width() * picture.height() / 50);
    reg.DeleteValue("DefaultHost");
}

// The XML documents a user copies from the samples are plain XML: xmllint reads each without a
// word (the trend chart's own saves begin with "<?xml1 ...?>", which it reads back as well).
TEST_F(SampleDocuments, XmlDocumentsAreWellFormed) {
    int checked = 0;
    for (const char *folder : {"samples", "trend/monitor/demo"})
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().string().find("/tests/") != std::string::npos ||
                ReadBytes(entry.path()).rfind("<?xml", 0) != 0)
                continue;
            std::string said;
            EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec xmllint --noout \"$0\" 2>&1", entry.path().string()}, &said),
                      0)
                << entry.path();
            EXPECT_EQ(said, "") << entry.path();
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

// The sample panel opens at its document's design size, and a window whose screen finds no server
// says so in the picture, in the status line under it, on stderr and in the exit code.
TEST_F(SampleDocuments, OperatorPanelOpensAtItsSizeAndSaysAWindowWithoutServer) {
    const int closed = FreeLoopbackPort();
    const std::string png = Temp->File("panel-no-server.png"), err = Temp->File("panel-no-server.txt");
    const std::string said = "Can't connect server [127.0.0.1:" + std::to_string(closed) + "]";
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$@\" 2>" + err, "sh", Host,
                          "HTTPServer=127.0.0.1:" + std::to_string(closed), "--document", "samples/panel/DemoPlant.kvp",
                          "--snapshot", png}),
              1);
    const std::string stderrText = ReadBytes(err);
    EXPECT_NE(stderrText.find("screen " KV_SOURCE_DIR "/samples/screen/Tanks.kda: " + said), std::string::npos)
        << stderrText;
    const QImage picture(QString::fromStdString(png));
    // 1500 x 800 and the status line below it.
    EXPECT_EQ(picture.width(), 1500);
    EXPECT_GT(picture.height(), 800);
    EXPECT_LT(picture.height(), 840);
}

// The trend's title, drawn at the top left of its plot, stands above the highest level a tank
// can hold: with both tanks full for the whole hour the pens' line runs below the title's last
// row, not through it.
TEST_F(SampleDocuments, OperatorPanelTrendTitleStandsAboveFullTanks) {
    const std::string history = Temp->File("data") + "/korvane/demo/history.db", full = Temp->File("full.db");
    std::filesystem::copy_file(history, full, std::filesystem::copy_options::overwrite_existing);
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", full, "update plant set Tank1_Level = 100, Tank2_Level = 100"}, &output),
              0)
        << output;
    const std::string sources = Temp->File("full-odbc.ini");
    WriteBytes(sources, Replaced(ReadBytes(Temp->File("odbc.ini")), "Database=" + history, "Database=" + full));
    struct TSourcesEnv {
        explicit TSourcesEnv(const std::string &path) { setenv("ODBCINI", path.c_str(), 1); }
        ~TSourcesEnv() { setenv("ODBCINI", Temp->File("odbc.ini").c_str(), 1); }
    } sourcesEnv(sources);
    const std::string png = Temp->File("panel-full.png");
    // No web host: the screen's window says so and the run ends with 1; the trend draws all the same.
    EXPECT_EQ(RunProgram({Host, "HTTPServer=127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--document",
                          "samples/panel/DemoPlant.kvp", "--snapshot", png},
                         &output),
              1)
        << output;
    const QImage picture(QString::fromStdString(png));
    ASSERT_EQ(picture.width(), 1500) << output;
    // The left part of the trend's plot at the panel's design size, where the title is drawn.
    const QRect area(22, 56, 240, 244);
    auto black = [&](int x, int y) { return QColor(picture.pixel(x, y)).lightness() < 40; };
    // The grid's dashed lines are black too: rows and columns that are black for long stretches.
    std::vector<int> rowInk(area.height()), columnInk(area.width());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (black(x, y)) {
                ++rowInk[y - area.top()];
                ++columnInk[x - area.left()];
            }
    int titleBottom = -1, penTop = picture.height(), titleInk = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(picture.pixel(x, y));
            if (c.blue() > 200 && c.red() < 80)
                penTop = std::min(penTop, y);
            else if (black(x, y) && rowInk[y - area.top()] * 10 < area.width() * 3 &&
                     columnInk[x - area.left()] * 10 < area.height() * 3) {
                titleBottom = std::max(titleBottom, y);
                ++titleInk;
            }
        }
    EXPECT_GT(titleInk, 300) << "no title";
    EXPECT_LT(penTop, area.bottom()) << "no pen";
    EXPECT_LT(titleBottom, penTop) << "the title lies over the line of the full tanks";
}

// The BA sample panel: the server's tree on the left, its choice (the control groups at first)
// as tiles in the point list on the right, the window the panel's BA view window number names.
TEST_F(SampleDocuments, BuildingPanelShowsTheTreeAndItsChoice) {
    const int port = FreeLoopbackPort();
    TSampleServer server(
        {KV_BIN_DIR "/KvBaServer", "--model", "samples/building/Plant.points", "--port", std::to_string(port)});
    ASSERT_TRUE(Listening(port));
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true));
    reg.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(port));
    const QImage picture = Render({"--document", "samples/building/Building.kvp", "--settle-ms", "2000"}, "ba-panel");
    ASSERT_EQ(picture.size(), QSize(900, 560));
    auto count = [&](QRect area, auto wanted) {
        long n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += wanted(QColor(picture.pixel(x, y)));
        return n;
    };
    // The panel scales its 1000 x 720 design: the tree's window is the left third.
    const QRect tree(12, 30, 270, 30), list(320, 100, 560, 300);
    // The tree's first row is chosen (highlighted), not covered by a list.
    EXPECT_GT(count(tree, [](QColor c) { return c.blue() > 150 && c.red() < 100; }), 1000);
    // The group icons of the list are green.
    EXPECT_GT(count(list, [](QColor c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; }), 2000);
    reg.DeleteValue("DefaultHost");
}

// The record editor is a library of flat entry points, opened on the sample setting as
// scripts/edit-records does: its search fills yesterday's hourly slots with the demo history's
// values, where the same setting with a filter that no record passes shows the slots alone.
TEST_F(SampleDocuments, RecordEditorSearchesTheDemoHistory) {
    // The ODBC manager the editor brings in keeps allocations for the life of the process; held
    // here, it is not unloaded with the editor, so the leak checker still knows whose they are.
    for (const char *manager : {"libodbc.so.2", "libodbcinst.so.2"})
        ASSERT_NE(dlopen(manager, RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
    TDynamicLibrary editor;
    ASSERT_TRUE(editor.Load(KV_BIN_DIR "/libRecordEditor.so")) << editor.LastError();
    auto doEdit = editor.Bind<void (*)(void *, const char16_t *)>("DoEdit");
    ASSERT_TRUE(doEdit);
    auto searched = [&](const std::string &setting) {
        QImage picture;
        TDialogDriver::Clear();
        TDialogDriver::OnNextModal([&](QDialog &form) {
            form.resize(900, 560);
            TDialogDriver::Click(form, "btnSearch");
            QCoreApplication::processEvents();
            picture = form.grab().toImage();
            TDialogDriver::Click(form, "btnClose");
        });
        doEdit(nullptr, Utf8ToUtf16(setting).c_str());
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        EXPECT_EQ(TDialogDriver::Log(), std::vector<std::string>{"プラント日報 データ修正"});
        TDialogDriver::Clear();
        return picture;
    };
    const std::string sample = "samples/recordeditor/PlantDaily.xml";
    const std::string none = Temp->File("NoRecords.xml");
    WriteBytes(none, Replaced(ReadBytes(sample), "<SaveType>", "<Filter>1 = 0</Filter><SaveType>"));
    const QImage filled = searched(sample), bare = searched(none);
    ASSERT_FALSE(filled.isNull());
    ASSERT_EQ(filled.size(), bare.size());
    EXPECT_GT(Differing(filled, bare), filled.width() * filled.height() / 100);
}

// The screens in samples/ are what the screen writer makes of their descriptions, and the camera
// screen shows the pictures of the camera server.
TEST_F(SampleDocuments, ScreensAreWrittenFromTheirDescriptions) {
    for (const char *screen : {"samples/screen/Tanks", "samples/camera/Gate"}) {
        SCOPED_TRACE(screen);
        const std::string written = Temp->File("written.kda");
        std::string output;
        ASSERT_EQ(RunProgram({KV_BIN_DIR "/KvScreenWriter", std::string(screen) + ".screen", written}, &output), 0)
            << output;
        EXPECT_EQ(ReadBytes(written), ReadBytes(std::string(screen) + ".kda"))
            << "write it again: build/bin/KvScreenWriter " << screen << ".screen " << screen << ".kda";
    }
}

// The web host sample serves the screens of samples/, which the screen viewer opens by their
// addresses: the tanks with their live values, and the gate camera's pictures from the camera
// server. The copy served here has free ports in place of the samples' fixed ones.
TEST_F(SampleDocuments, WebHostServesTheScreensAndTheCamera) {
    const int webPort = FreeLoopbackPort(), cameraPort = FreeLoopbackPort();
    TSampleServer camera(
        {KV_BIN_DIR "/KvCameraServer", "--folder", "samples/camera/frames", "--port", std::to_string(cameraPort)});
    const std::string root = Temp->File("www");
    std::filesystem::create_directories(root);
    for (const char *folder : {"screen", "camera"})
        std::filesystem::copy(std::string("samples/") + folder, root + "/" + folder,
                              std::filesystem::copy_options::recursive);
    WriteBytes(root + "/camera/Gate.kcam", Replaced(ReadBytes("samples/camera/Gate.kcam"), "127.0.0.1:8091",
                                                    "127.0.0.1:" + std::to_string(cameraPort)));
    const std::string kvw = Temp->File("PlantWeb.kvw");
    std::string settings = ReadBytes("samples/webhost/PlantWeb.kvw");
    settings = Replaced(settings, "<PORTNO>8085</PORTNO>", "<PORTNO>" + std::to_string(webPort) + "</PORTNO>");
    settings = Replaced(settings, "<rootdir>..</rootdir>", "<rootdir>" + root + "</rootdir>");
    WriteBytes(kvw, settings);
    TSampleServer web({KV_BIN_DIR "/KvWebHost", kvw, "/start"});
    ASSERT_TRUE(Listening(webPort));
    ASSERT_TRUE(Listening(cameraPort));
    const std::string server = "http://127.0.0.1:" + std::to_string(webPort);

    const QImage tanks = Render({"--document", server + "/screen/Tanks.kda", "--settle-ms", "2000"}, "tanks");
    const QImage blank = Render({"KVWEBSCREEN.KvWebScreenCtrl.1"}, "screen-blank");
    ASSERT_EQ(tanks.size(), QSize(900, 560));
    EXPECT_GT(Differing(tanks, blank), tanks.width() * tanks.height() / 50);
    // The tanks' live levels (at least a tenth of each) fill them in the screen's level colour.
    int filled = 0;
    for (int y = 0; y < tanks.height(); ++y)
        for (int x = 0; x < tanks.width(); ++x)
            filled += QColor(tanks.pixel(x, y)) == QColor(0x3a, 0x7b, 0xd5);
    EXPECT_GT(filled, 4000) << "the screen shows no live levels";

    const QImage gate = Render({"--document", server + "/camera/Gate.kda", "--settle-ms", "3000"}, "camera");
    ASSERT_EQ(gate.size(), QSize(900, 560));
    // The frames' yellow box, inside the host's area.
    int yellow = 0;
    for (int y = 44; y < 284; ++y)
        for (int x = 20; x < 340; ++x) {
            const QColor c(gate.pixel(x, y));
            yellow += c.red() > 190 && c.green() > 170 && c.blue() < 150;
        }
    EXPECT_GT(yellow, 500);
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

// The sample panel in the control host: the tank trend, the plant's event list and the tank
// screen in their three windows, the screen's values live from the web host the panel names.
// The demo plant's tag server serves both tank levels as plain values, written between the
// two pictures: the tanks' blue fill follows them.
TEST_F(SampleDocuments, OperatorPanelShowsTheDemoPlantLive) {
    std::ostringstream plant;
    {
        std::istringstream lines(ReadBytes(KV_SOURCE_DIR "/outside/coreapi/demo/DemoPlant.csv"));
        for (std::string line; std::getline(lines, line);)
            plant << (line.starts_with("Tank1.Level,") || line.starts_with("Tank2.Level,")
                          ? line.substr(0, line.find(',', line.find(',') + 1)) + ",50"
                          : line)
                  << "\n";
    }
    const std::string tagFile = Temp->File("PanelPlant.csv"), socket = Temp->File("panel-tags.sock");
    WriteBytes(tagFile, plant.str());
    TSampleServer tagServer({KV_BIN_DIR "/KvTagServer", "--socket", socket, "--tags", tagFile});
    for (int i = 0; i < 250 && !std::filesystem::exists(socket); ++i)
        usleep(20000);
    ASSERT_TRUE(std::filesystem::exists(socket));
    // The web host and the panel's trend read the tag server; the other samples the embedded plant.
    struct TTagServerEnv {
        explicit TTagServerEnv(const std::string &path) { setenv("KORVANE_TAGSERVER", path.c_str(), 1); }
        ~TTagServerEnv() { unsetenv("KORVANE_TAGSERVER"); }
    } tagServerEnv(socket);
    auto setLevels = [](const char *level) {
        for (const char *tag : {"Tank1.Level", "Tank2.Level"}) {
            std::string output;
            EXPECT_EQ(RunProgram({KV_BIN_DIR "/KvTagClient", "write", tag, level}, &output), 0) << output;
        }
    };

    const int webPort = FreeLoopbackPort();
    const std::string kvw = Temp->File("PanelWeb.kvw");
    std::string settings = ReadBytes("samples/webhost/PlantWeb.kvw");
    settings = Replaced(settings, "<PORTNO>8085</PORTNO>", "<PORTNO>" + std::to_string(webPort) + "</PORTNO>");
    settings =
        Replaced(settings, "<rootdir>..</rootdir>", std::string("<rootdir>") + KV_SOURCE_DIR "/samples</rootdir>");
    WriteBytes(kvw, settings);
    TSampleServer web({KV_BIN_DIR "/KvWebHost", kvw, "/start"});
    ASSERT_TRUE(Listening(webPort));

    const std::vector<std::string> args{"HTTPServer=127.0.0.1:" + std::to_string(webPort), "--document",
                                        "samples/panel/DemoPlant.kvp", "--settle-ms", "3000"};
    setLevels("15");
    const QImage low = Render(args, "panel-low");
    setLevels("85");
    const QImage panel = Render(args, "panel");
    const QImage blank = Render({"KVOPERATORPANEL.KvOperatorPanelCtrl.1"}, "panel-blank");
    ASSERT_EQ(panel.size(), QSize(900, 560));
    ASSERT_EQ(low.size(), panel.size());
    ASSERT_EQ(blank.size(), panel.size());
    // The windows' client areas (the document scaled from 1500 x 800): the trend and the event
    // list draw in many colours; the screen's flat colours are judged by its tanks below, down
    // to a row above the tanks' bottoms.
    const QRect trend{12, 36, 470, 270}, events{12, 358, 870, 180}, screen{504, 36, 380, 200};
    for (const QRect &area : {trend, events}) {
        std::set<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                colours.insert(panel.pixel(x, y));
        EXPECT_GE(colours.size(), 6u) << area.x() << "," << area.y();
    }
    EXPECT_GT(Differing(panel, blank), panel.width() * panel.height() / 4);
    // The tanks' fill (the screen's level colour) rises from below that row into it.
    auto filled = [&](const QImage &picture) {
        int n = 0;
        for (int y = screen.top(); y <= screen.bottom(); ++y)
            for (int x = screen.left(); x <= screen.right(); ++x)
                n += QColor(picture.pixel(x, y)) == QColor(0x3a, 0x7b, 0xd5);
        return n;
    };
    EXPECT_GT(filled(panel), 5000) << "the screen shows no live levels";
    EXPECT_LT(filled(low), filled(panel) / 10);
}

} // namespace
