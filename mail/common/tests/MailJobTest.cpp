// The job file: the writer's exact bytes, the reader's rules for blocks, keys and values, and
// passwords that are stored protected but still read when an older file holds them in clear.
#include "mail/common/MailJob.h"
#include "mail/common/MailAddressBook.h"

#include "platform/system/CodePage.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Puts a CR before every LF, so that the tests can write job files with plain "\n". Text that
// already has CR LF would get a second CR.
std::string Crlf(const std::string &lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class MailJobTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    // Members are initialised in the order of their declaration, so Temp has to stay above
    // Protector, whose key path comes from it.
    TPasswordProtector Protector{Temp.File("key")};

    // A filled job for the round trips. The body holds an empty line and one starting with "#",
    // which must both survive as text. Fields not set here, such as the POP port, keep their
    // defaults.
    TMailJob Sample() {
        TMailJob job;
        job.FromAddr = "plant@example.com";
        job.SmtpServer = "smtp.example.com";
        job.SmtpPort = "587";
        job.SslType = 4;
        job.SmtpAuth = true;
        job.SmtpUser = "plant";
        job.SmtpPwd = "s3cret";
        job.PopBeforSmtp = true;
        job.PopServer = "pop.example.com";
        job.PopUser = "pu";
        job.PopPwd = "pp";
        job.SleepAfterPop = 3;
        job.RetryCount = 2;
        job.RetrySleep = 5;
        job.To = {"運転課 <op@example.com>", "second@example.com"};
        job.Subject = "警報 <%1>";
        job.Body = {"タンク <%1> が上限です", "", "#not a comment"};
        job.IncludePaths = {"/tmp/a.txt"};
        job.AttachPaths = {"/tmp/b.png"};
        job.DeleteAttachFile = true;
        job.SaveLog = true;
        job.LogPath = "/var/log/kv.log";
        return job;
    }
};

TEST_F(MailJobTest, WritesTheBlocksInOrderAndReadsThemBack) {
    TMailJob job;
    job.FromAddr = "a@b";
    job.To = {"x@y"};
    // A single value takes three lines: key, count 1, value, with an empty line for an empty
    // value. In this format an empty list is followed by an empty line too ("BCC", "0", ""), and
    // INCLUDE_PATHS by two. The last empty line closes the file.
    const std::string expected = Crlf("KvBATCHMAIL 100\nEXE_KIND\n1\n0\nUSE_DIALUP\n1\n0\nFROM_ADDR\n1\na@b\n"
                                      "SMTP_SERVER\n1\n\nSMTP_PORT\n1\n25\nSMTP_SSLCONNECT\n1\n0\n"
                                      "SMTP_CHARSET\n1\nISO-2022-JP\nSMTP_AUTH\n1\n0\nSMTP_USER\n1\n\n"
                                      "SMTP_PWD\n1\n\nPOP_BEFOR_SMTP\n1\n0\nPOP_SERVER\n1\n\nPOP_PORT\n1\n110\n"
                                      "POP_USER\n1\n\nPOP_PWD\n1\n\nSLEEPAFTERPOP\n1\n0\nRETRY_COUNT\n1\n0\n"
                                      "RETRY_SLEEP\n1\n10\nTO\n1\nx@y\nBCC\n0\n\nSUBJECT\n1\n\nBODY\n0\n\n"
                                      "INCLUDE_PATHS\n0\n\n\nDELETE_INCLUDEFILE\n1\n0\nATTACH_PATHS\n0\n\n"
                                      "DELETE_ATTACHFILE\n1\n0\nCOMM_LOG\n1\n0\nSAVE_LOG\n1\n0\nLOG_PATH\n1\n\n\n");
    EXPECT_EQ(WriteMailJob(job, Protector), expected);
    TMailJob back;
    ASSERT_TRUE(ReadMailJob(expected, back, Protector));
    EXPECT_EQ(back, job);
}

