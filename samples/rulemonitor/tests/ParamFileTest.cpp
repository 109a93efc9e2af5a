// The monitor's parameter file: the 110 lines as written, what reads back, the forms older
// files use, and the files that do not read.
#include "platform/system/CodePage.h"
#include "samples/rulemonitor/ParamFile.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Gives each test a folder of its own and points XDG_CONFIG_HOME into it. The variable belongs to
// the whole process, so it is set again before each test with that test's folder.
class ParamFileTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1); }
    TTempFolder Folder;
};

// Ends each given line in CRLF, the last one too, but adds no ",;", so the callers write the end
// of a value themselves and can also leave it out.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// Fills the first, third and hundredth command only, so that gaps between commands and the last
// index are both exercised. The path and table name hold Japanese text to bring the code page
// conversion into play.
TMonitorSettings Sample() {
    TMonitorSettings s;
    s.SName = "KvLine";
    s.UID = "operator";
    s.PWD = "s3cret";
    s.PName = "/data/厚み.xml";
    s.Table = "検査データ";
    s.DName = "PTIME";
    s.SQL = "NONAME1,NONAME2";
    s.bUSE = 1;
    s.bMailUse = 1;
    s.Timer = 5000;
    s.MailP[0] = "KvPostman /job first.KIM";
    s.MailP[2] = "KvBatchMailer a,b,c";
    s.MailP[99] = "last";
    return s;
}

TEST_F(ParamFileTest, WritesOneValueALineInShiftJis) {
    TMonitorSettings s = Sample();
    // An empty user and password are written as "Null". Clearing them also gives the password line
    // a fixed text to compare with.
    s.UID.clear();
    s.PWD.clear();
    const std::string bytes = FormatParamFile(s, "5000");
    std::string expected = Lines({"KvLine,;", "Null,;", "Null,;", Utf8ToAnsi("/data/厚み.xml,;"),
                                  Utf8ToAnsi("検査データ,;"), "PTIME,;", "NONAME1,NONAME2,;", " 1,;", " 1,;", "5000,;",
                                  "KvPostman /job first.KIM,;", ",;", "KvBatchMailer a,b,c,;"});
    // Commands 3 to 98 are 96 empty lines. With the 13 lines above and the last command below,
    // that makes 13 + 96 + 1 = 110.
    for (int i = 3; i < 99; ++i)
        expected += ",;\r\n";
    expected += "last,;\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST_F(ParamFileTest, ReadsBackWhatItWrites) {
    const TMonitorSettings s = Sample();
    WriteParamFile(Folder.File("p.txt"), s, "5000");
    const TMonitorSettings back = ReadParamFile(Folder.File("p.txt"));
    EXPECT_EQ(back.SName, s.SName);
    EXPECT_EQ(back.UID, s.UID);
    EXPECT_EQ(back.PWD, s.PWD);
    EXPECT_EQ(back.PName, s.PName);
    EXPECT_EQ(back.Table, s.Table);
    EXPECT_EQ(back.DName, s.DName);
    EXPECT_EQ(back.SQL, s.SQL);
    EXPECT_EQ(back.bUSE, 1);
    EXPECT_EQ(back.bMailUse, 1);
    EXPECT_EQ(back.Timer, 5000);
    // Compares the whole array, so a command that slid to a neighbouring line would show as well.
    EXPECT_EQ(back.MailP, s.MailP);
    // The password is never in the file as typed.
    EXPECT_EQ(Folder.Read("p.txt").find("s3cret"), std::string::npos);
    // The mark tells a protected password from a clear one, which the reader takes as it stands.
    EXPECT_NE(Folder.Read("p.txt").find("KVWP:"), std::string::npos);
}

