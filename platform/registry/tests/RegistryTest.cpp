// The registry stand-in against real hive files in a temporary folder: typed values, enumeration,
// deletion, relative keys, sharing between objects and processes, damaged files.
#include "platform/registry/Registry.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs TRegistry on hive files of its own by pointing KORVANE_REGISTRY_DIR at a folder inside
// FFolder before each test. The tests open a key, write through one object and read through the
// same one, another one or another process, so the hive file is what the objects share. Some tests
// also write or read the hive text directly, to check its form and how errors are reported.
// RegistryFolderTest at the end does without this fixture, because it changes the environment
// itself and has to restore it.
class RegistryTest : public ::testing::Test {
protected:
    // Only the path is set and no folder is made: the first write creates it, and a test that
    // places a hive file beforehand must create it itself.
    void SetUp() override { setenv("KORVANE_REGISTRY_DIR", FFolder.File("registry").c_str(), 1); }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }

    // Throws while the folder does not exist, so call it after a write. The directory order is
    // unspecified, hence the sorting.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(FFolder.File("registry")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so no hive file carries over from one
    // test to the next.
    TTempFolder FFolder;
};

TEST_F(RegistryTest, TypedValuesRoundTripAndKeepTheirType) {
    {
        // This object is gone before the second one opens the key, so the values checked below
        // come from the file.
        TRegistry reg(THive::HKLM);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ryx\\Korvane", true));
        // Quotes, backslashes and line breaks have a meaning in the hive's line-based text and
        // must be escaped there to come back unchanged.
        reg.WriteString("path", "/srv/korvane/\"quoted\"\\\n\ttab 日本語");
        reg.WriteInteger("ENU", -7);
        reg.WriteBinary("Blob", {0x00, 0x1f, 0xff});
        reg.WriteBinary("Empty", {});
        reg.WriteString("", "default value");
        reg.WriteString("bytes", std::string("\x83\x5c\x01", 3)); // not UTF-8
    }
    TRegistry reg(THive::HKLM);
    // Other case and a trailing backslash still name the same key.
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\RYX\\korvane\\"));
    EXPECT_EQ(reg.ReadString("PATH"), "/srv/korvane/\"quoted\"\\\n\ttab 日本語");
    EXPECT_EQ(reg.ReadInteger("enu"), -7);
    EXPECT_EQ(reg.ReadBinary("Blob"), (std::vector<uint8_t>{0x00, 0x1f, 0xff}));
    EXPECT_TRUE(reg.ReadBinary("Empty").empty());
    EXPECT_EQ(reg.ReadString(""), "default value");
    EXPECT_EQ(reg.ReadString("bytes"), std::string("\x83\x5c\x01", 3));

    // A value of another type is an error for the plain reads; nothing is converted.
    EXPECT_THROW(reg.ReadInteger("path"), ERegistryError);
    EXPECT_THROW(reg.ReadString("ENU"), ERegistryError);
    EXPECT_THROW(reg.ReadBinary("path"), ERegistryError);
    try {
        reg.ReadString("Missing");
        FAIL();
    } catch (const ERegistryError &error) {
        EXPECT_NE(std::string(error.what()).find("\"Missing\""), std::string::npos) << error.what();
    }
    int number = 5;
    std::string text = "keep";
    std::vector<uint8_t> bytes{9};
    // The Try forms answer false both for a wrong type and for a missing value, and leave the
    // caller's variable as it was.
    EXPECT_FALSE(reg.TryReadInteger("path", number));
    EXPECT_FALSE(reg.TryReadString("Missing", text));
    EXPECT_FALSE(reg.TryReadBinary("ENU", bytes));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(reg.TryReadInteger("ENU", number));
    EXPECT_EQ(number, -7);

    EXPECT_THROW(reg.WriteInteger("ENU", 1), ERegistryError); // opened read-only
}