TEST_F(MailJobTest, RoundTripsEveryFieldAndKeepsTheBytes) {
    for (TMailJobFormat format : {TMailJobFormat::Postman, TMailJobFormat::Batch}) {
        TMailJob job = Sample();
        job.CommLog = false; // the reader switches the protocol log off first
        // The batch format does not carry these three fields. They get the defaults here, because
        // a fresh job read from such a file has just those and the comparison would fail
        // otherwise.
        if (format == TMailJobFormat::Batch)
            job.SslType = 0, job.RetryCount = 0, job.RetrySleep = 10;
        const std::string bytes = WriteMailJob(job, Protector, format);
        EXPECT_NE(bytes.find(Utf8ToAnsi("運転課")), std::string::npos) << "written in the ANSI code page";
        EXPECT_EQ(bytes.find("s3cret"), std::string::npos) << "the password is stored protected";
        TMailJob back;
        ASSERT_TRUE(ReadMailJob(bytes, back, Protector, format));
        EXPECT_EQ(back, job);
        // Writing what was read gives the same bytes again, the protected passwords included.
        EXPECT_EQ(WriteMailJob(back, Protector, format), bytes);
    }
}

// A character the file's code page cannot hold is refused by name, never written as "?": the
// file would read back changed.
TEST_F(MailJobTest, ACharacterTheFileCannotHoldIsRefusedNotReplaced) {
    // None of the three characters is in the Japanese ANSI code page. The last lies above U+FFFF
    // and still has to be named as one code point.
    const struct {
        const char *Subject, *Said;
    } cases[] = {{"Café", "U+00E9"}, {"温度 €", "U+20AC"}, {"警報 😀", "U+1F600"}};
    for (const auto &c : cases) {
        TMailJob job = Sample();
        job.Subject = c.Subject;
        try {
            WriteMailJob(job, Protector);
            ADD_FAILURE() << c.Subject << " was written";
        } catch (const EMailJob &e) {
            EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << e.what();
        }
    }
    TMailJob job = Sample();
    // All of these exist in the code page. The real "?" shows that the check does not take a
    // question mark in the text for a failed conversion.
    job.Subject = "①～髙 ? ｶﾅ";
    TMailJob back;
    ASSERT_TRUE(ReadMailJob(WriteMailJob(job, Protector), back, Protector));
    EXPECT_EQ(back.Subject, job.Subject) << "what the code page holds goes in as it is";

    const std::string book = Temp.File("MailAdd.add");
    SaveAddressFile(book, {"a@b"});
    // The refusal must come before the old book is touched: the address saved above is still read
    // afterwards.
    EXPECT_THROW(SaveAddressFile(book, {"José <j@example.com>"}), EMailJob);
    std::vector<std::string> read;
    ASSERT_TRUE(LoadAddressFile(book, read));
    EXPECT_EQ(read, std::vector<std::string>{"a@b"});
}

// A stored value without the mark of a protected password is taken as the password itself.
TEST_F(MailJobTest, ReadsPlainPasswordsOfOlderFiles) {
    TMailJob job;
    ASSERT_TRUE(ReadMailJob(Crlf("KvBATCHMAIL 100\nSMTP_PWD\n1\nclear\nPOP_PWD\n1\npop\n"), job, Protector));
    EXPECT_EQ(job.SmtpPwd, "clear");
    EXPECT_EQ(job.PopPwd, "pop");
}

// The header must match exactly: another number, a byte order mark, lower case or an empty line
// all give false. The two ports and the wait after POP are reset even then, while the sender keeps
// its value because no block is read.
TEST_F(MailJobTest, ARefusedHeaderLoadsNothingButResetsPortsAndWait) {
    for (std::string header : {"KvBATCHMAIL 101", "\xEF\xBB\xBFKvBATCHMAIL 100", "kvbatchmail 100", ""}) {
        TMailJob job;
        job.PopPort = "1110";
        job.SmtpPort = "2525";
        job.SleepAfterPop = 9;
        job.FromAddr = "kept";
        EXPECT_FALSE(ReadMailJob(header + "\r\nFROM_ADDR\r\n1\r\nnew\r\n", job, Protector)) << header;
        EXPECT_EQ(job.FromAddr, "kept");
        EXPECT_EQ(job.PopPort, "110");
        EXPECT_EQ(job.SmtpPort, "25");
        EXPECT_EQ(job.SleepAfterPop, 0);
    }
}

