// The ".kvw" document: the exact text written, reading it back (also from Shift_JIS bytes on
// disk), what reading ignores or refuses, and the protected passwords.
#include "web/server/frontend/WebHostSettings.h"
#include "shared/services/secrets/PasswordProtection.h"

#include "shared/services/xml/XMLParser.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Turns settings into document text and back and compares both sides, in memory and through files.
// Text in memory is UTF-8 and the file holds Shift_JIS, with the conversion done while saving and
// loading. Passwords pass through a protector tied to a key file in the test's own folder, so two
// protectors over one key understand each other and those over different keys do not. Problems
// with single passwords are collected in a list, while a document that cannot be parsed throws.
class KvwDocument : public testing::Test {
protected:
    TTempFolder Temp;
    // Must stay below Temp: members are built in the order of their declaration, and the path of
    // the key comes from Temp.
    TPasswordProtector Protector{Temp.File("key")};
};

// Wraps elements in the same unusual "xml0" declaration that the writer produces, so the reader
// has to accept it too.
std::string Document(const std::string &children) {
    return "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KorvaneWebServer>\r\n" + children +
           "</KorvaneWebServer>\r\n";
}

} // namespace

TEST_F(KvwDocument, WritesOneElementPerSettingInOrder) {
    TWebHostSettings s;
    s.RootDir = "/srv/ウェブ";
    std::string text = BuildSettingsText(s, Protector);
    // The port is written as a number with six decimals, so 80 becomes 80.000000, and a setting
    // without text becomes an element that closes itself.
    const std::string head = "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                             "<KorvaneWebServer>\r\n"
                             "  <PORTNO>80.000000</PORTNO>\r\n"
                             "  <rootdir>/srv/ウェブ</rootdir>\r\n"
                             "  <Repdir/>\r\n"
                             "  <readpwd/>\r\n"
                             "  <writepwd/>\r\n"
                             "  <EnableDefPath>TRUE</EnableDefPath>\r\n"
                             "  <DefPath>Default.htm</DefPath>\r\n"
                             "  <EnableTrend>TRUE</EnableTrend>\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "  <EnableExcelServer>FALSE</EnableExcelServer>\r\n"
                             "  <ExcelServerHost/>\r\n"
                             "  <DSN>KorVozo</DSN>\r\n"
                             "  <Uid/>\r\n"
                             "  <Pwd/>\r\n"
                             "  <AlarmTab>ALARM_LOG1</AlarmTab>\r\n"
                             "  <AlarmMsgTab/>\r\n"
                             "  <AlarmS1Tab>ALARM_LOG_SET1</AlarmS1Tab>\r\n"
                             "  <AlarmS2Tab>ALARM_LOG_SET2</AlarmS2Tab>\r\n"
                             "  <AlarmS3Tab>ALARM_LOG_SET3</AlarmS3Tab>\r\n"
                             "  <AlarmColTab>ALARM_LOG_SET0</AlarmColTab>\r\n"
                             "</KorvaneWebServer>\r\n";
    // Has to come before the subtraction below: sizes are unsigned, so a text shorter than the
    // tail would give a huge position and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // 31 elements, the root and the declaration.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
}

TEST_F(KvwDocument, ReadsBackWhatItWroteThroughAShiftJisFile) {
    // The values differ from the defaults where a default could hide a loss: 8080 instead of 80,
    // or EnableDefPath off instead of on.
    TWebHostSettings s;
    s.Port = 8080;
    s.RootDir = "/srv/工程図";
    s.RepDir = "KVW";
    s.ReadPwd = "読み";
    s.WritePwd = "w";
    s.EnableDefPath = false;
    s.EnableAlarmLog = false;
    s.EnableSecurity = true;
    s.SecurityHost = "sec.local";
    s.DSN = "Plant";
    s.Uid = "op";
    s.Pwd = "p@ss;word";
    s.Extra = "Timeout=5;";
    s.AlarmMsgTab = "MSG";
    std::string text = BuildSettingsText(s, Protector);
    SaveSettingsFile(Temp.File("a.kvw"), text);
    EXPECT_EQ(Temp.Read("a.kvw").find("工程図"), std::string::npos); // Shift_JIS bytes, not UTF-8
    std::string loaded = LoadSettingsFile(Temp.File("a.kvw"));
    // The whole text must survive the conversion, because the change check compares texts.
    EXPECT_EQ(loaded, text);

    TWebHostSettings r;
    ASSERT_TRUE(ReadSettingsText(loaded, r, Protector));
    EXPECT_EQ(r.Port, 8080);
    EXPECT_EQ(r.RootDir, "/srv/工程図");
    EXPECT_EQ(r.RepDir, "KVW");
    EXPECT_EQ(r.ReadPwd, "読み");
    EXPECT_EQ(r.WritePwd, "w");
    EXPECT_FALSE(r.EnableDefPath);
    EXPECT_FALSE(r.EnableAlarmLog);
    EXPECT_TRUE(r.EnableSecurity);
    EXPECT_EQ(r.SecurityHost, "sec.local");
    EXPECT_EQ(r.DSN, "Plant");
    EXPECT_EQ(r.Uid, "op");
    EXPECT_EQ(r.Pwd, "p@ss;word");
    EXPECT_EQ(r.Extra, ""); // further attributes are not kept
    EXPECT_EQ(r.AlarmMsgTab, "MSG");
}

