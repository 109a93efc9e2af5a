// What KvTagServer and KvTagClient answer on their command lines: usage on request, refusals
// with usage and exit code 2, and the write that would vanish in a table of the client's own.
#include "ChildProcess.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Starts the two programs as child processes, one command line per table row, and compares exit
// code, standard output and standard error with what the row expects. The rows share a temporary
// folder with a one-tag file, and the output of each run lands in the same two files there, read
// back after the process has ended. Two environment variables steer the programs, so they are set
// or cleared before the loop starts.
const std::string Bin = KV_BIN_DIR;

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProgramArguments, UsageOnRequestAndRefusalsWithExitCode2) {
    TTempFolder folder;
    folder.Write("tags.csv", "name,type,value\nFlow,double,1\n");
    // The row that writes without --embedded expects to be told that this variable is not set, so
    // a value inherited from the shell has to go.
    unsetenv("KORVANE_TAGSERVER");
    struct {
        std::vector<std::string> Args;
        int Exit;
        // Both texts are searched for as substrings, so an empty one matches whatever was printed
        // and checks nothing by itself.
        const char *Out; // expected in standard output
        const char *Err; // expected in standard error
    } cases[] = {
        {{"KvTagServer", "--help"}, 0, "usage: KvTagServer", ""},
        {{"KvTagServer", "-h"}, 0, "usage: KvTagServer", ""},
        {{"KvTagServer", "--bogus"}, 2, "", "unknown argument --bogus\nusage: KvTagServer"},
        {{"KvTagServer", "--tags", folder.File("tags.csv"), "--socket"}, 2, "", "--socket needs a value"},
        {{"KvTagServer", "--tags", folder.File("tags.csv")}, 2, "", "no socket path"},
        // A missing folder and a start that fails are no usage errors: the reason alone, exit 1.
        {{"KvTagServer", "--socket", folder.File("missing/s.sock"), "--tags", folder.File("tags.csv")},
         1, "", "its folder does not exist\n"},
        {{"KvTagServer", "--socket", folder.File("tags.csv"), "--tags", folder.File("tags.csv")},
         1, "", "exists and is not a socket\n"},
        {{"KvTagClient", "--help"}, 0, "usage: KvTagClient", ""},
        {{"KvTagClient", "-h"}, 0, "usage: KvTagClient", ""},
        {{"KvTagClient"}, 2, "", "no command\nusage: KvTagClient"},
        {{"KvTagClient", "frob"}, 2, "", "unknown command frob"},
        {{"KvTagClient", "watch", "--seconds", "abc", "Flow"}, 2, "", "--seconds needs a number"},
        {{"KvTagClient", "watch", "--count", "1.5", "Flow"}, 2, "", "--count needs a number"},
        {{"KvTagClient", "watch", "--every", "1", "Flow"}, 2, "", "unknown option --every"},
        {{"KvTagClient", "write", "Flow"}, 2, "", "write needs a tag name and a value"},
        {{"KvTagClient", "write", "Flow", "2"}, 1, "", "KORVANE_TAGSERVER is not set"},
        {{"KvTagClient", "--embedded", "write", "Flow", "2"}, 0, "", ""},
    };
    setenv("KORVANE_TAGFILE", folder.File("tags.csv").c_str(), 1);
    for (const auto &c : cases) {
        std::vector<std::string> argv = c.Args;
        argv[0] = Bin + "/" + argv[0];
        TChildProcess program(argv, folder.File("err"), folder.File("out"));
        std::string label = c.Args[0] + " " + (c.Args.size() > 1 ? c.Args[1] : "");
        // Waiting comes before reading the two files, which are complete only once the program has
        // ended.
        EXPECT_EQ(program.Wait(), c.Exit) << label;
        std::string out = Slurp(folder.File("out")), err = Slurp(folder.File("err"));
        EXPECT_NE(out.find(c.Out), std::string::npos) << label << ": " << out;
        EXPECT_NE(err.find(c.Err), std::string::npos) << label << ": " << err;
        // This holds in both directions: a row with exit code 2 must show the usage on standard
        // error, and a row with 0 or 1 must not.
        EXPECT_EQ(err.find("usage:") != std::string::npos, c.Exit == 2) << label << " " << err;
        // The embedded write exits with 0 but expects no output text, so it is left out here and
        // may print to standard error.
        if (c.Exit == 0 && *c.Out) {
            EXPECT_EQ(err, "") << label;
        }
    }
    unsetenv("KORVANE_TAGFILE");
}

} // namespace