TEST_F(MailJobTest, BlockRules) {
    TMailJob job;
    job.FromAddr = "previous";
    job.Bcc = {"old"};
    job.CommLog = true;
    // UNKNOWN counts two lines, so its "TO" and "x" are skipped as values and "TO" is not taken
    // for a key. SUBJECT uses the first of its two lines. "3 lines" counts as 3, and the body
    // keeps its "#" and empty lines.
    ASSERT_TRUE(ReadMailJob(Crlf("KvBATCHMAIL 100\n\n# comment\nUNKNOWN\n2\nTO\nx\nSUBJECT\n2\nfirst\nsecond\n"
                                 "BODY\n3 lines\n#kept\n\nend\nBCC\n0\nTO\n1\nlater\nTO\n1\nlast\nSMTP_SSLCONNECT\n1\n3\n"),
                            job, Protector));
    EXPECT_EQ(job.FromAddr, "previous");
    EXPECT_EQ(job.Subject, "first");
    EXPECT_EQ(job.Body, (std::vector<std::string>{"#kept", "", "end"}));
    // A count of 0 empties a list that held an entry before the reading, whereas the sender, which
    // has no block here, keeps its value.
    EXPECT_TRUE(job.Bcc.empty());
    // A repeated key replaces the earlier list and does not add to it.
    EXPECT_EQ(job.To, std::vector<std::string>{"last"});
    EXPECT_EQ(job.SslType, 3);
    EXPECT_FALSE(job.CommLog);
}

// Only the first character counts, so "21" is read as "2" and "07" as "0". A flag is off for "0"
// and for an empty value and on for anything else; a run mode other than "1" or "2" is the normal
// one.
TEST_F(MailJobTest, RunModesAndFlagsAreReadFromTheirFirstCharacter) {
    struct {
        const char *Value;
        int ExeKind;
        bool Flag;
    } cases[] = {{"0", ekNormal, false},     {"1", ekDialupOnly, true}, {"2", ekHangupOnly, true},
                 {"21", ekHangupOnly, true}, {"3", ekNormal, true},     {"", ekNormal, false},
                 {"07", ekNormal, false},    {"x", ekNormal, true}};
    for (const auto &c : cases) {
        TMailJob job;
        // The job starts with another mode, so that ekNormal can only come from the reader.
        job.ExeKind = ekDialupOnly;
        ASSERT_TRUE(ReadMailJob(
            Crlf(std::string("KvBATCHMAIL 100\nEXE_KIND\n1\n") + c.Value + "\nUSE_DIALUP\n1\n" + c.Value + "\n"), job,
            Protector));
        EXPECT_EQ(job.ExeKind, c.ExeKind) << c.Value;
        EXPECT_EQ(job.UseDialup, c.Flag) << c.Value;
    }
}

// Without an SMTP_SSLCONNECT block but with authentication on, port 465 gives type 2 and port 587
// type 1. With authentication off the job's earlier type, 4 here, stays.
TEST_F(MailJobTest, SecurityTypeFromThePortWhenTheFileHasNone) {
    struct {
        std::string Auth, Port;
        int Expected;
    } cases[] = {{"1", "465", 2}, {"1", "587", 1}, {"0", "465", 4}};
    for (const auto &c : cases) {
        TMailJob job;
        job.SslType = 4;
        ASSERT_TRUE(ReadMailJob(Crlf("KvBATCHMAIL 100\nSMTP_AUTH\n1\n" + c.Auth + "\nSMTP_PORT\n1\n" + c.Port + "\n"),
                                job, Protector));
        EXPECT_EQ(job.SslType, c.Expected) << c.Auth << " " << c.Port;
    }
}

