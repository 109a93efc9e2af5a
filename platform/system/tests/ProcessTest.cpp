// Starting programs with argument vectors: arguments reach the child untouched, working folder,
// environment, exit codes, time-outs, kill, detached starts and the errors of each.
#include "platform/system/Process.h"

#include "testing/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// Runs the helper with its standard output going to a file and answers what it wrote.
std::string RunHelper(const std::vector<std::string> &arguments, const TProcessOptions &options = {},
                      int *exitCode = nullptr) {
    TTempFolder folder;
    std::string outputFile = folder.File("out.txt");
    // The child inherits standard output, so the test's own is pointed at the file while the child
    // starts, and a copy is kept to put back.
    int saved = dup(STDOUT_FILENO);
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    close(out);
    std::vector<std::string> argv{KV_HELPER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    TProcess process;
    bool started = process.Start(argv, options);
    // Put back before the checks, so that their messages do not land in the file. The child has
    // its own descriptor by then.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(started) << process.LastError();
    EXPECT_TRUE(process.Wait(10000));
    if (exitCode)
        *exitCode = process.ExitCode();
    // Read after the child has ended, and before the folder object goes out of scope.
    return folder.Read("out.txt");
}

TEST(ProcessTest, ArgumentsReachTheChildAsTheyAre) {
    // A shell in between would expand $HOME, split at ';' and '|', strip the quotes and lose the
    // empty argument.
    EXPECT_EQ(RunHelper({"echo", "two words", "$HOME", "a;b|c", "'quoted'", "", "日本語"}),
              "two words\n$HOME\na;b|c\n'quoted'\n\n日本語\n");
}

TEST(ProcessTest, WorkingFolderAndEnvironment) {
    TTempFolder folder;
    TProcessOptions options;
    options.WorkingFolder = folder.Path();
    // The child reports its folder with symbolic links resolved, so the expected path is resolved
    // as well.
    EXPECT_EQ(RunHelper({"cwd"}, options), std::filesystem::canonical(folder.Path()).string() + "\n");

    setenv("KV_PROCESS_TEST", "parent", 1);
    EXPECT_EQ(RunHelper({"env", "KV_PROCESS_TEST"}), "parent\n");
    options = {};
    // Given variables win over inherited ones of the same name, and a value may itself contain
    // '='.
    options.Environment = {{"KV_PROCESS_TEST", "child"}, {"KV_OTHER", "x=y"}};
    EXPECT_EQ(RunHelper({"env", "KV_PROCESS_TEST"}, options), "child\n");
    EXPECT_EQ(RunHelper({"env", "KV_OTHER"}, options), "x=y\n");
    unsetenv("KV_PROCESS_TEST");
}

// What the child says on standard error goes to the file, which each start empties first.
TEST(ProcessTest, StandardErrorToAFile) {
    TTempFolder folder;
    TProcessOptions options;
    options.ErrorFile = folder.File("said.txt");
    // The second script prints nothing, so the file is empty only if its start cleared what the
    // first one wrote.
    for (const auto &[script, said] :
         {std::pair<std::string, std::string>{"echo one >&2; echo two >&2", "one\ntwo\n"}, {"exit 3", ""}}) {
        TProcess process;
        ASSERT_TRUE(process.Start({"/bin/sh", "-c", script}, options)) << process.LastError();
        ASSERT_TRUE(process.Wait(10000));
        EXPECT_EQ(folder.Read("said.txt"), said) << script;
    }
    // An error file that cannot be opened makes the start itself fail, so the program never runs
    // without it.
    options.ErrorFile = folder.File("no/such/folder/said.txt");
    TProcess process;
    EXPECT_FALSE(process.Start({"/bin/sh", "-c", "exit 0"}, options));
    EXPECT_NE(process.LastError().find("its standard error " + options.ErrorFile + " cannot be written"),
              std::string::npos)
        << process.LastError();
}

TEST(ProcessTest, ExitCodesAndNoInheritedDescriptors) {
    int code = -1;
    RunHelper({"exit", "0"}, {}, &code);
    EXPECT_EQ(code, 0);
    RunHelper({"exit", "42"}, {}, &code);
    EXPECT_EQ(code, 42);
    // Such a descriptor would normally pass to the child. The helper counts those above 2, less
    // the one it lists with, so 0 means that none came through.
    int leaked = open("/dev/null", O_RDONLY); // without O_CLOEXEC
    EXPECT_EQ(RunHelper({"fds"}), "0\n");
    close(leaked);
}

TEST(ProcessTest, ProgramsAreFoundOnThePath) {
    TProcess process;
    ASSERT_TRUE(process.Start({"true"})) << process.LastError();
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 0);
    // The same object can start another program once the first has been waited for.
    ASSERT_TRUE(process.Start({"sh", "-c", "exit 3"}));
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 3);
}

