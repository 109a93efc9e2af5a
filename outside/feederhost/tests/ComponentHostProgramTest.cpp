// KvComponentHost as a program: its usage, refused command lines and a port it cannot have.
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string Program = KV_BIN_DIR "/KvComponentHost";

TEST(ComponentHostProgram, CommandLines) {
    TTempFolder temp;
    const std::string socket = temp.File("tags.sock");
    struct TCase {
        std::vector<std::string> Args;
        int Exit;
    };
    const std::vector<TCase> cases = {
        {{"--help"}, 0},
        {{"--port", "x", "--socket", socket}, 2},
        {{"--port", "70000", "--socket", socket}, 2},
        {{"--socket"}, 2},
        {{"--colour", "red", "--socket", socket}, 2},
        {{"--bind", "192.0.2.1", "--port", "0", "--socket", socket}, 1}, // not an address of this machine
    };
    for (const TCase &c : cases) {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "KORVANE_TAGSERVER", Program};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        std::string output;
        EXPECT_EQ(RunProgram(argv, &output), c.Exit) << c.Args[0];
        if (c.Exit == 0) {
            EXPECT_EQ(output.rfind("usage: KvComponentHost", 0), 0u);
        }
    }
    EXPECT_EQ(RunProgram({"/usr/bin/env", "-u", "KORVANE_TAGSERVER", Program}), 2); // no socket
    // A socket in a folder that is not there, or under a file: said at once, and nothing listens.
    temp.Write("plain", "x");
    for (const std::string &folder : {temp.File("missing"), temp.File("plain")}) {
        std::string output;
        EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Program, "--port", "0", "--socket",
                              folder + "/tags.sock"},
                             &output),
                  1);
        EXPECT_EQ(output, "KvComponentHost: the folder " + folder + " of the tag server socket " + folder +
                              "/tags.sock " + (folder.ends_with("plain") ? "is not a folder" : "does not exist") +
                              "\n");
    }
}

} // namespace