TEST_F(RegistryTest, OverwritingChangesTypeAndKeepsOrder) {
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Korvane\\KvDB", true));
    reg.WriteInteger("TIMEOUT", 30);
    reg.WriteString("b", "x");
    // Replaces the integer in place: the value keeps its first position and its first spelling
    // "TIMEOUT", and only type and content change.
    reg.WriteString("timeout", "now text");
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"TIMEOUT", "b"}));
    EXPECT_EQ(reg.ReadString("TIMEOUT"), "now text");
    reg.WriteBool("flag", true);
    EXPECT_TRUE(reg.ReadBool("flag"));
    // A bool is stored as an integer, 1 for true, so both reads work on it.
    EXPECT_EQ(reg.ReadInteger("flag"), 1);
}

TEST_F(RegistryTest, KeysAreEnumeratedSortedAndDeletedWithSubkeys) {
    TRegistry reg(THive::HKCU);
    // The leading backslash makes each path start at the root. Without it, the second key would be
    // created below the first, which is still open.
    for (const char *key : {"Software\\Ryx\\Korvane\\Net", "Software\\Ryx\\Korvane\\KvTrans",
                            "Software\\Ryx\\Korvane\\Scheduler\\Client", "Software\\Ryx\\KorSeries"})
        ASSERT_TRUE(reg.OpenKey(std::string("\\") + key, true));
    // Goes into the key opened last, "Software\Ryx\KorSeries".
    reg.WriteString("DefaultHost", "server1");

    ASSERT_TRUE(reg.OpenKey("\\Software\\Ryx\\Korvane", false));
    // Direct children only, sorted. "Scheduler" is there because creating "Scheduler\Client" also
    // created the keys above it.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"KvTrans", "Net", "Scheduler"}));
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.KeyExists("Scheduler\\Client")); // below the open key
    EXPECT_TRUE(reg.KeyExists("\\software\\ryx\\korseries"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Ryx\\Korvane\\Client"));

    EXPECT_TRUE(reg.DeleteKey("Scheduler"));
    EXPECT_FALSE(reg.DeleteKey("Scheduler"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Ryx\\Korvane\\Scheduler\\Client"));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"KvTrans", "Net"}));

    reg.CloseKey();
    // With no key open, names are taken from the root of the hive.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Software"}));
    EXPECT_FALSE(reg.OpenKey("Software\\Nothing", false));
    // A control character makes the name invalid, and the answer is false even though creating was
    // asked for.
    EXPECT_FALSE(reg.OpenKey("Bad\x01Name", true));
    // With no key open the empty path means the root, which cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey(""));
}

TEST_F(RegistryTest, DeletingValuesAndWritingToADeletedKey) {
    TRegistry reg(THive::HKCU), other(THive::HKCU);
    ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Gone", true));
    reg.WriteString("a", "1");
    EXPECT_TRUE(reg.DeleteValue("A"));
    EXPECT_FALSE(reg.DeleteValue("A"));
    EXPECT_FALSE(reg.ValueExists("a"));
    EXPECT_TRUE(other.DeleteKey("Software\\Ryx\\Gone"));
    // The key was deleted through the other object while open here; the write fails instead of
    // bringing the key back.
    EXPECT_THROW(reg.WriteString("a", "2"), ERegistryError);

    TRegistry closed(THive::HKCU);
    EXPECT_THROW(closed.WriteString("a", "1"), ERegistryError);
    // Without an open key, deleting a value answers false where writing one throws.
    EXPECT_FALSE(closed.DeleteValue("a"));
}

TEST_F(RegistryTest, HivesAreSeparateAndClassesLiveBelowLocalMachine) {
    TRegistry classes(THive::HKCR);
    EXPECT_TRUE(classes.OpenKey("", false)); // the root, before any class exists
    EXPECT_TRUE(classes.GetKeyNames().empty());
    // The root can be opened and listed, but it holds no values.
    EXPECT_THROW(classes.WriteString("x", "y"), ERegistryError);
    // The root of HKCR is "SOFTWARE\Classes" in the HKLM hive, so this creates
    // "SOFTWARE\Classes\.kdt" there, as the next object confirms.
    ASSERT_TRUE(classes.OpenKey("\\.kdt", true));
    classes.WriteString("", "KvTrendDocument");
    TRegistry machine(THive::HKLM);
    ASSERT_TRUE(machine.OpenKeyReadOnly("SOFTWARE\\Classes\\.KDT"));
    EXPECT_EQ(machine.ReadString(""), "KvTrendDocument");
    TRegistry user(THive::HKCU);
    EXPECT_FALSE(user.KeyExists("SOFTWARE\\Classes\\.kdt"));
    classes.CloseKey();
    EXPECT_EQ(classes.GetKeyNames(), (std::vector<std::string>{".kdt"}));
    EXPECT_EQ(classes.FileName(), machine.FileName());
    EXPECT_NE(user.FileName(), machine.FileName());
}

TEST_F(RegistryTest, TwoObjectsSeeEachOthersWrites) {
    TRegistry first(THive::HKCU), second(THive::HKCU);
    ASSERT_TRUE(first.OpenKey("Software\\Ryx\\Shared", true));
    // Opens without creating, so this succeeds only if the key made by the first object can
    // already be seen.
    ASSERT_TRUE(second.OpenKey("Software\\Ryx\\Shared", false));
    first.WriteInteger("n", 1);
    EXPECT_EQ(second.ReadInteger("n"), 1);
    second.WriteInteger("n", 2);
    second.WriteString("s", "two");
    EXPECT_EQ(first.ReadInteger("n"), 2);
    EXPECT_EQ(first.ReadString("s"), "two");
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoValues) {
    {
        // The key must exist before the fork, because the children open it without creating it.
        TRegistry reg(THive::HKCU);
        ASSERT_TRUE(reg.OpenKey("Software\\Ryx\\Race", true));
    }
    constexpr int kWriters = 4, kValues = 25;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                TRegistry reg(THive::HKCU);
                // The result needs no check: with no key open, the first write throws and the
                // child reports status 1.
                reg.OpenKey("Software\\Ryx\\Race", false);
                for (int i = 0; i < kValues; ++i)
                    reg.WriteInteger("w" + std::to_string(writer) + "_" + std::to_string(i), i);
            } catch (...) {
                status = 1;
            }
            // Ends the child here. Returning would run the rest of the test and the fixture's
            // clean-up in the child too, while other processes still use the folder.
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status has a meaning only after a normal exit, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg(THive::HKCU);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Ryx\\Race"));
    // Four writers with 25 names each, "w0_0" to "w3_24", make 100 values. Had one process written
    // back an older state of the file, some would be missing.
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(kWriters * kValues));
    EXPECT_EQ(reg.ReadInteger("w3_24"), 24);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"HKCU.txt"})); // no temporary file left
}