TEST(ProcessTest, WaitTimesOutAndKillEndsTheChild) {
    TProcess process;
    ASSERT_TRUE(process.Start({KV_HELPER, "sleep", "30000"}));
    EXPECT_TRUE(process.Running());
    EXPECT_FALSE(process.Wait(0));
    auto start = std::chrono::steady_clock::now();
    // Must not return early: the clock check below wants the full 100 ms to have passed.
    EXPECT_FALSE(process.Wait(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // While the child runs, -1 stands for no exit code yet.
    EXPECT_EQ(process.ExitCode(), -1);
    EXPECT_FALSE(process.Start({KV_HELPER, "exit", "0"})); // one child at a time
    ASSERT_TRUE(process.Kill());
    // Kill only sends the signal; the wait collects the end and the status that the checks below
    // read.
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_FALSE(process.Running());
    EXPECT_EQ(process.TermSignal(), SIGKILL);
    // As in a shell, an end by signal reads as 128 plus its number: 9 for SIGKILL gives 137.
    EXPECT_EQ(process.ExitCode(), 128 + SIGKILL);
    EXPECT_FALSE(process.Kill());
}

TEST(ProcessTest, ErrorsAreResultsWithAMessage) {
    TProcess process;
    EXPECT_FALSE(process.Start({}));
    EXPECT_FALSE(process.Start({"kv-no-such-program-here"}));
    EXPECT_NE(process.LastError().find("kv-no-such-program-here"), std::string::npos) << process.LastError();
    EXPECT_FALSE(process.Start({"/nonexistent/program"}));
    EXPECT_NE(process.LastError().find("/nonexistent/program"), std::string::npos);
    TProcessOptions options;
    options.WorkingFolder = "/nonexistent-folder";
    EXPECT_FALSE(process.Start({KV_HELPER, "cwd"}, options));
    // The folder is named in the error, so a bad working folder can be told from a bad program.
    EXPECT_NE(process.LastError().find("/nonexistent-folder"), std::string::npos) << process.LastError();
    options = {};
    // A variable name with '=' in it could not be told from its value, so the start is refused.
    options.Environment = {{"A=B", "1"}};
    EXPECT_FALSE(process.Start({KV_HELPER, "cwd"}, options));
    // After failed starts there is no child, so waiting and killing answer false.
    EXPECT_FALSE(process.Wait(0));
    EXPECT_FALSE(process.Kill());
}

TEST(ProcessTest, DetachedChildRunsInItsOwnSession) {
    TTempFolder folder;
    std::string error;
    pid_t pid = -1;
    ASSERT_TRUE(StartDetached({KV_HELPER, "session", folder.File("result")}, {}, error, &pid)) << error;
    EXPECT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A detached child cannot be waited for, so the test polls for its file. The helper writes
    // under another name and renames at the end, so a file that is there is complete.
    while (!std::filesystem::exists(folder.File("result")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::istringstream result(folder.Read("result"));
    pid_t session = 0, parent = 0;
    ASSERT_TRUE(result >> session >> parent);
    EXPECT_NE(session, getsid(0));
    EXPECT_NE(parent, getpid()); // adopted, nobody here waits for it

    // Though the child is detached, a failed start is still reported to the caller, with the path
    // in the text.
    EXPECT_FALSE(StartDetached({"/nonexistent/program"}, {}, error));
    EXPECT_NE(error.find("/nonexistent/program"), std::string::npos) << error;
    TProcessOptions options;
    options.WorkingFolder = "/nonexistent-folder";
    EXPECT_FALSE(StartDetached({KV_HELPER, "cwd"}, options, error));
    EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos) << error;
}

} // namespace