// Unlike a count, where "3 lines" passes, a number value such as "5s" is refused whole. A single
// value needs at least one line, so a count of 0 is an error for SUBJECT though it is valid for a
// list.
TEST_F(MailJobTest, DamagedBlocksStopWithTheLine) {
    struct {
        std::string Text, Message;
    } cases[] = {
        {"FROM_ADDR\n1\nkept\nTO\nmany\nx\n", "line 6: the count of \"TO\" is not a number"},
        {"FROM_ADDR\n1\nkept\nSLEEPAFTERPOP\n1\n5s\n", "\"SLEEPAFTERPOP\" is not a whole number"},
        {"FROM_ADDR\n1\nkept\nSUBJECT\n0\n", "\"SUBJECT\" has no value"},
        {"FROM_ADDR\n1\nkept\nSMTP_SSLCONNECT\n1\n7\n", "security type 7 is not one of 0 to 4"},
        {"FROM_ADDR\n1\nkept\nSMTP_SSLCONNECT\n1\n5\n", "security type 5 is not one of 0 to 4"},
        {"FROM_ADDR\n1\nkept\nSMTP_SSLCONNECT\n1\n-1\n", "security type -1 is not one of 0 to 4"},
        {"FROM_ADDR\n1\nkept\nSMTP_PWD\n1\nKVWP:AAAA\n", "\"SMTP_PWD\": a protected password is damaged"},
    };
    for (const auto &c : cases) {
        TMailJob job;
        try {
            ReadMailJob(Crlf("KvBATCHMAIL 100\n" + c.Text), job, Protector);
            ADD_FAILURE() << c.Text;
        } catch (const EMailJob &e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        // Blocks are stored as they are read. What came before the damaged one is already in the
        // job when the exception leaves, so a caller that catches it holds a partly filled job.
        EXPECT_EQ(job.FromAddr, "kept");
    }
}

// TO promises three lines and the file ends after two. The whole list is dropped, not cut to "x"
// and "y", and the reading still succeeds with the sender read before it.
TEST_F(MailJobTest, AFileEndingInsideABlockDropsIt) {
    TMailJob job;
    ASSERT_TRUE(ReadMailJob(Crlf("KvBATCHMAIL 100\nFROM_ADDR\n1\na\nTO\n3\nx\ny"), job, Protector));
    EXPECT_EQ(job.FromAddr, "a");
    EXPECT_TRUE(job.To.empty());
}

TEST_F(MailJobTest, TheBatchFormatSkipsTheMailProgramsOwnKeys) {
    TMailJob job;
    job.SslType = 0;
    // The bytes are in the Postman format with security type 4 and 2 retries, but are read as
    // Batch. Those keys are passed over and the job keeps its own 0 for both.
    ASSERT_TRUE(ReadMailJob(WriteMailJob(Sample(), Protector), job, Protector, TMailJobFormat::Batch));
    EXPECT_EQ(job.SslType, 0);
    EXPECT_EQ(job.RetryCount, 0);
    EXPECT_EQ(job.FromAddr, "plant@example.com");
    EXPECT_EQ(job.Body, Sample().Body);
    // Empty lists have no value line, and one empty line ends the file.
    const std::string empty = WriteMailJob(TMailJob{}, Protector, TMailJobFormat::Batch);
    EXPECT_NE(empty.find("\r\nTO\r\n0\r\nBCC\r\n0\r\nBODY\r\n0\r\nINCLUDE_PATHS\r\n"), std::string::npos);
    // After the count, the first empty line is the empty password and the second closes the file.
    // SMTP_PWD is the last key in this format.
    EXPECT_TRUE(empty.ends_with("SMTP_PWD\r\n1\r\n\r\n\r\n"));
}

// The error of a file that cannot be opened has to hold both its name and the system's reason.
TEST_F(MailJobTest, FilesNameThemselvesInErrors) {
    try {
        ReadJobFileBytes(Temp.File("missing.KIM"));
        FAIL();
    } catch (const EMailJob &e) {
        EXPECT_NE(std::string(e.what()).find("missing.KIM\": No such file"), std::string::npos) << e.what();
    }
}

} // namespace

namespace {

// The bytes match only if a sample has the writer's own block order and layout; a comment or an
// unknown block in it would be lost in the reading and fail the comparison.
TEST(MailJobSamples, TheSampleJobsReadAndWriteByteForByte) {
    TTempFolder temp;
    TPasswordProtector protector(temp.File("key"));
    const std::string samples = std::string(KV_TEST_DATA) + "/../../../../samples/mail/";
    struct {
        const char *Name;
        TMailJobFormat Format;
    } files[] = {{"TankAlarm.KIM", TMailJobFormat::Postman}, {"TankAlarmBatch.KIM", TMailJobFormat::Batch}};
    for (const auto &f : files) {
        const std::string bytes = ReadJobFileBytes(samples + f.Name);
        TMailJob job;
        ASSERT_TRUE(ReadMailJob(bytes, job, protector, f.Format)) << f.Name;
        EXPECT_EQ(WriteMailJob(job, protector, f.Format), bytes) << f.Name;
        EXPECT_EQ(job.To.size(), 1u);
    }
}

} // namespace