TEST_F(RegistryTest, DamagedFileIsReportedAndNotOverwritten) {
    std::filesystem::create_directories(FFolder.File("registry"));
    const std::string damaged = "# hand edited\n[SOFTWARE\\Ryx]\n\"ok\"=int:1\n\"bad\"=int:12x\n";
    FFolder.Write("registry/HKLM.txt", damaged);
    TRegistry reg(THive::HKLM);
    try {
        reg.OpenKey("SOFTWARE\\Ryx", false);
        FAIL();
    } catch (const ERegistryError &error) {
        std::string message = error.what();
        EXPECT_NE(message.find("HKLM.txt line 4"), std::string::npos) << message;
    }
    // Creating a key rewrites the file, so it must fail before writing, or the hand-made content
    // would be lost.
    EXPECT_THROW(reg.OpenKey("SOFTWARE\\Other", true), ERegistryError);
    EXPECT_EQ(FFolder.Read("registry/HKLM.txt"), damaged);

    struct TCase {
        const char *Text;
        const char *Where;
    };
    for (const TCase &c : {TCase{"\"v\"=int:1\n", "line 1"}, TCase{"[A]\n\"v\"=str:\"open\n", "line 2"},
                           TCase{"[A]\n\"v\"=hex:0g\n", "line 2"}, TCase{"[A]\n\n\"v\"=blob:1\n", "line 3"},
                           TCase{"[A\n", "line 1"}, TCase{"[A]\n\"v\"=int:1\n\"V\"=int:2\n", "line 3"},
                           TCase{"[A]\n\"v\"=int:99999999999\n", "line 2"}, TCase{"[A\\\\B]\n", "line 1"}}) {
        FFolder.Write("registry/HKLM.txt", c.Text);
        try {
            TRegistry(THive::HKLM).KeyExists("A");
            ADD_FAILURE() << c.Text;
        } catch (const ERegistryError &error) {
            EXPECT_NE(std::string(error.what()).find(c.Where), std::string::npos) << error.what();
        }
    }
}

