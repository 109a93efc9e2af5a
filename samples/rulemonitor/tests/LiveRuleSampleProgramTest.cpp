// The program as its callers see it: --help, refused arguments, the snapshot of the sample, and
// a parameter file that does not read.
#include "testing/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

class LiveRuleSampleProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
    }
    TRun Run(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$KV_SRC\" && exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                         std::string(KV_BIN_DIR) + "/LiveRuleSample"};
        setenv("KV_SRC", KV_SOURCE_DIR, 1);
        argv.insert(argv.end(), args.begin(), args.end());
        TRun run;
        run.Code = RunProgram(argv, &run.Out);
        run.Err = Temp.Read("stderr.txt");
        return run;
    }
    TTempFolder Temp;
};

TEST_F(LiveRuleSampleProgram, HelpGoesToStandardOutput) {
    TRun run = Run({"--help"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out.rfind("usage: LiveRuleSample", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(LiveRuleSampleProgram, BadArgumentsAreRefusedWithTheUsage) {
    for (const auto &[args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bogus"}, "LiveRuleSample: unknown option --bogus"},
             {{"--snapshot"}, "LiveRuleSample: --snapshot needs a value"}}) {
        TRun run = Run(args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err.rfind(message, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("usage: LiveRuleSample"), std::string::npos);
    }
}

TEST_F(LiveRuleSampleProgram, TheSampleRendersAndABadFileFails) {
    TRun run = Run({"--snapshot", Temp.File("monitor.png"), "samples/rulemonitor/LineMonitor.txt"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QImage picture(QString::fromStdString(Temp.File("monitor.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 600);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(Temp.File("monitor.png"), std::string(keep) + "/live-rule-sample.png",
                                   std::filesystem::copy_options::overwrite_existing);

    Temp.Write("bad.txt", "a,;\r\nb,;\r\nc,;\r\nd,;\r\ne,;\r\nf,;\r\ng,;\r\nX,;\r\n");
    run = Run({"--snapshot", Temp.File("bad.png"), Temp.File("bad.txt")});
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Err.find(Temp.File("bad.txt")), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Temp.File("bad.png")));
}

TEST_F(LiveRuleSampleProgram, APathWithBlanksIsTheWholeCommandLine) {
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/samples/rulemonitor/LineMonitor.txt",
                               Temp.File("my monitor.txt"));
    TRun run = Run({"--snapshot", Temp.File("a.png"), Temp.Path() + "/my", "monitor.txt"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    run = Run({"--snapshot", Temp.File("b.png"), "\"" + Temp.File("my monitor.txt") + "\""});
    EXPECT_EQ(run.Code, 0) << run.Err;
}

} // namespace
