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

// Runs the built program as a separate process and collects its exit code and both output streams.
// The environment set here is inherited by that process.
class LiveRuleSampleProgram : public testing::Test {
protected:
    void SetUp() override {
        // The offscreen platform lets the program draw its windows without a display, and the
        // configuration folder is moved into the temporary folder, away from the user's own.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
    }
    TRun Run(const std::vector<std::string> &args) {
        // After -c, the shell takes the program path as $0 and the remaining arguments as "$@", so
        // blanks and quotes arrive unchanged. The cd makes relative sample paths resolve, and exec
        // makes the exit code the program's own.
        std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$KV_SRC\" && exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                         std::string(KV_BIN_DIR) + "/LiveRuleSample"};
        setenv("KV_SRC", KV_SOURCE_DIR, 1);
        argv.insert(argv.end(), args.begin(), args.end());
        TRun run;
        run.Code = RunProgram(argv, &run.Out);
        // The redirection empties the file at each start, so this holds the errors of the latest
        // run only.
        run.Err = Temp.Read("stderr.txt");
        return run;
    }
    TTempFolder Temp;
};

TEST_F(LiveRuleSampleProgram, HelpGoesToStandardOutput) {
    TRun run = Run({"--help"});
    EXPECT_EQ(run.Code, 0);
    // rfind with position 0 matches only at the start of the text.
    EXPECT_EQ(run.Out.rfind("usage: LiveRuleSample", 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
}

TEST_F(LiveRuleSampleProgram, BadArgumentsAreRefusedWithTheUsage) {
    for (const auto &[args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bogus"}, "LiveRuleSample: unknown option --bogus"},
             {{"--snapshot"}, "LiveRuleSample: --snapshot needs a value"}}) {
        TRun run = Run(args);
        // Refused arguments end with 2, while a file that fails to load ends with 1 in the test
        // below.
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err.rfind(message, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("usage: LiveRuleSample"), std::string::npos);
    }
}

TEST_F(LiveRuleSampleProgram, TheSampleRendersAndABadFileFails) {
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/samples/rulemonitor/LineMonitor.txt",
                               Temp.File("monitor.txt"));
    TRun run = Run({"--snapshot", Temp.File("monitor.png"), "samples/rulemonitor/LineMonitor.txt"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    QImage picture(QString::fromStdString(Temp.File("monitor.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 600);
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        std::filesystem::copy_file(Temp.File("monitor.png"), std::string(keep) + "/live-rule-sample.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // A file that does not read, one cut short in its chart's name and one naming a chart that is
    // not there: the reason is on stderr and in the window's log list, and the run fails.
    const std::string sample = Temp.Read("monitor.txt");
    // The first seven values are free text, but the eighth is read as an integer, which "X" is
    // not.
    Temp.Write("bad.txt", "a,;\r\nb,;\r\nc,;\r\nd,;\r\ne,;\r\nf,;\r\ng,;\r\nX,;\r\n");
    // Keeping four characters of the name leaves "Line", the name the message must quote. The
    // shortened file still parses, so it is the missing chart that fails the run.
    Temp.Write("cut.txt", sample.substr(0, sample.find("LineThickness.xml") + 4));
    std::string gone = sample;
    // 17 is the length of "LineThickness.xml".
    gone.replace(gone.find("LineThickness.xml"), 17, "NoSuchChart.xml");
    Temp.Write("gone.txt", gone);
    const std::string names = "\" names the chart settings file \"";
    struct TCase {
        const char *File;
        std::string Message;
    } cases[] = {
        {"bad.txt", Temp.File("bad.txt")},
        {"cut.txt", "LiveRuleSample: File \"" + Temp.File("cut.txt") + names + "samples/rulemonitor/Line\", which is not there"},
        {"gone.txt", "LiveRuleSample: File \"" + Temp.File("gone.txt") + names +
                         "samples/rulemonitor/NoSuchChart.xml\", which is not there"},
    };
    for (const TCase &c : cases) {
        // All cases share one picture name; without the removal, an earlier case's picture would
        // satisfy the last check.
        std::filesystem::remove(Temp.File("bad.png"));
        run = Run({"--snapshot", Temp.File("bad.png"), Temp.File(c.File)});
        EXPECT_EQ(run.Code, 1) << c.File;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        EXPECT_TRUE(std::filesystem::exists(Temp.File("bad.png"))) << c.File;
    }
}

// The unquoted path arrives as two arguments and has to be joined again with a blank. In the
// second run the quote characters are part of the argument itself and have to be stripped.
TEST_F(LiveRuleSampleProgram, APathWithBlanksIsTheWholeCommandLine) {
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/samples/rulemonitor/LineMonitor.txt",
                               Temp.File("my monitor.txt"));
    TRun run = Run({"--snapshot", Temp.File("a.png"), Temp.Path() + "/my", "monitor.txt"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    run = Run({"--snapshot", Temp.File("b.png"), "\"" + Temp.File("my monitor.txt") + "\""});
    EXPECT_EQ(run.Code, 0) << run.Err;
}

} // namespace
