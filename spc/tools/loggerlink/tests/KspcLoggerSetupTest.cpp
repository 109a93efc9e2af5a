// KspcLoggerSetup started as users start it: its help, the sample document opened and the window
// written to a picture, a damaged document ending with 1, and the .kpmd type registered.
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string Program = KV_BIN_DIR "/KspcLoggerSetup";
const std::string Samples = KV_LOGGERLINK_SAMPLES;

class LoggerSetupProgram : public testing::Test {
protected:
    // The child gets its settings through /usr/bin/env, so the test's own environment stays as it
    // is. Program becomes $0 and args become $@ of the shell line, so a path with blanks arrives
    // whole without quoting. The exec puts the program in the shell's place, and its exit code is
    // what Run returns.
    int Run(std::vector<std::string> args, std::string *out = nullptr) {
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "QT_QPA_PLATFORM=offscreen",
                                         "HOME=" + folder.Path(),
                                         "XDG_CONFIG_HOME=" + folder.File("config"),
                                         "XDG_RUNTIME_DIR=" + folder.Path(),
                                         "KORVANE_REGISTRY_DIR=" + folder.File("registry"),
                                         "/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>&1",
                                         Program};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, out);
    }
    TTempFolder folder;
};

TEST_F(LoggerSetupProgram, HelpSnapshotDamageAndRegistration) {
    std::string out;
    EXPECT_EQ(Run({"--help"}, &out), 0);
    EXPECT_NE(out.find("usage: KspcLoggerSetup [/R] [/I] [DOCUMENT.kpmd]"), std::string::npos) << out;
    // --snapshot without a picture path is a usage error and ends with 2, apart from the 1 of a
    // damaged document.
    EXPECT_EQ(Run({"--snapshot"}, &out), 2) << out;

    EXPECT_EQ(Run({Samples + "/MelLogger.kpmd", "--snapshot", folder.File("w.png"), "--settle-ms", "0"}, &out), 0)
        << out;
    EXPECT_TRUE(std::filesystem::file_size(folder.File("w.png")) > 0);

    // DataCol must be an integer, so "x" stops the load. The message is found in out because the
    // shell line joins stderr to stdout.
    folder.Write("bad.kpmd", "<KORSPCMELFDL><SETTING1><DataCol>x</DataCol></SETTING1></KORSPCMELFDL>");
    EXPECT_EQ(Run({folder.File("bad.kpmd"), "--snapshot", folder.File("b.png"), "--settle-ms", "0"}, &out), 1);
    EXPECT_NE(out.find("bad.kpmd\" is not a data-logger link document: bad integer in DataCol"), std::string::npos)
        << out;

    EXPECT_EQ(Run({"/regserver"}, &out), 0) << out;
    std::string registry;
    // grep -l prints only the names of matching files, so an empty result means no file in the
    // test's registry folder mentions KPMDFile.
    RunProgram({"/bin/grep", "-r", "-l", "KPMDFile", folder.File("registry")}, &registry);
    EXPECT_FALSE(registry.empty()) << "the .kpmd type is registered";
}

} // namespace