TEST_F(RegistryTest, FileIsReadableTextAndHandEditsAreSeen) {
    TRegistry reg(THive::HKLM);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true));
    reg.WriteString("path", "/srv/net/");
    std::string text = FFolder.Read("registry/HKLM.txt");
    EXPECT_NE(text.find("[SOFTWARE\\Ryx\\Korvane\\Net]\n\"path\"=str:\"/srv/net/\"\n"), std::string::npos) << text;
    // Users outside the owner and group must not be able to read the hive.
    EXPECT_EQ(std::filesystem::status(FFolder.File("registry/HKLM.txt")).permissions() &
                  std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // What an editor may leave behind: a byte order mark, CRLF line ends and a comment.
    FFolder.Write("registry/HKLM.txt",
                  "\xEF\xBB\xBF[SOFTWARE\\Ryx\\Korvane\\Net]\r\n; note\r\n\"path\"=str:\"/mnt/\"\r\n"
                  "\"n\"=int:-2147483648\r\n\"b\"=hex:\r\n");
    // The object opened its key before the edit, so it must read the file again to see the new
    // text.
    EXPECT_EQ(reg.ReadString("path"), "/mnt/");
    // Written as a difference because 2147483648 does not fit an int, so its negation would have a
    // wider type.
    EXPECT_EQ(reg.ReadInteger("n"), -2147483647 - 1);
    EXPECT_TRUE(reg.ReadBinary("b").empty());
}

TEST_F(RegistryTest, UnwritableFolderGivesAClearError) {
    // A plain file stands where a folder is needed, so creating the folder fails even for root,
    // whom permission bits would not stop.
    FFolder.Write("file", "");
    setenv("KORVANE_REGISTRY_DIR", FFolder.File("file/registry").c_str(), 1);
    TRegistry reg(THive::HKCU);
    // Without creating, a hive that cannot be found counts as empty: the key is absent and nothing
    // is thrown.
    EXPECT_FALSE(reg.OpenKey("Software\\Ryx", false));
    try {
        reg.OpenKey("Software\\Ryx", true);
        FAIL();
    } catch (const ERegistryError &error) {
        EXPECT_NE(std::string(error.what()).find("file/registry/HKCU.txt"), std::string::npos) << error.what();
    }
}

TEST(RegistryFolderTest, FollowsTheEnvironment) {
    // The process's own settings folders come back afterwards, so later tests stay in them.
    auto saved = [](const char *name) { return std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt; };
    // The values are copied into strings because later setenv calls may invalidate what getenv
    // returned.
    const std::optional<std::string> home = saved("HOME"), config = saved("XDG_CONFIG_HOME"),
                                     registry = saved("KORVANE_REGISTRY_DIR");
    setenv("KORVANE_REGISTRY_DIR", "/tmp/kv-reg-a", 1);
    EXPECT_EQ(RegistryFolder(), "/tmp/kv-reg-a");
    EXPECT_EQ(HiveFileName(THive::HKCR), "/tmp/kv-reg-a/HKLM.txt");
    // Each step removes the setting that ranked first: the program's own variable is used as it
    // is, while XDG_CONFIG_HOME and then HOME get a subfolder added.
    unsetenv("KORVANE_REGISTRY_DIR");
    setenv("XDG_CONFIG_HOME", "/tmp/kv-xdg", 1);
    EXPECT_EQ(RegistryFolder(), "/tmp/kv-xdg/korvane/registry");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/kv-home", 1);
    EXPECT_EQ(RegistryFolder(), "/tmp/kv-home/.config/korvane/registry");
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none. Failed EXPECT checks do not end the test, so this still runs after them.
    for (const auto &[name, value] : {std::pair{"HOME", home}, std::pair{"XDG_CONFIG_HOME", config},
                                      std::pair{"KORVANE_REGISTRY_DIR", registry}}) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

} // namespace
