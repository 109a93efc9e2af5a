// The program itself: /REGSERVER and /UNREGSERVER in any letter case, a command-line document
// with its range, and recent files that survive a restart.
#include "platform/com/ComRegistration.h"
#include "platform/registry/Registry.h"
#include "testing/TempFolder.h"
#include "trend/monitor/Sdimain.h"
#include "trend/monitor/TrendFileType.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string Program = std::string(KV_BIN_DIR) + "/KvHistView";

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
    EXPECT_EQ(Default("\\.kdt"), "KDTFile");
    EXPECT_EQ(Default("\\KDTFile"), "Korvane Trend File");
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
    EXPECT_EQ(registry.ReadString("KorvaneTrendMonitor"), second + "\r\n" + first + "\r\n");
}

} // namespace
