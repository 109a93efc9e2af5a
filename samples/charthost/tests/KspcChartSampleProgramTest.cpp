// The program as its callers see it: --help, refused arguments and the snapshot with the
// sample chart settings.
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the built program as a child process and judges it by exit code, stdout, stderr and the
// picture file. What SetUp puts into the environment is inherited by the shell and by the program.
class KspcChartSampleProgram : public testing::Test {
protected:
    void SetUp() override {
        // With a platform named, the program passes its display check on a machine without a
        // screen. The configuration folder is a temporary one, so the user's own settings stay out
        // of the run.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
        setenv("KV_SRC", KV_SOURCE_DIR, 1);
    }
    int Run(const std::vector<std::string> &args, std::string &out, std::string &err) {
        // The word after the script becomes "$0", here the program, and the rest become "$@", so
        // paths with spaces survive. The cd lets "samples/..." resolve from the source folder,
        // exec makes the exit code the program's own, and the redirection empties the error file
        // at each run.
        std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$KV_SRC\" && exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                         std::string(KV_BIN_DIR) + "/KspcChartSample"};
        argv.insert(argv.end(), args.begin(), args.end());
        int code = RunProgram(argv, &out);
        err = Temp.Read("stderr.txt");
        return code;
    }
    TTempFolder Temp;
};

TEST_F(KspcChartSampleProgram, HelpBadArgumentsAndTheSnapshot) {
    std::string out, err;
    EXPECT_EQ(Run({"--help"}, out, err), 0);
    EXPECT_EQ(out.rfind("usage: KspcChartSample", 0), 0u);
    EXPECT_EQ(Run({"--bogus"}, out, err), 2);
    EXPECT_EQ(err.rfind("KspcChartSample: unknown option --bogus", 0), 0u) << err;
    EXPECT_EQ(Run({"--settings", "x.xml"}, out, err), 2);
    EXPECT_EQ(Run({"extra"}, out, err), 2);

    // Asserted, not just expected, because the checks after it need the picture; the settings path
    // is relative to the source folder.
    ASSERT_EQ(Run({"--snapshot", Temp.File("chart.png"), "--settings", "samples/controlchart/BoilerPressure.xml"}, out,
                  err),
              0)
        << err;
    QImage picture(QString::fromStdString(Temp.File("chart.png")));
    ASSERT_FALSE(picture.isNull());
    // The chart alone is 777 pixels wide, so a wider picture shows that the window around it was
    // rendered too.
    EXPECT_GT(picture.width(), 777);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(Temp.File("chart.png"), std::string(keep) + "/kspc-chart-sample.png",
                                   std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(Run({"--snapshot", Temp.File("broken.png"), "--settings", Temp.File("missing.xml")}, out, err), 1);
    EXPECT_NE(err.find("Load Param Error"), std::string::npos) << err;
}

// Settings that do not read, or that name a CSV file that is not there, are said on stderr and
// in the window's picture, and the run fails.
TEST_F(KspcChartSampleProgram, SettingsThatCannotBeUsedAreSaid) {
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/samples/controlchart/BoilerPressure.xml",
                               Temp.File("Boiler.xml"));
    const std::string settings = Temp.Read("Boiler.xml");
    // The first third of the document leaves its elements unclosed, so it cannot be read as XML.
    Temp.Write("cut.xml", settings.substr(0, settings.size() / 3));
    std::string gone = settings;
    const std::string csv = "samples/controlchart/boiler-pressure.csv";
    // The name must be there to be replaced: with npos as the position, replace would throw
    // instead of giving a readable failure.
    ASSERT_NE(gone.find(csv), std::string::npos);
    gone.replace(gone.find(csv), csv.size(), Temp.File("none.csv"));
    Temp.Write("gone.xml", gone);
    struct TCase {
        const char *Settings;
        std::string Message;
    } cases[] = {
        {"cut.xml", "KspcChartSample: File \"" + Temp.File("cut.xml") + "\" is not a control chart settings document: "},
        {"gone.xml", "KspcChartSample: Load CSV Error : 指定したファイルは見つかりませんでした: " + Temp.File("none.csv")},
    };
    for (const TCase &c : cases) {
        std::string out, err;
        // The picture of the case before is removed, so the one found afterwards was written by
        // this run although it failed.
        std::filesystem::remove(Temp.File("chart.png"));
        EXPECT_EQ(Run({"--snapshot", Temp.File("chart.png"), "--settings", Temp.File(c.Settings)}, out, err), 1)
            << c.Settings;
        // Searched for and not compared whole, since the message for the cut file goes on with the
        // cause after its last colon.
        EXPECT_NE(err.find(c.Message), std::string::npos) << err;
        EXPECT_TRUE(std::filesystem::exists(Temp.File("chart.png"))) << c.Settings;
    }
}

} // namespace
