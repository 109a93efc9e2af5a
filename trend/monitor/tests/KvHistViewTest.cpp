// The program itself: /REGSERVER and /UNREGSERVER in any letter case, a command-line document
// with its range, and recent files that survive a restart.
#include "platform/com/ComRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"
#include "trend/monitor/Sdimain.h"
#include "trend/monitor/TrendFileType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Runs the built program as a child process and checks what it leaves behind: registry keys,
// desktop files, pictures, exit code and output. The test reads the registry and the files from
// its own process, so both must use the same stores. Good documents are first saved through a
// TSDIAppForm in the test process; the damaged one is written by hand.
const std::string Program = std::string(KV_BIN_DIR) + "/KvHistView";

// Reads the unnamed value of a key under HKCR, "" when the key is not there. The read-only open
// keeps a check from creating the key it looks for.
std::string Default(const std::string &key) {
    TRegistry registry(THive::HKCR);
    std::string value;
    if (registry.OpenKeyReadOnly(key))
        registry.TryReadString("", value);
    return value;
}

TEST(KvHistView, RegistersAndUnregistersTheDocumentType) {
    ASSERT_EQ(RunProgram({Program, "/regserver"}), 0);
    EXPECT_EQ(Default("\\.KDT"), "KDTFile");
    // The registration writes only "\\.KDT"; this lookup succeeds because key names match in any
    // letter case.
    EXPECT_EQ(Default("\\.kdt"), "KDTFile");
    EXPECT_EQ(Default("\\KDTFile"), "Korvane Trend File");
    // The program registers its resolved path, so links and dots have to be taken out of this one
    // before the texts can match.
    std::string path = std::filesystem::canonical(Program).string();
    EXPECT_EQ(Default("\\KDTFile\\DefaultIcon"), "\"" + path + "\",0");
    EXPECT_EQ(Default("\\KDTFile\\shell\\open\\command"), "\"" + path + "\" \"%1\"");
    std::string mime;
    EXPECT_TRUE(TryMimeTypeOfExtension("kdt", mime));
    EXPECT_EQ(mime, "application/ryx-kdt");
    ASSERT_TRUE(std::filesystem::exists(TrendMimePackagePath()));
    ASSERT_TRUE(std::filesystem::exists(TrendDesktopEntryPath()));
    TTempFolder read;
    std::filesystem::copy_file(TrendDesktopEntryPath(), read.File("entry"));
    std::string entry = read.Read("entry");
    // The plain path matches only while it holds no backslash, quote, backtick or dollar sign,
    // since DesktopEntry puts backslashes before those.
    EXPECT_NE(entry.find("Exec=\"" + path + "\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/ryx-kdt;\n"), std::string::npos);
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate " + TrendDesktopEntryPath()).c_str()), 0);
    }

    ASSERT_EQ(RunProgram({Program, "/UnRegServer"}), 0);
    EXPECT_FALSE(TRegistry(THive::HKCR).KeyExists("\\.KDT"));
    EXPECT_FALSE(TRegistry(THive::HKCR).KeyExists("\\KDTFile"));
    EXPECT_FALSE(TryMimeTypeOfExtension("kdt", mime));
    EXPECT_FALSE(std::filesystem::exists(TrendMimePackagePath()));
    EXPECT_FALSE(std::filesystem::exists(TrendDesktopEntryPath()));
}

TEST(KvHistView, OpensTheCommandLineDocumentAndRemembersIt) {
    TTempFolder temp;
    std::string first = temp.File("first.kdt"), second = temp.File("second.kdt");
    {
        TSDIAppForm form({});
        form.FFileName = first;
        // With a name already set, FileSave needs no dialog.
        form.FileSave();
        form.FFileName = second;
        form.FileSave();
    }
    // The saves above went into the list as well; start from a clean one.
    TRegistry(THive::HKCU).DeleteKey("\\Software\\OpnFilHs");
    std::string out;
    ASSERT_EQ(RunProgram({Program, first, "2021/06/01 00:00:00", "2021/06/02 00:00:00", "--snapshot",
                          temp.File("one.png"), "--settle-ms", "0"},
                         &out),
              0);
    EXPECT_NE(out.find(temp.File("one.png")), std::string::npos);
    EXPECT_TRUE(std::filesystem::file_size(temp.File("one.png")) > 1000);
    ASSERT_EQ(RunProgram({Program, second, "--snapshot", temp.File("two.png"), "--settle-ms", "0"}), 0);
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\OpnFilHs\\OFH"));
    // The newest document comes first and each name ends with CR LF. The first run's entry is
    // still there after the second, so the list outlived the process.
    EXPECT_EQ(registry.ReadString("KorvaneTrendMonitor"), second + "\r\n" + first + "\r\n");
}

// A snapshot of a document that is not there or not a definition ends with 1 and says why on
// stderr, also on a display, where a dialog would wait for somebody to close it: an X server of
// the test's own (it takes a free display number and says which).
TEST(KvHistView, ASnapshotThatCannotBeTakenWaitsOnNoDialog) {
    if (!std::filesystem::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "no Xvfb";
    TTempFolder temp;
    temp.Write("damaged.kdt", "<not a definition");
    TProcess server;
    ASSERT_TRUE(server.Start({"/bin/sh", "-c", "exec /usr/bin/Xvfb -displayfd 1 -nolisten tcp >\"$0\" 2>/dev/null",
                              temp.File("display")}));
    std::string display;
    // At most 1000 waits of 10 ms, about ten seconds, and fewer when the server ends early. The
    // number counts only once its line end has arrived, because the file can be read half written:
    // "1" of "12".
    for (int i = 0; i < 1000 && display.empty() && server.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string said = temp.Read("display");
        if (said.find('\n') != std::string::npos)
            display = ":" + said.substr(0, said.find('\n'));
    }
    ASSERT_FALSE(display.empty()) << "the X server gave no display";
    for (const std::string document : {temp.File("missing.kdt"), temp.File("damaged.kdt")}) {
        SCOPED_TRACE(document);
        std::string said;
        // Removing QT_QPA_PLATFORM lets Qt use the display instead of an offscreen platform. A
        // program stuck in a dialog is ended by timeout after 60 seconds with a code other than 1,
        // so the test fails instead of hanging. The shell gets the paths as arguments, which
        // spares quoting them, and joins stderr to the captured output.
        const int code = RunProgram({"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "DISPLAY=" + display, "/bin/sh", "-c",
                                     "exec /usr/bin/timeout 60 \"$0\" \"$@\" 2>&1", Program, document, "--snapshot",
                                     temp.File("x.png"), "--settle-ms", "0"},
                                    &said);
        EXPECT_EQ(code, 1) << said;
        EXPECT_NE(said.find(document), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(temp.File("x.png")));
    }
    // The server writes into the temporary folder, so its end is awaited before the folder goes.
    server.Kill(SIGTERM);
    server.Wait(10000);
}

} // namespace
