// The program as its callers see it: --help, refused arguments and the snapshot with the
// sample chart-list file.
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the built program as a child process through /bin/sh and judges it by its exit code, its
// output streams and the PNG it writes. SetUp hands over the paths in environment variables that
// the shell command in Run expands, so it has to come before a Run. The temp folder belongs to the
// fixture object, which gtest makes anew for each test, so pictures and lists do not pass from one
// test to the next.
class KspcMultiChartSampleProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
        setenv("KV_SRC", KV_SOURCE_DIR, 1);
    }
    int Run(const std::vector<std::string> &args, std::string &out, std::string &err) {
        // With sh -c the word after the script becomes $0 and the rest become $@, so the program
        // path and its arguments are not parsed again by the shell. The cd lets tests name sample
        // files relative to the source folder, and exec makes the exit code the program's own.
        std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$KV_SRC\" && exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                         std::string(KV_BIN_DIR) + "/KspcMultiChartSample"};
        argv.insert(argv.end(), args.begin(), args.end());
        int code = RunProgram(argv, &out);
        err = Temp.Read("stderr.txt");
        return code;
    }
    TTempFolder Temp;
};

TEST_F(KspcMultiChartSampleProgram, HelpBadArgumentsAndTheSnapshot) {
    std::string out, err;
    EXPECT_EQ(Run({"--help"}, out, err), 0);
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(out.rfind("usage: KspcMultiChartSample", 0), 0u);
    EXPECT_EQ(Run({"--bogus"}, out, err), 2);
    EXPECT_EQ(err.rfind("KspcMultiChartSample: unknown option --bogus", 0), 0u) << err;
    EXPECT_EQ(Run({"--chart-list", "x.xml"}, out, err), 2);
    EXPECT_EQ(Run({"extra"}, out, err), 2);

    ASSERT_EQ(Run({"--snapshot", Temp.File("chart.png"), "--chart-list", "samples/multichart/PlantLines.kmc"}, out,
                  err),
              0)
        << err;
    QImage picture(QString::fromStdString(Temp.File("chart.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 865);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(Temp.File("chart.png"), std::string(keep) + "/kspc-multichart-sample.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // The command line is well formed here, so the code is 1 and not the 2 of the refused
    // arguments above.
    EXPECT_EQ(Run({"--snapshot", Temp.File("missing.png"), "--chart-list", Temp.File("missing.xml")}, out, err), 1);
    EXPECT_NE(err.find("missing.xml"), std::string::npos) << err;
}

// A list that does not read, or one naming a definition that is not there, is said on stderr
// and in the window's picture, and the run fails.
TEST_F(KspcMultiChartSampleProgram, AListThatCannotBeUsedIsSaid) {
    const std::string samples = std::string(KV_SOURCE_DIR) + "/samples/multichart/";
    std::filesystem::copy_file(samples + "PlantLines.kmc", Temp.File("PlantLines.kmc"));
    const std::string list = Temp.Read("PlantLines.kmc");
    std::filesystem::copy_file(samples + "Boiler.xml", Temp.File("Boiler.xml"));
    Temp.Write("cut.kmc", list.substr(0, list.size() / 2));
    std::string gone = list;
    // 12 is the length of "HxOutlet.xml". If the sample list no longer held that name, find would
    // give npos and replace would throw, so the case cannot pass with an unchanged list.
    gone.replace(gone.find("HxOutlet.xml"), 12, "NoSuchDefinition.xml");
    Temp.Write("gone.kmc", gone);
    struct TCase {
        const char *List;
        std::string Message;
    } cases[] = {
        {"cut.kmc", "KspcMultiChartSample: 定義ファイル一覧の読み込みに失敗しました: " + Temp.File("cut.kmc") + ": "},
        {"gone.kmc", "KspcMultiChartSample: 指定したファイルは見つかりませんでした: " + Temp.File("NoSuchDefinition.xml")},
    };
    for (const TCase &c : cases) {
        std::string out, err;
        // Removed before each run, so the exists check below proves that this run wrote the
        // picture and not the case before it.
        std::filesystem::remove(Temp.File("chart.png"));
        EXPECT_EQ(Run({"--snapshot", Temp.File("chart.png"), "--chart-list", Temp.File(c.List)}, out, err), 1) << c.List;
        EXPECT_NE(err.find(c.Message), std::string::npos) << err;
        EXPECT_TRUE(std::filesystem::exists(Temp.File("chart.png"))) << c.List;
    }
}

} // namespace
