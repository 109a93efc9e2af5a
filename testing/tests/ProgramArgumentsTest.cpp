// What each program answers to a command line it cannot use, run headless: the usage on stdout
// with exit code 0 for --help and -h; the usage on stderr with exit code 2 for an unknown
// option or a malformed value; a clear message with exit code 1 for a file or folder that is
// not there or not what it should be; and never a server started on such input.
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::string Bin = KV_BIN_DIR;

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

// Runs the program with stdout and stderr apart, in a private registry and settings folder.
TRun RunSplit(const TTempFolder &temp, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$KV_ERR\"", args.front()};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    TRun run;
    run.Code = RunProgram(argv, &run.Out);
    run.Err = temp.Read("stderr.txt");
    return run;
}

class ProgramArguments : public testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
        std::filesystem::create_directories(Temp.File("clips"));
        static const char damaged[] = "\x00\x01\x02\xff\xfe not xml";
        Temp.Write("damaged.kdt", std::string(damaged, sizeof damaged - 1));
        Temp.Write("other.kdt", "<?xml version=\"1.0\"?>\r\n<SomethingElse/>\r\n");
        static const char png[] = "\x89PNG\r\n\x1a\n\x00\x00";
        Temp.Write("damaged.kvw", std::string(png, sizeof png - 1));
        Temp.Write("tags.csv", "name,type,value\nA,double,1\n");
    }
    void TearDown() override {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KV_ERR"})
            unsetenv(name);
    }
    TTempFolder Temp;
};

TEST_F(ProgramArguments, HelpGoesToStandardOutput) {
    for (const char *program : {"KvHistView", "KvWebHost", "KvControlHost", "KvDataLogger", "KvVideoServer"}) {
        for (const char *help : {"--help", "-h"}) {
            TRun run = RunSplit(Temp, {Bin + "/" + program, help});
            EXPECT_EQ(run.Code, 0) << program << " " << help << "\n" << run.Err;
            EXPECT_EQ(run.Out.rfind("usage: " + std::string(program), 0), 0u) << program << "\n" << run.Out;
            EXPECT_EQ(run.Err, "") << program;
        }
    }
}

TEST_F(ProgramArguments, BadInputGetsItsMessageAndExitCode) {
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Message; // on stderr
        bool Usage;          // the usage follows the message
    };
    const std::string missing = Temp.File("none/missing.kdt");
    const std::vector<TCase> cases = {
        {{"KvHistView", "--bogus"}, 2, "KvHistView: unknown option --bogus", true},
        {{"KvHistView", "--settle-ms", "abc"}, 2, "KvHistView: malformed value \"abc\" for --settle-ms", true},
        {{"KvHistView", "--snapshot"}, 2, "KvHistView: --snapshot needs a value", true},
        {{"KvHistView", missing, "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + missing + "\" not found.",
         false},
        {{"KvHistView", Temp.File("damaged.kdt"), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + Temp.File("damaged.kdt") + "\" is not a trend definition: ",
         false},
        {{"KvHistView", Temp.File("other.kdt"), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "is not a trend definition: the root element is not KorvaneTrendDef",
         false},
        {{"KvHistView", Temp.Path(), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + Temp.Path() + "\" cannot be read: it is a folder",
         false},
        {{"KvWebHost", "/bogus"}, 2, "KvWebHost: unknown option /bogus", true},
        {{"KvWebHost", "-w12x"}, 2, "KvWebHost: malformed wait -w12x", true},
        {{"KvWebHost", missing}, 1, "KvWebHost: File Not found " + missing, false},
        {{"KvControlHost", "--bogus"}, 2, "KvControlHost: unknown option --bogus", true},
        {{"KvControlHost", "KvTest.None", "--settle-ms", "soon"}, 2, "--settle-ms takes milliseconds", true},
        {{"KvControlHost", "No.Such.Control", "--exit"}, 1, "register its module with KvControlHost --register", false},
        {{"KvDataLogger"}, 2, "KvDataLogger: --csv is required", true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--port", "abc"},
         2,
         "KvDataLogger: malformed value \"abc\" for --port",
         true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--port", "70000"},
         2,
         "KvDataLogger: malformed value \"70000\" for --port",
         true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--interval"}, 2, "KvDataLogger: --interval needs a value", true},
        {{"KvDataLogger", "--csv", Temp.File("no.csv")}, 1, "KvDataLogger: cannot read " + Temp.File("no.csv"), false},
        {{"KvDataLogger", "stray"}, 2, "KvDataLogger: unexpected argument \"stray\"", true},
        {{"KvVideoServer"}, 2, "KvVideoServer: --folder is required", true},
        {{"KvVideoServer", "--folder", Temp.File("clips"), "--port", "abc"},
         2,
         "KvVideoServer: malformed value \"abc\" for --port",
         true},
        {{"KvVideoServer", "--folder", Temp.File("none")},
         1,
         "KvVideoServer: folder \"" + Temp.File("none") + "\" not found",
         false},
        {{"KvVideoServer", "--folder", Temp.File("tags.csv")},
         1,
         "KvVideoServer: \"" + Temp.File("tags.csv") + "\" is not a folder",
         false},
        {{"KvVideoServer", "--folder=" + Temp.File("clips"), "--help=yes"}, 2, "unknown option --help", true},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args = c.Args;
        const std::string program = args.front();
        args.front() = Bin + "/" + program;
        TRun run = RunSplit(Temp, args);
        std::string what = program + " " + (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(run.Code, c.Code) << what << "\n" << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << what << "\n" << run.Err;
        EXPECT_EQ(run.Err.find("usage: ") != std::string::npos, c.Usage) << what << "\n" << run.Err;
        // Nothing that looks like serving or a rendered window reached standard output.
        EXPECT_EQ(run.Out, "") << what;
    }
}

TEST_F(ProgramArguments, ADamagedDocumentNeverShowsItsBytes) {
    TRun run = RunSplit(Temp, {Bin + "/KvHistView", Temp.File("damaged.kdt"), "--snapshot", Temp.File("a.png"),
                          "--settle-ms", "0"});
    EXPECT_EQ(run.Code, 1);
    for (char c : run.Err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c) << "\n" << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Temp.File("a.png")));
}

} // namespace
