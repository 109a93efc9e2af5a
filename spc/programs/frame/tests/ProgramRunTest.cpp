// Each program as a user starts it, on a home folder of its own: the sample document opened and
// rendered with --snapshot and put in the recent list under the home; documents that do not
// read end with the shared message and exit code 1; bad arguments with the usage and code 2.
#include "platform/registry/Registry.h"
#include "testing/TempFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>

namespace {

struct TProgram {
    const char *Name;
    const char *Sample; // from the checkout folder, as the README gives it
    const char *RegistryName;
};

const TProgram Programs[] = {
    {"KspcShewhart", "samples/controlchart/BoilerPressure.xml", "KORSPCCCMON"},
    {"KspcMultiChartApp", "samples/multichart/PlantLines.kmc", "KORSPCMCCMON"},
    {"KspcPnpApp", "samples/pnp/Packaging.xml", "KORSPCPnPMON"},
    {"KspcScatterApp", "samples/scatter/BoilerScatter.xml", "KORSPCSCMON"},
    {"KspcParetoApp", "samples/pareto/Defects.xml", "KORSPCPCMON"},
    {"KspcAlarmRollApp", "samples/alarmlist/SpcAlarms.xml", "KORSPCALARMLIST"},
};

void PrintTo(const TProgram &program, std::ostream *out) {
    *out << program.Name;
}

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

class ProgramRun : public testing::TestWithParam<TProgram> {
protected:
    void SetUp() override {
        // The alarm list's sample reads its alarm log through the data source KvSpcDemo.
        ASSERT_EQ(RunProgram({"/bin/sh", "-c", "sqlite3 \"$0\" < \"$1\"", Home.File("spc.db"),
                              KV_SOURCE_DIR "/samples/alarmlist/alarms.sql"}),
                  0);
        Home.Write("odbc.ini", "[KvSpcDemo]\nDriver=SQLite3\nDatabase=" + Home.File("spc.db") + "\n");
    }

    // The program run from the checkout folder with only the temporary home: the registry it
    // finds is the one under that home.
    TRun Run(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {"/bin/sh",
                                         "-c",
                                         "cd \"$0\" && err=\"$1\" && shift && exec env -u KORVANE_REGISTRY_DIR -u "
                                         "XDG_CONFIG_HOME -u DISPLAY -u QT_QPA_PLATFORM HOME=\"$HOMEDIR\" "
                                         "ODBCINI=\"$HOMEDIR/odbc.ini\" \"$@\" 2>\"$err\"",
                                         KV_SOURCE_DIR,
                                         Home.File("stderr.txt"),
                                         std::string(KV_BIN_DIR "/") + GetParam().Name};
        argv.insert(argv.end(), args.begin(), args.end());
        setenv("HOMEDIR", Home.Path().c_str(), 1);
        TRun run;
        run.Code = RunProgram(argv, &run.Out);
        run.Err = Home.Read("stderr.txt");
        unsetenv("HOMEDIR");
        return run;
    }

    std::string Recent() {
        const char *was = std::getenv("KORVANE_REGISTRY_DIR");
        std::string saved = was ? was : "";
        setenv("KORVANE_REGISTRY_DIR", Home.File(".config/korvane/registry").c_str(), 1);
        std::string value;
        {
            TRegistry registry(THive::HKCU);
            if (registry.OpenKeyReadOnly("\\Software\\OpnFilHs\\OFH"))
                registry.TryReadString(GetParam().RegistryName, value);
        }
        setenv("KORVANE_REGISTRY_DIR", saved.c_str(), 1);
        return value;
    }

    TTempFolder Home;
};

TEST_P(ProgramRun, OpensTheSampleAndRendersItsWindow) {
    const std::string png = Home.File("window.png");
    TRun run = Run({GetParam().Sample, "--snapshot", png});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, png + "\n");
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1000, 700));
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        image.save(QString::fromStdString(std::string(keep) + "/" + GetParam().Name + ".png"));
    // The chart's drawing covers a good share of the window: not only its frame is there.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++colours[image.pixel(x, y)];
    int most = 0;
    for (auto [colour, count] : colours)
        most = std::max(most, count);
    EXPECT_GT(colours.size(), 20u);
    EXPECT_LT(most, image.width() * image.height() / 4 * 9 / 10);
    EXPECT_EQ(Recent(), std::string(KV_SOURCE_DIR "/") + GetParam().Sample + "\r\n");
}

TEST_P(ProgramRun, ADocumentThatDoesNotOpenEndsWithTheSharedMessage) {
    Home.Write("broken.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KORSPC><Props>\x82");
    std::filesystem::create_directories(Home.File("folder.xml"));
    struct TCase {
        std::string Document, Reason;
    };
    for (const TCase &c : {TCase{Home.File("broken.xml"), "is not"},
                           {Home.File("missing.xml"), "not found"},
                           {Home.File("folder.xml"), "folder"}}) {
        const std::string png = Home.File("not.png");
        TRun run = Run({c.Document, "--snapshot", png, "--settle-ms", "0"});
        EXPECT_EQ(run.Code, 1) << c.Document << "\n" << run.Err;
        const std::string said = std::string(GetParam().Name) + ": File \"" + c.Document + "\"";
        EXPECT_NE(run.Err.find(said), std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.find(said), run.Err.rfind(said)) << "said once:\n" << run.Err;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    EXPECT_EQ(Recent(), "");
}

TEST_P(ProgramRun, BadArgumentsShowTheUsage) {
    const std::string usage = std::string("usage: ") + GetParam().Name + " [";
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"a.xml", "b.xml"}, {"--settle-ms", "soon"}, {"--snapshot"}}) {
        TRun run = Run(args);
        EXPECT_EQ(run.Code, 2) << args[0] << "\n" << run.Err;
        EXPECT_NE(run.Err.find(usage), std::string::npos) << run.Err;
    }
    TRun help = Run({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_EQ(help.Out.find(usage), 0u) << help.Out;
    // Without a display the window would run unseen.
    TRun blind = Run({GetParam().Sample});
    EXPECT_EQ(blind.Code, 1);
    EXPECT_NE(blind.Err.find("no display"), std::string::npos) << blind.Err;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRun, testing::ValuesIn(Programs),
                         [](const testing::TestParamInfo<TProgram> &info) { return std::string(info.param.Name); });

} // namespace