TEST_F(ParamFileTest, ReadsTheFormsOfHandWrittenAndOlderFiles) {
    struct TCase {
        const char *Name;
        std::string Bytes;
        std::function<void(const TMonitorSettings &)> Check;
    };
    // Two cases turn on how bytes are read. A line break inside a value acts as a comma, so "a",
    // CRLF, "b,;" gives "a,b". The bytes C3 B1 would be one letter in UTF-8, but without the UTF-8
    // mark the file is read as Shift_JIS, where they are two half-width kana.
    const std::vector<TCase> cases = {
        {"null user and password read as empty", Lines({"dsn,;", "Null,;", "Null,;"}),
         [](const TMonitorSettings &s) {
             EXPECT_EQ(s.UID, "");
             EXPECT_EQ(s.PWD, "");
         }},
        {"a clear password is taken as it stands", Lines({"dsn,;", "sa,;", "plain,;"}),
         [](const TMonitorSettings &s) { EXPECT_EQ(s.PWD, "plain"); }},
        {"blanks beside commas are lost, commas kept", Lines({"a , b,c ,;"}),
         [](const TMonitorSettings &s) { EXPECT_EQ(s.SName, "a,b,c"); }},
        {"a file of eight lines", Lines({"d,;", "u,;", "p,;", "x.xml,;", "t,;", "dt,;", "v,;", " 1,;"}),
         [](const TMonitorSettings &s) {
             EXPECT_EQ(s.bUSE, 1);
             EXPECT_EQ(s.bMailUse, 0);
             EXPECT_EQ(s.Timer, 0);
             for (const std::string &command : s.MailP)
                 EXPECT_EQ(command, "");
         }},
        {"a file of nine lines", Lines({"d,;", "u,;", "p,;", "x.xml,;", "t,;", "dt,;", "v,;", " 1,;", " 1,;"}),
         [](const TMonitorSettings &s) {
             EXPECT_EQ(s.bMailUse, 1);
             EXPECT_EQ(s.Timer, 0);
         }},
        {"the hundredth command on line 110, and a line past it",
         [] {
             std::string text = Lines({"d,;", "u,;", "p,;", "x.xml,;", "t,;", "dt,;", "v,;", " 1,;", " 1,;", "5,;"});
             for (int i = 1; i <= 100; ++i)
                 text += "run " + std::to_string(i) + ",;\r\n";
             return text + "past,;\r\n";
         }(),
         [](const TMonitorSettings &s) {
             EXPECT_EQ(s.Timer, 5);
             EXPECT_EQ(s.MailP[0], "run 1");
             EXPECT_EQ(s.MailP[99], "run 100");
             EXPECT_EQ(s.MailP[100], "") << "the entry past the stored ones is never read";
         }},
        {"the last item of an integer counts", Lines({",;", ",;", ",;", ",;", ",;", ",;", ",;", "7, 1,;", ",;", "250,;"}),
         [](const TMonitorSettings &s) {
             // The line "7, 1,;" holds two items and the last one wins, giving 1. The next line
             // has an empty item, which reads as 0.
             EXPECT_EQ(s.bUSE, 1);
             EXPECT_EQ(s.bMailUse, 0);
             EXPECT_EQ(s.Timer, 250);
         }},
        {"the interval at its upper limit", Lines({",;", ",;", ",;", ",;", ",;", ",;", ",;", ",;", ",;", "32767,;"}),
         [](const TMonitorSettings &s) { EXPECT_EQ(s.Timer, 32767); }},
        {"a switch at the lower limit", Lines({",;", ",;", ",;", ",;", ",;", ",;", ",;", "-32768,;"}),
         [](const TMonitorSettings &s) { EXPECT_EQ(s.bUSE, -32768); }},
        {"a value without its end runs on to the next line", "a\r\nb,;\r\n",
         [](const TMonitorSettings &s) { EXPECT_EQ(s.SName, "a,b"); }},
        {"lines ending in LF alone", "dsn,;\nuser,;\n", [](const TMonitorSettings &s) {
             EXPECT_EQ(s.SName, "dsn");
             EXPECT_EQ(s.UID, "user");
         }},
        {"a UTF-8 file with its mark", "\xEF\xBB\xBF検査,;\r\n", [](const TMonitorSettings &s) { EXPECT_EQ(s.SName, "検査"); }},
        {"half-width kana that would also be UTF-8", "\xC3\xB1,;\r\n",
         [](const TMonitorSettings &s) { EXPECT_EQ(s.SName, "ﾃｱ"); }},
        {"an empty file", "", [](const TMonitorSettings &s) {
             EXPECT_EQ(s.SName, "");
             EXPECT_EQ(s.Timer, 0);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The bytes are parsed straight from memory; no p.txt is written for these cases.
        c.Check(ParseParamFile(c.Bytes, "p.txt"));
    }
}

TEST_F(ParamFileTest, AFileThatDoesNotReadNamesItselfAndTheCause) {
    // Holds nine lines despite its name: the line each case appends is the tenth, the interval.
    // The values 32768 and -32769 lie one step outside the 16-bit range.
    std::string tenLines = Lines({",;", ",;", ",;", ",;", ",;", ",;", ",;", " 0,;", " 0,;"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x82\xa0\xff\xfe,;\r\n", "bytes that are not Shift_JIS"},
        {tenLines + "abc,;\r\n", "the interval \"abc\" is not a whole number"},
        {tenLines + "40000,;\r\n", "the interval \"40000\" is not a whole number from -32768 to 32767"},
        {tenLines + "32768,;\r\n", "the interval \"32768\" is not a whole number from -32768 to 32767"},
        {tenLines + "-32769,;\r\n", "the interval \"-32769\" is not a whole number from -32768 to 32767"},
        {Lines({",;", ",;", ",;", ",;", ",;", ",;", ",;", "yes,;"}), "the start-up switch \"yes\""},
        {Lines({"d,;", "u,;", "KVWP:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,;"}), "its password cannot be opened"},
    };
    for (const auto &[bytes, cause] : cases) {
        SCOPED_TRACE(cause);
        // Goes through a real file, because the message must carry the full path as well as the
        // cause.
        Folder.Write("bad.txt", bytes);
        try {
            ReadParamFile(Folder.File("bad.txt"));
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "read";
        } catch (const EParamFile &e) {
            EXPECT_NE(std::string(e.what()).find(Folder.File("bad.txt")), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
        }
    }
    try {
        ReadParamFile(Folder.File("missing.txt"));
        ADD_FAILURE() << "read";
    } catch (const EParamFile &e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
    }
}

TEST_F(ParamFileTest, RefusesToWriteWhatWouldNotReadBack) {
    // Each case spoils one field of otherwise valid settings. In "run a, ; ,b" the blanks beside
    // the commas would be lost on reading, leaving ",;", which ends a value early. Rules count
    // from 1, so MailP[4] is reported as rule 5.
    const std::vector<std::pair<std::function<void(TMonitorSettings &)>, std::string>> cases = {
        {[](TMonitorSettings &s) { s.SName = ";"; }, "data source name"},
        {[](TMonitorSettings &s) { s.MailP[4] = "run a, ; ,b"; }, "command line of rule 5"},
        {[](TMonitorSettings &s) { s.SQL = "a\nb"; }, "line break"},
        {[](TMonitorSettings &s) { s.Table = "表😀"; }, "Shift_JIS cannot store"},
    };
    for (const auto &[change, cause] : cases) {
        SCOPED_TRACE(cause);
        TMonitorSettings s = Sample();
        change(s);
        // Puts a file in place first, so the test can tell a refused write from one that has
        // already emptied or replaced it.
        Folder.Write("keep.txt", "old");
        EXPECT_THROW(
            {
                try {
                    WriteParamFile(Folder.File("keep.txt"), s, "10");
                } catch (const EParamFile &e) {
                    EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
                    // Thrown on so that EXPECT_THROW still sees the exception after its message
                    // has been checked.
                    throw;
                }
            },
            EParamFile);
        // What was stored stays.
        EXPECT_EQ(Folder.Read("keep.txt"), "old");
    }
}

TEST_F(ParamFileTest, CommandsWithCommasSurviveAndTheIntervalIsWrittenAsTyped) {
    TMonitorSettings s;
    s.MailP[0] = "KvBatchMailer job.KIM,mail,2";
    const std::string bytes = FormatParamFile(s, " 750");
    // The line break in front of the blank pins it to the start of the line: " 750" is stored
    // untrimmed, yet reads back as 750.
    EXPECT_NE(bytes.find("\r\n 750,;\r\n"), std::string::npos);
    const TMonitorSettings back = ParseParamFile(bytes, "p.txt");
    EXPECT_EQ(back.MailP[0], "KvBatchMailer job.KIM,mail,2");
    EXPECT_EQ(back.Timer, 750);
    EXPECT_EQ(back.bUSE, 0);
}

} // namespace
