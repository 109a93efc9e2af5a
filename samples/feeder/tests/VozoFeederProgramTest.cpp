// The program as its callers see it: --help, refused arguments, the snapshot, and a second copy
// that ends at once without reaching the components.
#include "platform/net/TcpServer.h"
#include "platform/system/NamedMutex.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

class VozoFeederProgram : public testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
        std::filesystem::create_directory(Temp.File("run"));
        std::filesystem::permissions(Temp.File("run"), std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", Temp.File("run").c_str(), 1);
    }
    TRun Run(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                         std::string(KV_BIN_DIR) + "/VozoFeeder"};
        argv.insert(argv.end(), args.begin(), args.end());
        TRun run;
        run.Code = RunProgram(argv, &run.Out);
        run.Err = Temp.Read("stderr.txt");
        return run;
    }
    TTempFolder Temp;
};

TEST_F(VozoFeederProgram, HelpGoesToStandardOutput) {
    for (const char *help : {"--help", "-h"}) {
        TRun run = Run({help});
        EXPECT_EQ(run.Code, 0);
        EXPECT_EQ(run.Out.rfind("usage: VozoFeeder", 0), 0u) << run.Out;
        EXPECT_EQ(run.Err, "");
    }
}

TEST_F(VozoFeederProgram, BadArgumentsAreRefusedWithTheUsage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "VozoFeeder: unknown option --bogus"},
        {{"--snapshot"}, "VozoFeeder: --snapshot needs a value"},
        {{"--components", "localhost"}, "VozoFeeder: malformed --components \"localhost\" (HOST:PORT)"},
        {{"--components", "localhost:0"}, "VozoFeeder: malformed --components \"localhost:0\" (HOST:PORT)"},
        {{"--components", ":81"}, "VozoFeeder: malformed --components \":81\" (HOST:PORT)"},
        {{"extra"}, "VozoFeeder: unexpected argument"},
    };
    for (const auto &[args, message] : cases) {
        TRun run = Run(args);
        EXPECT_EQ(run.Code, 2) << message;
        EXPECT_EQ(run.Err.rfind(message, 0), 0u) << run.Err;
        EXPECT_NE(run.Err.find("usage: VozoFeeder"), std::string::npos) << message;
        EXPECT_EQ(run.Out, "");
    }
}

TEST_F(VozoFeederProgram, TheSnapshotIsWrittenOrItsFailureNamed) {
    const std::string png = Temp.File("feeder.png");
    TRun run = Run({"--snapshot", png});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, png + "\n");
    EXPECT_GT(std::filesystem::file_size(png), 0u);

    const std::string nowhere = Temp.File("no/such/folder/feeder.png");
    run = Run({"--snapshot", nowhere});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Err.rfind("VozoFeeder: ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(nowhere), std::string::npos) << run.Err;
}

TEST_F(VozoFeederProgram, ASecondCopyEndsAtOnceTouchingNothing) {
    TTcpServer components;
    std::atomic<int> accepted = 0;
    components.OnAccept = [&](TTcpServer::TClientId) { ++accepted; };
    ASSERT_TRUE(components.Listen("127.0.0.1", 0));
    components.Start();
    TNamedMutex first; // as the running copy holds it
    ASSERT_TRUE(first.Create("VozoFeeder"));
    TRun run = Run({"--components", "127.0.0.1:" + std::to_string(components.Port())});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    components.Stop();
    EXPECT_EQ(accepted, 0);
}

} // namespace