TEST_F(KvwDocument, PasswordsAreStoredProtectedAndCompareEqualWhenUnchanged) {
    TWebHostSettings s;
    s.Pwd = "dbsecret";
    s.ReadPwd = "reader";
    std::string text = BuildSettingsText(s, Protector);
    EXPECT_EQ(text.find("dbsecret"), std::string::npos);
    EXPECT_EQ(text.find("reader"), std::string::npos);
    EXPECT_NE(text.find("<Pwd>KVWP:"), std::string::npos);
    // The change check builds the text again: the same passwords give the same text.
    EXPECT_EQ(BuildSettingsText(s, Protector), text);

    // Another program run (a new protector over the same key) reads it and compares equal too.
    TPasswordProtector again(Temp.File("key"));
    TWebHostSettings r;
    ASSERT_TRUE(ReadSettingsText(text, r, again));
    EXPECT_EQ(r.Pwd, "dbsecret");
    EXPECT_EQ(BuildSettingsText(r, again), text);
    // The opposite case: a password that did change must show in the text.
    r.Pwd = "changed";
    EXPECT_NE(BuildSettingsText(r, again), text);
    // Only the owner may read or write the key file. The mask keeps all permission bits, so any
    // right for the group or others fails the comparison.
    EXPECT_EQ(std::filesystem::status(Temp.File("key")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(KvwDocument, ClearTextPasswordsAreReadAndForeignOnesAreReported) {
    TWebHostSettings r;
    std::vector<std::string> problems;
    // "KVWP:" marks a protected password and text without it is taken as it stands. A marked one
    // that cannot be opened leaves its field empty and adds a problem beginning with the element's
    // name, but reading as a whole still succeeds.
    ASSERT_TRUE(ReadSettingsText(Document("  <Pwd>plain</Pwd>\r\n  <readpwd>KVWP:AAAA</readpwd>\r\n"), r, Protector,
                                 &problems));
    EXPECT_EQ(r.Pwd, "plain");
    EXPECT_EQ(r.ReadPwd, "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("readpwd: ", 0), 0u);

    // Protected under another user's key: not readable here, and not shown.
    TPasswordProtector other(Temp.File("other-key"));
    std::string foreign = other.Protect("theirs");
    // Emptied so that the count below belongs to this reading alone.
    problems.clear();
    ASSERT_TRUE(ReadSettingsText(Document("  <writepwd>" + foreign + "</writepwd>\r\n"), r, Protector, &problems));
    EXPECT_EQ(r.WritePwd, "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].find("theirs"), std::string::npos);
}

TEST_F(KvwDocument, ReadingSetsOnlyWhatTheDocumentNames) {
    TWebHostSettings r;
    // Filled beforehand to tell "left alone" from "emptied": "dsn" in small letters does not match
    // DSN, so "Kept" remains.
    r.DSN = "Kept";
    r.Uid = "kept";
    ASSERT_TRUE(ReadSettingsText(Document("  <PORTNO>8081.000000</PORTNO>\r\n"
                                          "  <Unknown>x</Unknown>\r\n"
                                          "  <dsn>case matters</dsn>\r\n"
                                          "  <Uid/>\r\n"
                                          "  <EnableTrend>true</EnableTrend>\r\n"
                                          "  <EnableScheduler>TRUE</EnableScheduler>\r\n"),
                                 r, Protector));
    EXPECT_EQ(r.Port, 8081);
    EXPECT_EQ(r.DSN, "Kept");
    EXPECT_EQ(r.Uid, "");        // present without text: empty
    EXPECT_FALSE(r.EnableTrend); // only exactly "TRUE" checks
    EXPECT_TRUE(r.EnableScheduler);

    struct TPort {
        const char *Element;
        int Port;
    } ports[] = {
        {"<PORTNO>443abc</PORTNO>", 443}, {"<PORTNO/>", 0}, {"<PORTNO>x1</PORTNO>", 0}, {"<PORTNO>-5</PORTNO>", 0}};
    for (const TPort &p : ports) {
        // Starts from a value that no row expects, so a 0 must come from reading. Digits at the
        // start count, as in "443abc"; text without any and negative numbers give 0.
        r.Port = 1;
        ASSERT_TRUE(ReadSettingsText(Document(std::string("  ") + p.Element + "\r\n"), r, Protector));
        EXPECT_EQ(r.Port, p.Port) << p.Element;
    }
}

TEST_F(KvwDocument, OtherDocumentsChangeNothing) {
    TWebHostSettings r;
    r.Port = 1234;
    EXPECT_FALSE(
        ReadSettingsText("<?xml0 version=\"1.0\"?>\r\n<KorvaneTrend><PORTNO>80</PORTNO></KorvaneTrend>", r, Protector));
    EXPECT_EQ(r.Port, 1234);
    // The end tag of PORTNO is missing. The port must keep 1234 although 80 stands before the
    // error, so nothing may be applied until the whole text has been parsed.
    EXPECT_THROW(ReadSettingsText("<KorvaneWebServer><PORTNO>80</KorvaneWebServer>", r, Protector), std::exception);
    EXPECT_EQ(r.Port, 1234);
    try {
        LoadSettingsFile(Temp.File("missing.kvw"));
        // Reached only if loading a missing file does not throw.
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), "File Not found " + Temp.File("missing.kvw"));
    }
}
